/*
 * Shows a splash picture and loading circle on the overlay, then starts the display list beneath
 * them. One layout calculation serves both the first placement and later window resizes. Either
 * hide event ends the splash and stops the resizing, while the tutorial's listener stays to clear
 * the overlay again later.
 */
#include "app/QuillmarkMobile.h"

#include "app/Game.h"
#include "core/bootstrap/MobileLoadingCircle.h"
#include "core/bootstrap/StartupPictures.h"
#include "platform/display/Stage.h"

#include <utility>

namespace game::app {

using core::bootstrap::StartupPictures;

// Picks a picture by aspect ratio, then the scale that fits it whole. For 1280 x 800, r is 1.6, so
// the 1500 wide picture is taken; its ratio 1.777 exceeds r, so the width limits the scale to 1280
// / 1500 = 0.853. The picture is then about 720 high, giving x = 0 and y = about 40, with the
// circle at (256, 533). The height must not be zero.
QuillmarkMobile::SplashLayout QuillmarkMobile::layoutSplash(double screenWidth, double screenHeight) {
    SplashLayout l;
    const double r = screenWidth / screenHeight;
    if (r <= 1126.0 / SPLASH_HEIGHT)
        l.pictureWidth = 1126;
    else if (r <= 1.5)
        l.pictureWidth = 1266;
    else
        l.pictureWidth = 1500;
    const double pictureRatio = double(l.pictureWidth) / l.pictureHeight;
    l.scale = pictureRatio <= r ? screenHeight / l.pictureHeight : screenWidth / l.pictureWidth;
    l.x = screenWidth / 2 - l.pictureWidth * l.scale / 2;
    l.y = screenHeight / 2 - l.pictureHeight * l.scale / 2;
    l.circleX = 0.2 * screenWidth;
    l.circleY = 2 * screenHeight / 3;
    return l;
}

QuillmarkMobile::QuillmarkMobile(core::bootstrap::Runtime& runtime, RootFactory makeRoot)
    : runtime_(runtime) {
    const auto& overlay = runtime_.overlay();
    const double width = runtime_.nativeWidth();
    const double height = runtime_.nativeHeight();

    // 1. The splash picture for the screen's shape, fitted and centred; 2. the loading circle
    // above it.
    layout_ = layoutSplash(width, height);
    // Recorded before placeSplash runs, so that its comparison finds the right picture already
    // loaded and does not set the texture again.
    shownPicture_ = layout_.pictureWidth;
    splash_ = platform::display::Image::create(StartupPictures::splash(shownPicture_));
    splash_->setName("splash");
    splash_->setSmoothing(true);
    loadingCircle_ = std::make_shared<MobileLoadingCircle>(runtime_.juggler());
    placeSplash(width, height);
    // The order of adding is the drawing order: the circle must come second to lie over the
    // picture.
    overlay->addChild(splash_);
    overlay->addChild(loadingCircle_);
    objectToRemove_ = {splash_, loadingCircle_};

    // 3. The two events that hide it (and, on a desktop, the window's resizes).
    overlay->addEventListener(HIDE_SPLASH_EVENT_FROM_TUTORIAL, this, &QuillmarkMobile::hideSplash);
    // Listening begins before startDisplayList, because the root's start-up runs inside that call
    // and may already send a hide event.
    overlay->addEventListener(HIDE_SPLASH_EVENT, this, &QuillmarkMobile::hideSplash);
    overlay->addEventListener(platform::display::EventType::RESIZE, this, &QuillmarkMobile::onResize);

    // 4. The GPU display list, over the whole screen, with the root `Game`.
    core::bootstrap::DisplayListOptions options;
    options.viewport = {0, 0, width, height};
    options.multitouch = true;
    options.handleLostContext = true;
    options.renderMode = "auto";
    options.profile = "auto";
    if (!makeRoot) makeRoot = [] { return Game::create(); };
    runtime_.startDisplayList(options, makeRoot);
}

QuillmarkMobile::~QuillmarkMobile() {
    if (const auto& overlay = runtime_.overlay()) {
        overlay->removeEventListener(HIDE_SPLASH_EVENT_FROM_TUTORIAL, this, &QuillmarkMobile::hideSplash);
        overlay->removeEventListener(HIDE_SPLASH_EVENT, this, &QuillmarkMobile::hideSplash);
        overlay->removeEventListener(platform::display::EventType::RESIZE, this, &QuillmarkMobile::onResize);
    }
}

void QuillmarkMobile::placeSplash(double width, double height) {
    layout_ = layoutSplash(width, height);
    // The texture changes only when the new shape selects another picture width; the size is
    // readjusted before scaling because the scale is worked out for the new picture's own pixels.
    if (layout_.pictureWidth != shownPicture_) {
        shownPicture_ = layout_.pictureWidth;
        splash_->setTexture(StartupPictures::splash(shownPicture_));
        splash_->readjustSize();
    }
    splash_->setScale(layout_.scale);
    splash_->setPosition(layout_.x, layout_.y);
    loadingCircle_->setScale(layout_.scale);
    loadingCircle_->setPosition(layout_.circleX, layout_.circleY);
}

void QuillmarkMobile::onResize(platform::display::ResizeEvent& event) {
    // A zero height would divide by zero in the ratio and a zero width would give a scale of 0, so
    // the last layout is kept.
    if (event.width() <= 0 || event.height() <= 0) return; // a minimised window
    placeSplash(event.width(), event.height());
}

// May run twice, since the tutorial's listener remains; the parent test skips objects already
// taken off. If the tutorial's event comes first, the ordinary hide event is no longer heard.
void QuillmarkMobile::hideSplash() {
    const auto& overlay = runtime_.overlay();
    // 1. What of the splash is still on show.
    for (const auto& object : objectToRemove_)
        if (object->parent() != nullptr) object->removeFromParent();
    // 2. The tutorial's listener stays.
    overlay->removeEventListener(HIDE_SPLASH_EVENT, this, &QuillmarkMobile::hideSplash);
    overlay->removeEventListener(platform::display::EventType::RESIZE, this, &QuillmarkMobile::onResize);
    // 3.
    loadingCircle_->stopRotation();
    // 4. The whole overlay layer (the pre-menu's circle included).
    overlay->removeChildren();
}

} // namespace game::app
