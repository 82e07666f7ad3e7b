/*
 * Keeps the process-wide pointer to the runtime in use and starts the display list once.
 * `makeCurrent` swaps the pointer and hands back the old one, so that its caller can restore it
 * later. A start stores its options, sizes the stage, makes the root and then attaches it.
 */
#include "core/bootstrap/Runtime.h"

#include "platform/animation/Juggler.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"

#include <utility>

namespace game::core::bootstrap {

namespace {
Runtime* currentRuntime = nullptr;
constexpr char TAG[] = "runtime";
} // namespace

Runtime::Runtime(platform::host::Host& host, std::shared_ptr<platform::display::Stage> stage,
                 std::shared_ptr<platform::display::Stage> overlay,
                 std::shared_ptr<platform::animation::Juggler> juggler)
    : host_(host), stage_(std::move(stage)), overlay_(std::move(overlay)), juggler_(std::move(juggler)) {}

Runtime::~Runtime() {
    // A runtime that is not current leaves the pointer alone, since it then names another runtime
    // or none.
    if (currentRuntime == this) currentRuntime = nullptr;
}

int Runtime::nativeWidth() const {
    return host_.viewWidth();
}

int Runtime::nativeHeight() const {
    return host_.viewHeight();
}

std::shared_ptr<platform::display::DisplayObjectContainer> Runtime::startDisplayList(
    const DisplayListOptions& options,
    const std::function<std::shared_ptr<platform::display::DisplayObjectContainer>()>& makeRoot) {
    if (options_) {
        platform::host::log::error(TAG, "the display list was already started; the second start is ignored");
        return root_;
    }
    // Set before the root is made, so code run by `makeRoot` can read the options. It also marks
    // the start as done: after a null root, another start is still refused and returns null.
    options_ = options;
    QM_LOG_INFO(TAG, "display list: viewport " << options.viewport.width << "x" << options.viewport.height
                                               << ", render mode " << options.renderMode << ", profile "
                                               << options.profile);
    stage_->setViewport(options.viewport);
    root_ = makeRoot ? makeRoot() : nullptr;
    if (!root_) {
        platform::host::log::error(TAG, "the display list has no root");
        return nullptr;
    }
    // `root_` is stored first so that `root()` already answers while the root does its start-up in
    // here.
    stage_->addChild(root_);
    return root_;
}

Runtime* Runtime::current() {
    return currentRuntime;
}

Runtime* Runtime::makeCurrent(Runtime* runtime) {
    return std::exchange(currentRuntime, runtime);
}

} // namespace game::core::bootstrap
