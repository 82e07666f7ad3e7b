#pragma once

#include "platform/events/Event.h"
#include "platform/events/EventDispatcher.h"

#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace game::core::tutorial {

/// Events of the tutorial engine: TUTORIAL_END, no data, not bubbling, on a `TutorialManager`
/// each time an advance finds its queue empty.
class TutorialEvent : public platform::events::Event {
public:
    static constexpr char TUTORIAL_END[] = "tutorial_end";
    explicit TutorialEvent(std::string type, bool bubbles = false, std::any data = {})
        : Event(std::move(type), bubbles, std::move(data)) {}
};

/// One step of a tutorial: an `ACTIVE` step runs its function as soon as it is first in the
/// queue; a `BOLCKING` step waits until its action is reported, then runs its function (if any).
///
///     manager.addTask(std::make_shared<Task>(Task::ACTIVE, "", [this](const std::any&) { showText(); }));
///     manager.addTask(std::make_shared<Task>(Task::BOLCKING, "close_alert"));
class Task {
public:
    static constexpr int ACTIVE = 1;
    static constexpr int BOLCKING = 0;
    /// The step's function; it receives the step's parameters, or an empty `std::any` when it
    /// has none.
    using Function = std::function<void(const std::any& params)>;

    explicit Task(int execution, std::string action = "", Function fun = nullptr, std::any params = {})
        : execution(execution), action(std::move(action)), fun(std::move(fun)), params(std::move(params)) {}

    /// True when the step is done now: an `ACTIVE` step with a function (whatever the action),
    /// or a `BOLCKING` step given its own, non-empty action. Given `paramsForCallBack`, they
    /// replace the step's parameters before its function runs. An `ACTIVE` step without a
    /// function, and a `BOLCKING` step with an empty action, are never done.
    bool executeAction(const std::string* action = nullptr, const std::any& paramsForCallBack = {});

    int execution;
    std::string action;
    Function fun;
    std::any params;
};

/// Runs a tutorial's steps in order: the tutorial reports the player's actions by name and
/// lets an action take effect only when `performAction` answers true.
///
/// - An advance (start, or an accepted action) offers the action to the first step; a done
///   step leaves and the `ACTIVE` steps behind it run at once, until a `BOLCKING` step waits or
///   the queue is empty, which dispatches `TutorialEvent::TUTORIAL_END` (then `tutorialEnded`
///   becomes true, after the listeners ran).
/// - An action reported while an advance is under way (from a step's function or a listener
///   of the end) is refused: false, and nothing changes.
/// - After the end every accepted action announces the end again and answers true.
class TutorialManager : public platform::events::EventDispatcher {
public:
    TutorialManager() = default;

    /// Appends `task`; null is ignored.
    void addTask(std::shared_ptr<Task> task);
    /// Advances the queue without an action.
    void startTutorial();
    /// True when `action` was the one awaited (or the queue is empty); false when it was not,
    /// or when it came from inside an advance.
    bool performAction(const std::string& action, const std::any& paramsForCallBack = {});

    /// True once an advance found the queue empty.
    bool tutorialEnded = false;
    /// The steps still to do, first first.
    [[nodiscard]] const std::deque<std::shared_ptr<Task>>& tasksQueue() const { return tasksQueue_; }

private:
    bool advance(const std::string* action, const std::any& params);

    std::deque<std::shared_ptr<Task>> tasksQueue_;
    int inRecursivityCounter_ = 0;
};

} // namespace game::core::tutorial
