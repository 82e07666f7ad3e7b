#include "core/services/popup/Popup.h"

#include "core/bootstrap/Runtime.h"
#include "core/events/ViewEvent.h"
#include "platform/animation/Juggler.h"
#include "platform/animation/Property.h"
#include "platform/animation/TweenOf.h"
#include "platform/controls/Control.h"
#include "platform/display/EventType.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "platform/host/Log.h"

#include <algorithm>

namespace game::core::services {

using platform::display::DisplayObject;

namespace {

constexpr char TAG[] = "popup";
constexpr double kStageWidth = 1500, kStageHeight = 844;
constexpr double kBackdropAlpha = 0.5;
// Seconds before a backdrop closes its popup on a tap.
constexpr double kAutoCloseDelay = 1;

const platform::animation::Property<DisplayObject> X{&DisplayObject::x, &DisplayObject::setX};
const platform::animation::Property<DisplayObject> Y{&DisplayObject::y, &DisplayObject::setY};
const platform::animation::Property<DisplayObject> ALPHA{&DisplayObject::alpha, &DisplayObject::setAlpha};

platform::animation::Juggler* juggler() {
    auto* runtime = bootstrap::Runtime::current();
    return runtime ? &runtime->juggler() : nullptr;
}

bool isQueue(const std::string& name) {
    return name == Popup::MAP_QUEUE || name == Popup::GAMEPLAY_QUEUE;
}

} // namespace

// -- PopupItem -----------------------------------------------------------------------------------

PopupItem::PopupItem(std::shared_ptr<DisplayObject> c, const PopupShowOptions& options)
    : content(std::move(c)), animation(options.animate), autoClose(options.autoClose),
      centered(options.x == -1) {
    direction = options.animation.animationType.value_or(Popup::ANIMATION_FROM_TOP);
    transition = options.animation.transition.value_or("easeOutBounce");
    duration = options.animation.time.value_or(Popup::ANIMATION_TIME);
    content->setPosition(options.x, options.y);
}

void PopupItem::centre() {
    if (!centered) return;
    platform::controls::validateIfControl(content.get());
    content->setPosition(kStageWidth / 2 - content->width() / 2, kStageHeight / 2 - content->height() / 2);
}

// -- Popup ---------------------------------------------------------------------------------------

Popup::Popup(std::shared_ptr<Display> display) : display_(std::move(display)) {
    activePopUps_[MAP_QUEUE];
    activePopUps_[GAMEPLAY_QUEUE];
    addEventListener(PopupServiceEvents::POPUP_AREA_LOADED, *this, "area",
                     [this](platform::events::Event& e) { onAreaLoaded(e.data()); });
}

Popup::~Popup() = default;

const std::deque<std::shared_ptr<PopupItem>>& Popup::waiting(const std::string& queue) const {
    static const std::deque<std::shared_ptr<PopupItem>> none;
    auto it = activePopUps_.find(queue);
    return it == activePopUps_.end() ? none : it->second;
}

platform::display::Point Popup::offScreen(int animationType, double x, double y) {
    switch (animationType) {
    case ANIMATION_FROM_LEFT:
        return {x - kStageWidth, y};
    case ANIMATION_FROM_TOP:
        return {x, y - kStageHeight};
    case ANIMATION_FROM_BOTOTM:
        return {x, y + kStageHeight};
    case ANIMATION_FADE:
        return {x, y};
    default:
        return {x + kStageWidth, y}; // from the right, also for an unknown type
    }
}

bool Popup::isKnown(const DisplayObject* content) const {
    if (active_ && active_->content.get() == content) return true;
    for (const auto& [name, queue] : activePopUps_)
        for (const auto& item : queue)
            if (item->content.get() == content) return true;
    return false;
}

void Popup::show(std::shared_ptr<DisplayObject> content, const PopupShowOptions& options) {
    if (!content) return;
    if (isKnown(content.get())) {
        platform::host::log::warn(TAG, "a popup already queued or on show was shown again; ignored");
        return;
    }
    std::string queue = options.queue;
    if (!isQueue(queue)) {
        platform::host::log::warn(TAG, "no popup queue is called \"" + queue + "\"; using " + MAP_QUEUE);
        queue = MAP_QUEUE;
    }
    auto item = std::make_shared<PopupItem>(std::move(content), options);
    // Close requests bubbling from the content or the backdrop slide the popup out to the left,
    // when it is the tracked one.
    std::weak_ptr<PopupItem> weak = item;
    item->addEventListener(events::ViewEvent::CLOSE_POPUP, *this, "closeRequest",
                           [this, weak](platform::events::Event& e) {
                               if (!e.bubbles()) return;
                               auto self = weak.lock();
                               if (!self || self != active_)
                                   return; // a request from a popup no longer tracked
                               close(ANIMATION_FROM_LEFT);
                           });
    activePopUps_[queue].push_back(std::move(item));
    if (!active_) showNext();
}

void Popup::showNext() {
    auto& queue = activePopUps_[activeQueue_];
    if (queue.empty()) {
        active_.reset();
        return;
    }
    active_ = queue.front();
    queue.pop_front();
    auto item = active_;
    build(*item);
    display_->show(item);
    item->centre(); // again, now that the content is on the stage and has built its children
    if (item->animation) animateIn(*item);
}

void Popup::build(PopupItem& item) {
    if (!item.quad) {
        item.quad = platform::display::Quad::create(kStageWidth, kStageHeight, 0x000000);
        item.quad->setAlpha(kBackdropAlpha);
        item.addChild(item.quad);
    }
    if (item.content->parent() != &item) item.addChild(item.content);
    item.centre();
    if (!item.autoClose) return;
    auto listen = [quad = std::weak_ptr<platform::display::Quad>(item.quad)] {
        auto q = quad.lock();
        if (!q) return;
        q->addEventListener(platform::display::EventType::TOUCH, *q, "autoClose",
                            [raw = q.get()](platform::display::TouchEvent& e) {
                                auto* t = e.getTouch(raw, platform::display::TouchPhase::Ended);
                                if (t && raw->hitTest(t->getLocation(raw)) == raw)
                                    raw->dispatchEventWith(events::ViewEvent::CLOSE_POPUP, true);
                            });
    };
    if (auto* j = juggler())
        j->delayedCall(listen, kAutoCloseDelay, *item.quad);
    else
        listen();
}

void Popup::animateIn(PopupItem& item) {
    auto& content = *item.content;
    const double x = content.x(), y = content.y();
    content.dispatchEvent(*std::make_shared<PopupServiceEvents>(PopupServiceEvents::POPUP_ANIMATION_STARTED,
                                                                false, PopupAnimationStart{x, y}));
    content.setVisible(true);
    auto* j = juggler();
    if (!j) return;
    const auto from = offScreen(item.direction, x, y);
    content.setPosition(from.x, from.y);
    if (item.direction == ANIMATION_FADE) content.setAlpha(0);
    std::weak_ptr<PopupItem> weak = std::static_pointer_cast<PopupItem>(item.shared_from_this());
    item.tween = j->tween(item.content, item.duration, {{X, x}, {Y, y}, {ALPHA, 1.0}},
                          {.transition = item.transition, .onComplete = [weak] {
                               if (auto i = weak.lock()) i->tween.reset();
                           }});
}

void Popup::close(int direction) {
    if (!active_ || active_->closing) return;
    auto item = active_;
    item->closing = true;
    if (item->tween) item->tween->stop(); // closed while sliding in: it leaves from where it is
    item->tween.reset();
    auto* j = juggler();
    if (direction == -1 || !j) {
        finish(item, true);
        return;
    }
    item->direction = direction;
    item->duration = CLOSE_TIME;
    auto& content = *item->content;
    content.dispatchEvent(*std::make_shared<PopupServiceEvents>(
        PopupServiceEvents::POPUP_ANIMATION_STARTED, false, PopupAnimationStart{content.x(), content.y()}));
    const auto to = offScreen(direction, content.x(), content.y());
    std::weak_ptr<PopupItem> weak = item;
    item->tween =
        j->tween(item->content, CLOSE_TIME,
                 {{X, to.x}, {Y, to.y}, {ALPHA, direction == ANIMATION_FADE ? 0.0 : content.alpha()}},
                 {.transition = "easeIn", .owner = *this, .onComplete = [this, weak] {
                      if (auto i = weak.lock()) finish(i, true);
                  }});
}

void Popup::finish(const std::shared_ptr<PopupItem>& item, bool tellContent) {
    item->tween.reset();
    if (item->parent()) item->removeFromParent();
    if (active_ == item) active_.reset();
    if (tellContent) {
        events::ViewEvent closed(events::ViewEvent::CLOSE_POPUP, false);
        item->content->dispatchEvent(closed);
    }
    if (!active_ && !activePopUps_[activeQueue_].empty()) showNext();
}

void Popup::closeAndClean() {
    if (!active_) return;
    auto item = std::move(active_);
    if (item->tween) item->tween->stop();
    item->tween.reset();
    if (item->parent()) item->removeFromParent();
    for (auto& [name, queue] : activePopUps_)
        queue.clear();
}

bool Popup::closeContent(const DisplayObject& content) {
    if (active_ && active_->content.get() == &content) {
        auto item = active_;
        item->closing = true;
        if (item->tween) item->tween->stop(); // sliding in or out: it goes now
        finish(item, true);
        return true;
    }
    for (auto& [name, queue] : activePopUps_) {
        auto it = std::find_if(queue.begin(), queue.end(),
                               [&content](const auto& item) { return item->content.get() == &content; });
        if (it == queue.end()) continue;
        queue.erase(it);
        return true;
    }
    return false;
}

void Popup::onAreaLoaded(const std::any& data) {
    if (const auto* name = std::any_cast<std::string>(&data)) {
        if (isQueue(*name))
            activeQueue_ = *name;
        else
            platform::host::log::warn(TAG, "no popup queue is called \"" + *name + "\"");
    }
    // The popup tracked until now belongs to the screen that went: it is finished off (and its
    // content told) rather than dropped, so that its content can free what it holds.
    if (auto previous = std::move(active_)) {
        previous->closing = true;
        if (previous->tween) previous->tween->stop();
        previous->tween.reset();
        if (previous->parent()) previous->removeFromParent();
        events::ViewEvent closed(events::ViewEvent::CLOSE_POPUP, false);
        previous->content->dispatchEvent(closed);
    }
    showNext();
}

} // namespace game::core::services
