#pragma once

#include "core/di/Service.h"
#include "core/services/display/Display.h"
#include "core/services/popup/PopupServiceEvents.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform::animation {
class Juggler;
class Tween;
} // namespace platform::animation

namespace game::core::services {

/// How a popup comes in: each field left empty keeps its default (1 s, from the top,
/// "easeOutBounce"); a time of 0 is honoured.
struct PopupAnimationSettings {
    std::optional<double> time;
    std::optional<int> animationType;
    std::optional<std::string> transition;
};

/// How `Popup::show` queues a popup.
///
///     popup->show(view, {.queue = Popup::GAMEPLAY_QUEUE,
///                        .animation = {.time = 0.3, .animationType = Popup::ANIMATION_FROM_LEFT,
///                                      .transition = "linear"}});
struct PopupShowOptions {
    /// The content's place on the 1500 x 844 design stage; x = -1 centres it (y is then ignored).
    double x = -1;
    double y = -1;
    /// Animated (true) or instant showing.
    bool animate = true;
    /// A tap on the backdrop, from 1 s after it showed, closes the popup.
    bool autoClose = false;
    /// "map_queue" or "gameplay_queue".
    std::string queue = "map_queue";
    PopupAnimationSettings animation = {};
};

/// One shown popup: the dimmed backdrop (black, 1500 x 844, alpha 0.5) under the caller's content.
class PopupItem : public platform::display::Sprite {
public:
    PopupItem(std::shared_ptr<platform::display::DisplayObject> content, const PopupShowOptions& options);

    std::shared_ptr<platform::display::DisplayObject> content;
    bool animation = false;
    /// The animation type of the next animation (showing or closing).
    int direction = 2;
    std::string transition = "easeOutBounce";
    /// Seconds of the next animation.
    double duration = 1;
    bool autoClose = false;
    bool centered = false;
    /// Made when the item is first shown.
    std::shared_ptr<platform::display::Quad> quad;
    /// Set once a close has begun: the item leaves, whatever else is asked of it.
    bool closing = false;
    /// The tween moving the content now (showing or closing), or null.
    std::shared_ptr<platform::animation::Tween> tween;
    /// Places a centred content in the middle of the design stage.
    void centre();
};

/// The popup service (service "popup"): shows the game's modal panels one at a time over the
/// current screen, from two queues, one per screen area ("map_queue", "gameplay_queue").
///
/// - `show` appends to the named queue; when nothing is tracked the next popup of the active
///   queue comes out (not necessarily that one). Only the active queue's popups show.
/// - A screen announces its area by dispatching `POPUP_AREA_LOADED` with the queue name on the
///   service; that queue becomes active and its next popup is tracked at once.
/// - `close(direction)` closes the tracked popup: at once for -1, else sliding out by that
///   animation type in 0.3 s ("easeIn"). Once off the display the content receives the
///   non-bubbling "events.view_event.close_popup" and the next popup of the active queue shows.
/// - A bubbling close request from the content or the backdrop slides it out to the left.
///
/// Where the obvious reading would lose popups, the service is strict:
/// - an announce finishes off the popup tracked until then (removed, and its content told that
///   it was closed) instead of dropping it, so its content can free its textures;
/// - a close request from a popup that is not the tracked one is ignored;
/// - a second close while the tracked popup is sliding out, a popup shown again while it is
///   queued or on show, and a close while it slides in (it leaves from where it is) keep the
///   queues consistent.
///
/// The service never disposes the content. Animations and the backdrop's 1 s wait run on the
/// current runtime's juggler.
class Popup : public platform::events::EventDispatcher, public di::Service {
public:
    static constexpr char MAP_QUEUE[] = "map_queue";
    static constexpr char GAMEPLAY_QUEUE[] = "gameplay_queue";
    static constexpr int ANIMATION_FROM_LEFT = 0;
    static constexpr int ANIMATION_FROM_RIGHT = 1;
    static constexpr int ANIMATION_FROM_TOP = 2;
    static constexpr int ANIMATION_FROM_BOTOTM = 3;
    static constexpr int ANIMATION_FADE = 4;
    /// Seconds of a showing animation by default.
    static constexpr double ANIMATION_TIME = 1;
    static constexpr double CLOSE_TIME = 0.3;

    explicit Popup(std::shared_ptr<Display> display);
    ~Popup() override;

    [[nodiscard]] const std::shared_ptr<Display>& getDisplay() const { return display_; }

    /// Queues `content` (ignored when null, or when it is already queued or on show).
    void show(std::shared_ptr<platform::display::DisplayObject> content,
              const PopupShowOptions& options = {});
    /// Closes the tracked popup: -1 at once, else by that animation type in 0.3 s.
    void close(int direction = -1);
    /// Removes the tracked popup at once without telling its content, and empties both queues;
    /// with nothing tracked nothing happens.
    void closeAndClean();
    /// Closes the popup of `content` alone: at once when it is tracked (its content is told and
    /// the next popup follows, as after `close(-1)`), or taken out of its queue while it waits
    /// (nothing is told). Other popups are left as they are. False when `content` is neither.
    bool closeContent(const platform::display::DisplayObject& content);

    /// The active queue's name.
    [[nodiscard]] const std::string& activeQueue() const { return activeQueue_; }
    /// The tracked popup, or null.
    [[nodiscard]] const std::shared_ptr<PopupItem>& activePopUp() const { return active_; }
    /// The popups waiting in `queue`, oldest first.
    [[nodiscard]] const std::deque<std::shared_ptr<PopupItem>>& waiting(const std::string& queue) const;
    /// The place an animation type moves a content at (x, y) to, off the design stage.
    [[nodiscard]] static platform::display::Point offScreen(int animationType, double x, double y);

private:
    void showNext();
    void build(PopupItem& item);
    void animateIn(PopupItem& item);
    void finish(const std::shared_ptr<PopupItem>& item, bool tellContent);
    void onAreaLoaded(const std::any& data);
    [[nodiscard]] bool isKnown(const platform::display::DisplayObject* content) const;

    std::shared_ptr<Display> display_;
    std::map<std::string, std::deque<std::shared_ptr<PopupItem>>> activePopUps_;
    std::string activeQueue_ = GAMEPLAY_QUEUE;
    std::shared_ptr<PopupItem> active_;
};

} // namespace game::core::services
