// The theme watcher: which initializer runs (exact class, style names, replacement, removal) and
// when (once, before the control's own handlers and first draw, for subtrees and internal parts).
#include "platform/controls/ThemeWatcher.h"
#include "platform/controls/Control.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/EventType.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;

namespace {

// Records what happens to it, in order.
class Probe : public Control {
public:
    // The listener is added in the constructor, so it comes before any listener a test adds to the
    // same event. Without a log the probe still tracks its skin and draws.
    explicit Probe(std::vector<std::string>* log = nullptr) : log_(log) {
        addEventListener(display::EventType::ADDED_TO_STAGE, *this, "own",
                         [this] { note("own added-to-stage"); });
    }
    std::string skin;      // what the initializer set
    std::string drawnWith; // the skin seen by the first draw
    int draws = 0;

protected:
    void initialize() override { note("initialize"); }
    void draw() override {
        // The increment happens after the comparison, so only the first draw stores the skin; a
        // theme applied later would not show up here.
        if (draws++ == 0) drawnWith = skin;
        note("draw");
    }
    void note(const std::string& s) {
        if (log_) log_->push_back(s);
    }
    std::vector<std::string>* log_;
};

class OtherProbe : public Probe {}; // a subclass: inherits no registration
class ProbeSibling : public Control {};

// A control that makes a part of its own when its children are created.
class Composite : public Control {
public:
    // Null until initialize() has run.
    std::shared_ptr<Probe> part;

protected:
    void initialize() override {
        part = std::make_shared<Probe>();
        // The name has to be there before the part is added, because the theme picks its
        // initializer once, when the control reaches the stage.
        part->styleNameList().add("inner-part");
        addChild(part);
    }
};

class ThemeWatcherTest : public ::testing::Test {
protected:
    std::shared_ptr<display::Stage> stage = display::Stage::create(1500, 844);
    // Optional, so that a test can rebuild the watcher or destroy it early. Declared after the
    // stage, it is destroyed before it.
    std::optional<ThemeWatcher> theme{std::in_place, *stage};

    void SetUp() override { ValidationQueue::of(*stage).validateNow(); }
    void TearDown() override { ValidationQueue::of(*stage).validateNow(); }

    // `name` null: the plain initializer.
    void registerProbe(const std::string& mark, const char* name = nullptr) {
        // The mark is captured by copy because the initializer runs long after this call has
        // returned.
        auto init = [mark](Probe& p) { p.skin = mark; };
        // The two forms are kept apart because a std::string must not be built from a null
        // pointer.
        if (name)
            theme->registerInitializer<Probe>(init, std::string(name));
        else
            theme->registerInitializer<Probe>(init);
    }
};

} // namespace

TEST_F(ThemeWatcherTest, SelectionTable) {
    struct Registration {
        const char* styleName; // null: the plain initializer
        const char* mark;
    };
    struct Case {
        const char* what;
        std::vector<Registration> registrations;
        std::vector<std::string> styleNames;
        bool subclass;
        std::string expected; // "" = no initializer ran
    };
    // The rows set apart the two orders that could matter. With entries for "plus" and then
    // "close", a control named "close", "plus" gets "close": the control's order decides, not the
    // order of registration.
    const std::vector<Case> cases = {
        {"plain only", {{nullptr, "plain"}}, {}, false, "plain"},
        {"a style name with an entry replaces the plain one",
         {{nullptr, "plain"}, {"big-dark", "dark"}},
         {"big-dark"},
         false,
         "dark"},
        {"a style name without an entry keeps the plain one",
         {{nullptr, "plain"}, {"big-dark", "dark"}},
         {"big-green"},
         false,
         "plain"},
        {"the empty name has no entry", {{nullptr, "plain"}}, {""}, false, "plain"},
        {"a name with a space is one name",
         {{nullptr, "plain"}, {"blue cantoso", "blue"}},
         {"blue cantoso"},
         false,
         "blue"},
        {"the first of the control's names with an entry wins",
         {{"plus", "add"}, {"close", "close"}},
         {"close", "plus"},
         false,
         "close"},
        {"a styled entry alone, name absent: nothing", {{"plus", "add"}}, {"other"}, false, ""},
        {"registering a pair again replaces it",
         {{nullptr, "plain"}, {nullptr, "plain again"}},
         {},
         false,
         "plain again"},
        {"a subclass inherits nothing", {{nullptr, "plain"}, {"big-dark", "dark"}}, {"big-dark"}, true, ""},
        {"no registration at all", {}, {"x"}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new watcher on the same stage for every row, so that no registration carries over to
        // the next.
        theme.emplace(*stage);
        for (const auto& r : c.registrations)
            registerProbe(r.mark, r.styleName);
        std::shared_ptr<Probe> control =
            c.subclass ? std::make_shared<OtherProbe>() : std::make_shared<Probe>();
        // The names go in before the control joins the stage; later ones would be ignored.
        for (const auto& n : c.styleNames)
            control->styleNameList().add(n);
        stage->addChild(control);
        // There is no validation in between: the initializer has run by the time addChild()
        // returns.
        EXPECT_EQ(control->skin, c.expected);
        // True even in the rows where no initializer ran. It says that the control has been looked
        // at, not that a skin was set.
        EXPECT_TRUE(control->isStyleApplied());
        control->removeFromParent(display::Removal::Dispose);
    }
}

TEST_F(ThemeWatcherTest, RemovedEntriesNoLongerApplyAndClassesAreSeparate) {
    registerProbe("plain");
    registerProbe("dark", "big-dark");
    theme->registerInitializer<ProbeSibling>([](ProbeSibling& s) { s.setName("sibling themed"); });
    // Removes the styled entry alone; the plain one for the same class stays and becomes the
    // fallback for a control that still carries the name.
    theme->removeInitializer<Probe>("big-dark");
    const std::string bigDark = "big-dark";
    // The style name is passed by pointer, which needs a named string. Without it the question is
    // about the plain entry.
    EXPECT_FALSE(theme->hasInitializer(typeid(Probe), &bigDark));
    EXPECT_TRUE(theme->hasInitializer(typeid(Probe)));

    auto probe = std::make_shared<Probe>();
    probe->styleNameList().add("big-dark");
    auto sibling = std::make_shared<ProbeSibling>();
    stage->addChild(probe);
    stage->addChild(sibling);
    EXPECT_EQ(probe->skin, "plain");
    EXPECT_EQ(sibling->name(), "sibling themed");

    theme->removeInitializer<Probe>();
    theme->removeInitializer<Probe>(); // absent: ignored
    auto later = std::make_shared<Probe>();
    stage->addChild(later);
    // With both entries gone the skin keeps its empty default.
    EXPECT_EQ(later->skin, "");
}

TEST_F(ThemeWatcherTest, RunsOnceAndIgnoresStyleNamesAddedLater) {
    int runs = 0;
    theme->registerInitializer<Probe>([&](Probe& p) {
        ++runs;
        p.skin = "plain";
    });
    registerProbe("dark", "big-dark");
    auto probe = std::make_shared<Probe>();
    stage->addChild(probe);
    // Would select the "dark" entry if the theme looked again on a later arrival.
    probe->styleNameList().add("big-dark");
    // No disposal here, so the same control can be added again.
    probe->removeFromParent();
    stage->addChild(probe);
    auto holder = display::Sprite::create();
    stage->addChild(holder);
    holder->addChild(probe); // moved under another container on the stage
    // The control was added, added again and moved into a holder, yet the initializer ran on the
    // first arrival alone.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(probe->skin, "plain");
}

TEST_F(ThemeWatcherTest, RunsBeforeTheControlsOwnHandlersAndItsFirstDraw) {
    std::vector<std::string> log;
    theme->registerInitializer<Probe>([&](Probe& p) {
        log.push_back("theme");
        p.skin = "themed";
    });
    auto probe = std::make_shared<Probe>(&log);
    // Listens to the same event as the probe's own listener but under another key, so both stay
    // and run in the order they were added.
    probe->addEventListener(display::EventType::ADDED_TO_STAGE, *probe, "user",
                            [&] { log.push_back("user handler"); });
    stage->addChild(probe);
    ValidationQueue::of(*stage).validateNow();
    // The first four entries come from joining the stage, the draw from the validation. The theme
    // must come first so that initialize() and the first draw can already use what it set.
    EXPECT_EQ(
        log, (std::vector<std::string>{"theme", "initialize", "own added-to-stage", "user handler", "draw"}));
    EXPECT_EQ(probe->drawnWith, "themed");
}

TEST_F(ThemeWatcherTest, ThemesEveryControlOfASubtreeAndInternalParts) {
    registerProbe("plain");
    registerProbe("part skin", "inner-part");
    auto tree = display::Sprite::create();
    auto nested = display::Sprite::create();
    auto deep = std::make_shared<Probe>();
    auto composite = std::make_shared<Composite>();
    // The tree is put together off the stage, so that one addChild() brings in a control two
    // levels down and a composite at the same time.
    nested->addChild(deep);
    tree->addChild(nested);
    tree->addChild(composite);
    EXPECT_EQ(deep->skin, ""); // not under the stage yet
    stage->addChild(tree);
    EXPECT_EQ(deep->skin, "plain");
    // The part did not exist when the tree was built; the composite makes it in initialize() on
    // joining the stage, and it is themed within the same call.
    ASSERT_NE(composite->part, nullptr);
    EXPECT_EQ(composite->part->skin, "part skin");
}

TEST_F(ThemeWatcherTest, NothingRunsOffStageOrAfterTheWatcherIsGone) {
    registerProbe("plain");
    auto offStage = display::Sprite::create();
    auto probe = std::make_shared<Probe>();
    offStage->addChild(probe);
    probe->validate(); // children may be made off stage, the theme still waits for the stage
    EXPECT_EQ(probe->skin, "");
    // Contrast with a control on the stage that matches no entry, which does count as styled.
    EXPECT_FALSE(probe->isStyleApplied());

    // The probe has not been styled yet, so a registration that outlived its watcher would show up
    // when the probe reaches the stage.
    theme.reset();
    stage->addChild(offStage);
    EXPECT_EQ(probe->skin, "");
}

TEST_F(ThemeWatcherTest, AnInitializerMayChangeTheRegistryWhileItRuns) {
    theme->registerInitializer<Probe>([this](Probe& p) {
        p.skin = "first";
        // Replaces the very entry that is being run. The running initializer must survive this,
        // and the control in hand keeps "first"; the new entry applies from the next control on.
        theme->registerInitializer<Probe>([](Probe& q) { q.skin = "second"; });
    });
    auto a = std::make_shared<Probe>();
    auto b = std::make_shared<Probe>();
    stage->addChild(a);
    stage->addChild(b);
    EXPECT_EQ(a->skin, "first");
    EXPECT_EQ(b->skin, "second");
}
