#include "core/tutorial/TutorialManager.h"

namespace game::core::tutorial {

bool Task::executeAction(const std::string* given, const std::any& paramsForCallBack) {
    const bool runs = (execution == ACTIVE && fun) ||
                      (execution == BOLCKING && !action.empty() && given && *given == action);
    if (!runs) return false;
    if (paramsForCallBack.has_value()) params = paramsForCallBack;
    if (fun) fun(params);
    return true;
}

void TutorialManager::addTask(std::shared_ptr<Task> task) {
    if (task) tasksQueue_.push_back(std::move(task));
}

void TutorialManager::startTutorial() {
    advance(nullptr, {});
}

bool TutorialManager::performAction(const std::string& action, const std::any& paramsForCallBack) {
    if (inRecursivityCounter_ > 0) return false;
    return advance(&action, paramsForCallBack);
}

bool TutorialManager::advance(const std::string* action, const std::any& params) {
    // The owner may drop the manager from a listener of the end; it stays alive until we return.
    auto self = weak_from_this().lock();
    ++inRecursivityCounter_;
    bool done = true;
    if (tasksQueue_.empty()) {
        TutorialEvent end(TutorialEvent::TUTORIAL_END);
        dispatchEvent(end);
        tutorialEnded = true;
    } else {
        // Held: the step's function may add steps, which must not move it.
        auto first = tasksQueue_.front();
        done = first->executeAction(action, params);
        if (done) {
            if (!tasksQueue_.empty() && tasksQueue_.front() == first) tasksQueue_.pop_front();
            advance(nullptr, {});
        }
    }
    --inRecursivityCounter_;
    return done;
}

} // namespace game::core::tutorial
