/*
 * Lays out a login screen once, when the view first reaches the stage, and turns presses of its
 * two buttons into events dispatched by the view. The constructor only registers for the stage
 * event; build() then adds the children from back to front, taking textures from picture() and
 * wording from text(). Both helpers have a fallback, so the screen still appears without its
 * pictures or a localization service. Logging in and closing the view are left to whoever listens
 * for the two events.
 */
#include "core/services/facebook/FacebookMobileLoginView.h"

#include "core/bootstrap/Runtime.h"
#include "core/services/facebook/FacebookMobile.h"
#include "core/services/localization/LocalizationService.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/controls/Button.h"
#include "platform/controls/TextFieldTextRenderer.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/SliceImage.h"
#include "platform/display/TextField.h"
#include "platform/display/Texture.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace game::core::services {

namespace {
constexpr char TAG[] = "facebook";
constexpr double kMargin = 30;

// Returns a factory rather than a renderer, so each call makes a new one. The size is captured by
// value because the factory outlives this call.
platform::controls::TextRendererFactory label(double size) {
    return [size] {
        auto r = std::make_shared<platform::controls::TextFieldTextRenderer>();
        r->setEmbedFonts(true);
        r->setFont(FacebookMobileLoginView::FONT, size, 0xFFFFFF);
        r->setLeftMargin(5);
        r->setRightMargin(5);
        return r;
    };
}
} // namespace

FacebookMobileLoginView::FacebookMobileLoginView() {
    setName(NAME);
    // Building waits for the stage because the layout may need the stage's size, which a view that
    // has not been added cannot supply.
    addEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, "build", [this] { build(); });
}

// Without a localization service the key itself is shown, so a label is never blank for that
// reason.
std::string FacebookMobileLoginView::text(const std::string& key) const {
    return localizationService ? localizationService->translate(key) : key;
}

// A built-in picture of this view; a plain block of `color` when it is missing.
std::shared_ptr<platform::display::Texture>
FacebookMobileLoginView::picture(const std::string& name, int width, int height, unsigned color) {
    if (auto* runtime = bootstrap::Runtime::current())
        if (auto cls = embedded::EmbeddedFiles::movieClass(embedded::EmbeddedFiles::STARTUP_ASSETS, NAME))
            if (auto texture = embedded::EmbeddedFiles::texture(*cls, name, runtime->host().images()))
                return texture;
    platform::host::log::warn(TAG,
                              "no built-in \"" + name + "\" picture for the login view; drawing a stand-in");
    return platform::display::Texture::fromColor(width, height, color);
}

void FacebookMobileLoginView::build() {
    // The stage event comes again if the view is removed and added back. Without this guard a
    // second set of children would be stacked on the first.
    if (built_) return;
    built_ = true;
    auto* runtime = bootstrap::Runtime::current();
    // The runtime's size is preferred, then the stage's, then the view's constants. It is read
    // once, so later size changes do not move anything.
    const double screenWidth =
        runtime ? runtime->nativeWidth() : (stage() ? stage()->stageWidth() : VIEW_WIDTH);
    const double screenHeight =
        runtime ? runtime->nativeHeight() : (stage() ? stage()->stageHeight() : VIEW_HEIGHT);

    auto background = platform::display::Image::create(picture("background", 1500, 844, 0x2A2438));
    background->setWidth(screenWidth);
    background->setHeight(screenHeight);
    addChild(background);

    auto box = platform::display::Scale3Image::create(picture("dialogBox", 120, 115, 0x3A3450), 30, 44);
    box->setWidth(BOX_WIDTH);
    box->setHeight(BOX_HEIGHT);
    // Rounding keeps the box on a whole pixel: a 1024-wide screen gives (1024 - 525) / 2 = 249.5,
    // so x is 250.
    box->setPosition(std::round((screenWidth - BOX_WIDTH) / 2), kMargin);
    addChild(box);

    platform::display::TextFormat title;
    title.font = FONT;
    title.size = 48;
    title.color = 0xFFFFFF;
    title.hAlign = platform::display::HAlign::Center;
    auto titleField =
        platform::display::TextField::create(BOX_WIDTH, 60, text("FBMobileLogin_pannelTitle"), title);
    titleField->setPosition(box->x(), box->y() + 4);
    addChild(titleField);
    // Copying the title's format keeps font and centring the same; just size and colour differ.
    platform::display::TextFormat description = title;
    description.size = 25;
    description.color = 0x90E1F9;
    auto descriptionField = platform::display::TextField::create(
        BOX_WIDTH, 44, text("FBMobileLogin_pannelDescription"), description);
    // The title starts at 4 and is 60 high, so the description begins at 64, right below it, and
    // ends at 108, inside the 115-high box.
    descriptionField->setPosition(box->x(), box->y() + 64);
    addChild(descriptionField);

    // The social login: a picture button, its label centred in the text area right of the icon.
    auto loginPicture = picture("loginButton", 520, 130, 0x2F7BD6);
    loginButton_ = std::make_shared<platform::controls::Button>();
    loginButton_->setStyleName("no_bg");
    loginButton_->setDefaultSkin(platform::display::Image::create(loginPicture));
    loginButton_->setWidth(loginPicture->width());
    loginButton_->setHeight(loginPicture->height());
    loginButton_->setLabelFactory(label(48));
    loginButton_->setLabel(text("FBMobileLogin_loginButton"));
    // The left padding is what remains after the text area and a 10-pixel right margin. A 520-wide
    // picture gives 520 - 405 - 10 = 105.
    const double textLeft = loginPicture->width() - LOGIN_TEXT_WIDTH - 10;
    loginButton_->setPadding(platform::display::Padding{textLeft, 10, 0, 0});
    loginButton_->setPosition(screenWidth - loginPicture->width() - kMargin,
                              screenHeight - loginPicture->height() - kMargin);
    loginButton_->addEventListener(platform::controls::Button::TRIGGERED, *this, "login",
                                   [this] { dispatchEventWith(FacebookMobile::LOGIN_FROM_VIEW, false); });
    addChild(loginButton_);

    // Back: the orange 3-slice skin for every state.
    auto backPicture = picture("backButton", 100, 110, 0xF08A24);
    backButton_ = std::make_shared<platform::controls::Button>();
    backButton_->setStyleName("no_bg");
    // Every skin is a separate image over one shared texture, since a display object can have just
    // one parent.
    for (auto state : {platform::controls::ButtonState::Up, platform::controls::ButtonState::Down,
                       platform::controls::ButtonState::Hover, platform::controls::ButtonState::Disabled})
        backButton_->setSkin(state, platform::display::Scale3Image::create(backPicture, 35, 26));
    backButton_->setDefaultSkin(platform::display::Scale3Image::create(backPicture, 35, 26));
    backButton_->setLabelFactory(label(48));
    backButton_->setLabel(text("FBMobileLogin_backButton"));
    backButton_->setPadding(platform::display::Padding{60, 60, 0, 0});
    // Anchored to the left edge, so the picture's height is enough: on a 768-high screen a
    // 110-high picture puts y at 628.
    backButton_->setPosition(kMargin, screenHeight - backPicture->height() - kMargin);
    backButton_->addEventListener(platform::controls::Button::TRIGGERED, *this, "back",
                                  [this] { dispatchEventWith(FacebookMobile::CLOSE_LOGIN_VIEW, false); });
    addChild(backButton_);
}

} // namespace game::core::services
