/*
 * Holds the root of the display list and fits the logical stage to the native screen size. Setting
 * the root leads to `startFitting`, either directly or through ADDED_TO_STAGE; that subscribes to
 * the stage's RESIZE and applies the current size through `fitTo`, the path later resizes take
 * too. Root and stage are held weakly, so methods lock them before use, and the content methods go
 * through `requireRoot`, which throws when there is none.
 */
#include "core/services/display/Display.h"

#include "core/bootstrap/Runtime.h"
#include "core/services/display/DisplayError.h"
#include "platform/display/EventType.h"
#include "platform/display/Stage.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"

#include <cmath>
#include <utility>

namespace game::core::services {

namespace {
constexpr char TAG[] = "display";
constexpr char START_TAG[] = "startFitting";
constexpr char RESIZE_TAG[] = "fit";

[[noreturn]] void throwNoRoot() {
    throw DisplayError(DisplayError::DISPLAY_CONTAINER_INEXISTENT_ID,
                       DisplayError::DISPLAY_CONTAINER_INEXISTENT);
}
} // namespace

// For 2400 x 1080 the ratio is above the minimum, so the logical width is 2400 x 844 / 1080, about
// 1875.56. For 800 x 800 the width is first raised to 1066.664, which gives 1125.33052.
Display::Fitting Display::fit(double nativeWidth, double nativeHeight) {
    double width = nativeWidth;
    const double height = nativeHeight;
    if (width / height < MIN_ASPECT_RATIO) width = height * MIN_ASPECT_RATIO;
    Fitting f;
    f.viewport = {0, 0, width, height};
    f.stageWidth = width * ASSETS_STAGE_HEIGHT / height;
    f.stageHeight = ASSETS_STAGE_HEIGHT;
    return f;
}

// Either object may be gone already, hence the locks; the listeners that remain are found by this
// owner and their tag.
Display::~Display() {
    if (auto root = root_.lock())
        root->removeEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, START_TAG);
    if (auto stage = fittedStage_.lock())
        stage->removeEventListener(platform::display::EventType::RESIZE, *this, RESIZE_TAG);
}

void Display::setDisplayContainer(std::shared_ptr<platform::display::DisplayObjectContainer> root) {
    if (!root) throwNoRoot();
    if (rootSet_)
        throw DisplayError(DisplayError::DISPLAY_CONTAINER_EXISTENT_ID,
                           DisplayError::DISPLAY_CONTAINER_EXISTENT);
    root_ = root;
    // Kept apart from the weak pointer: it stays true after the root has died, so a second root is
    // refused even then.
    rootSet_ = true;
    if (root->stage() != nullptr) {
        startFitting();
        return;
    }
    root->addEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, START_TAG, [this] {
        if (auto r = root_.lock())
            r->removeEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, START_TAG);
        startFitting();
    });
}

// The order matters: the stage must have the design width of 1500 before `fitTo` runs, since the
// root's first shift is measured from that width. `fitting_` lets this happen once, so the
// listener is not added twice.
void Display::startFitting() {
    auto root = root_.lock();
    if (!root || fitting_ || root->stage() == nullptr) return;
    auto* stage = root->stage();
    fitting_ = true;
    fittedStage_ = std::static_pointer_cast<platform::display::Stage>(stage->sharedFromThis());
    // 1. Follow the stage's resizes.
    stage->addEventListener(platform::display::EventType::RESIZE, *this, RESIZE_TAG,
                            [this](platform::display::ResizeEvent& e) { fitTo(e.width(), e.height()); });
    // 2. The design space.
    stage->setStageSize(ASSETS_STAGE_WIDTH, ASSETS_STAGE_HEIGHT);
    // 3. The screen as it is now.
    int width = 0, height = 0;
    if (auto* runtime = bootstrap::Runtime::current()) {
        width = runtime->nativeWidth();
        height = runtime->nativeHeight();
    } else {
        // No runtime (a display list without a host): the runner shows the stage over the whole
        // view at first, so its viewport is the screen's size.
        width = int(std::lround(stage->viewport().width));
        height = int(std::lround(stage->viewport().height));
    }
    fitTo(width, height);
}

void Display::fitTo(int nativeWidth, int nativeHeight) {
    auto stage = fittedStage_.lock();
    if (!stage) return;
    // A size without area keeps the last fitting; `fit` divides by the height.
    if (nativeWidth <= 0 || nativeHeight <= 0) {
        QM_LOG_WARN(TAG, "ignoring a screen of " << nativeWidth << "x" << nativeHeight);
        return;
    }
    const Fitting f = fit(nativeWidth, nativeHeight);
    // Read before the stage is resized, as the root moves by half the difference. Going from 1500
    // to 1875.56 adds about 187.78 to its x, and going back takes the same amount off, so an
    // offset set elsewhere survives.
    const double widthBefore = stage->stageWidth();
    stage->setViewport(f.viewport);
    stage->setStageSize(f.stageWidth, f.stageHeight);
    if (auto root = root_.lock()) root->setX(root->x() + (f.stageWidth - widthBefore) / 2);
}

std::shared_ptr<platform::display::DisplayObjectContainer> Display::requireRoot() const {
    auto root = root_.lock();
    if (!root) throwNoRoot();
    return root;
}

void Display::show(const std::shared_ptr<platform::display::DisplayObject>& object) {
    // The root is checked before the object, so a null object without a root still throws.
    auto root = requireRoot();
    if (!object) return;
    root->addChild(object);
}

void Display::remove(const std::shared_ptr<platform::display::DisplayObject>& object) {
    auto root = requireRoot();
    // Just direct children of the root qualify; an object nested deeper stays where it is.
    if (!object || object->parent() != root.get()) return;
    root->removeChild(object);
}

void Display::cleanAll() {
    requireRoot()->removeChildren();
}

void Display::cleanAndShow(const std::shared_ptr<platform::display::DisplayObject>& object) {
    cleanAll();
    show(object);
}

Display::Dimensions Display::getDisplayContainerDimensions() const {
    auto root = requireRoot();
    if (auto* stage = root->stage()) return {stage->stageWidth(), stage->stageHeight()};
    return {ASSETS_STAGE_WIDTH, ASSETS_STAGE_HEIGHT};
}

void Display::setTheme(std::shared_ptr<theme::BaseTheme> theme) {
    theme_ = std::move(theme);
}

void Display::toogleFullScreen() {}

void Display::setFullScreen(bool) {}

bool Display::isSetFullScreen() const {
    auto* runtime = bootstrap::Runtime::current();
    return runtime != nullptr && runtime->host().device().fullScreen;
}

} // namespace game::core::services
