// The tutorial engine: steps run in order, waiting steps hold the queue until their action,
// actions reported from inside an advance are refused, and the end is announced each time an
// advance finds the queue empty.
#include "core/tutorial/TutorialManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::core::tutorial::Task;
using game::core::tutorial::TutorialEvent;
using game::core::tutorial::TutorialManager;

// Steps and the end listener write to one common log, so a single string shows the order of their
// effects.
class TutorialManagerTest : public ::testing::Test {
protected:
    std::shared_ptr<TutorialManager> manager = std::make_shared<TutorialManager>();
    std::vector<std::string> log;

    void SetUp() override {
        // The suffix tells whether tutorialEnded was already set when the event came. The first
        // end is logged without it, because the flag is set after the listeners have run; a later
        // end is logged as "end (ended)".
        manager->addEventListener(TutorialEvent::TUTORIAL_END, *manager, "end", [this] {
            log.push_back(std::string("end") + (manager->tutorialEnded ? " (ended)" : ""));
        });
    }
    // Makes a step function that logs its name, with the parameter in brackets if that is a
    // std::string. The pointer form of any_cast gives null for an empty or different value instead
    // of throwing, so tests must pass std::string and not a bare literal.
    Task::Function note(const std::string& what) {
        return [this, what](const std::any& p) {
            const auto* s = std::any_cast<std::string>(&p);
            log.push_back(what + (s ? "(" + *s + ")" : ""));
        };
    }
    // Joins the entries and empties the log, so each check sees what happened since the one
    // before.
    std::string drain() {
        std::string all;
        for (const auto& s : log)
            all += (all.empty() ? "" : ", ") + s;
        log.clear();
        return all;
    }
};

TEST_F(TutorialManagerTest, StepsRunInOrderAndWaitForTheirActions) {
    manager->addTask(std::make_shared<Task>(Task::ACTIVE, "", note("show text")));
    manager->addTask(std::make_shared<Task>(Task::BOLCKING, "close_alert"));
    manager->addTask(std::make_shared<Task>(Task::ACTIVE, "", note("mark control")));
    manager->addTask(std::make_shared<Task>(Task::BOLCKING, "shop_open", note("open shop")));
    // A null task is not queued: the end still follows directly after "open shop".
    manager->addTask(nullptr);

    struct Step {
        std::string action; // empty: start
        // Not looked at when the action is empty, since such a row calls startTutorial().
        bool answer;
        std::string effects;
    };
    // The start runs the first step and halts at the second. "shop_open" is refused there, because
    // just the step at the front is asked. "close_alert" releases it, runs the third step and
    // halts at the fourth. Once the queue is empty, whatever action comes is answered with true
    // and announces the end again.
    const Step steps[] = {
        {"", true, "show text"},           {"", false, ""}, // a second start is harmless
        {"shop_open", false, ""},          {"close_alert", true, "mark control"},
        {"close_alert", false, ""},        {"shop_open", true, "open shop, end"},
        {"anything", true, "end (ended)"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.action);
        if (s.action.empty()) {
            manager->startTutorial();
        } else {
            EXPECT_EQ(manager->performAction(s.action), s.answer);
        }
        EXPECT_EQ(drain(), s.effects);
    }
    EXPECT_TRUE(manager->tutorialEnded);
}

TEST_F(TutorialManagerTest, ParametersGivenWithTheActionReplaceTheStepsOwn) {
    // The first step's own "00" gives way to the "02" sent with the action. The second gets no
    // parameter and uses "own"; the third has neither, so its name is logged alone.
    manager->addTask(
        std::make_shared<Task>(Task::BOLCKING, "chapter_activated", note("chapter"), std::string("00")));
    manager->addTask(
        std::make_shared<Task>(Task::BOLCKING, "chapter_activated", note("chapter"), std::string("own")));
    manager->addTask(std::make_shared<Task>(Task::BOLCKING, "level_activated", note("level")));
    manager->startTutorial();
    EXPECT_TRUE(manager->performAction("chapter_activated", std::string("02")));
    EXPECT_TRUE(manager->performAction("chapter_activated"));
    EXPECT_TRUE(manager->performAction("level_activated"));
    EXPECT_EQ(drain(), "chapter(02), chapter(own), level, end");
}

TEST_F(TutorialManagerTest, ActionsFromInsideAnAdvanceAreRefused) {
    // Both start as true, so a false later proves that the callback ran and was refused.
    bool fromStep = true, fromEnd = true;
    manager->addTask(std::make_shared<Task>(
        Task::ACTIVE, "", [&](const std::any&) { fromStep = manager->performAction("close_alert"); }));
    manager->addTask(std::make_shared<Task>(Task::BOLCKING, "close_alert"));
    manager->addEventListener(TutorialEvent::TUTORIAL_END, *manager, "react",
                              [&] { fromEnd = manager->performAction("close_alert"); });
    manager->startTutorial();
    EXPECT_FALSE(fromStep);
    EXPECT_EQ(manager->tasksQueue().size(), 1u);
    // The same action is accepted from outside. It empties the queue, which runs the end listener,
    // so fromEnd can be checked only after this call.
    EXPECT_TRUE(manager->performAction("close_alert"));
    EXPECT_FALSE(fromEnd);
}

TEST_F(TutorialManagerTest, QueuesThatStopOrEndAtOnce) {
    struct Case {
        std::string title;
        std::shared_ptr<Task> task; // null: an empty queue
        std::string afterStart;
        bool ended;
    };
    const Case cases[] = {
        {"an empty queue ends at once, ended only after the listeners", nullptr, "end", true},
        {"an active step without a function stops the queue for good", std::make_shared<Task>(Task::ACTIVE),
         "", false},
        {"a waiting step without an action never moves",
         std::make_shared<Task>(Task::BOLCKING, "", [](const std::any&) {}), "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        manager = std::make_shared<TutorialManager>();
        // The test framework calls this once per test, so the end listener has to be attached to
        // the new manager by hand.
        SetUp();
        manager->addTask(c.task);
        manager->startTutorial();
        EXPECT_EQ(drain(), c.afterStart);
        EXPECT_EQ(manager->tutorialEnded, c.ended);
        // Left out for the empty queue, where performAction() answers true. An empty action must
        // not match a step whose own action is empty.
        if (c.task) {
            EXPECT_FALSE(manager->performAction(""));
            EXPECT_FALSE(manager->performAction("close_alert"));
        }
    }
}

TEST_F(TutorialManagerTest, AnActionBeforeTheStartIsOfferedToTheFirstStep) {
    manager->addTask(std::make_shared<Task>(Task::BOLCKING, "close_alert", note("closed")));
    // No start is needed: the action itself advances the queue, runs the step and reaches the end.
    EXPECT_TRUE(manager->performAction("close_alert"));
    EXPECT_EQ(drain(), "closed, end");
    // Steps added after the end run at the next advance; the manager stays ended.
    manager->addTask(std::make_shared<Task>(Task::ACTIVE, "", note("late")));
    manager->startTutorial();
    EXPECT_EQ(drain(), "late, end (ended)");
    EXPECT_TRUE(manager->tutorialEnded);
}

} // namespace
