// The three hidden-object tutorials on the generated level 00_01, headless with the game's theme:
// the first play's guided finds (the marked object only, then any), the hint at its step and its
// cool-down, the quit refused, "Tutorial Finish" at the fourth find, the results' message and the
// back button; the second play's message; the boosters' arrow; a play that ends before the
// tutorial does. Each message and arrow is saved to <build>/screenshots/ for a person to look at.

#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/boosters/GenericBooster.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectController.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectModel.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectFinishState.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectTutorial1State.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectTutorial2State.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectTutorial3State.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/assets/AssetTypes.h"
#include "core/services/assets/AssetsManager.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/controls/Alert.h"
#include "platform/controls/Button.h"
#include "platform/controls/PopUpManager.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "tests/support/GameplayScreenshots.h"
#include "tests/support/HiddenObjectTaps.h"
#include "tests/support/ScriptedBackend.h"
#include "theme/ButtonLabelShadow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace gameplay = game::core::modules::gameplay;
using game::core::events::GameEvent;
using game::core::services::Analytics;
using platform::Object;

// Each test drives a real controller on an offscreen stage and reads the outcome from three
// places: the message on show, the model, and seen, the ordered log of bus and controller events.
// Many checks compare the whole log, so an extra event fails them as much as a missing one.
class HiddenObjectTutorialTest : public ::testing::Test {
protected:
    // The held analytics are static and outlive a test. They are emptied here and again at the
    // end, or tutorialEvents would also return the events of an earlier test.
    void SetUp() override {
        (void)Analytics::takeHeldState();
        if (!shot.app) GTEST_SKIP() << "no offscreen GL: " << shot.error;
        game = std::make_unique<test_support::ThemedGameplay>(shot);
        ASSERT_TRUE(game->ready()) << "the theme's extensions and the interface texts";
        game->sc->setService("backend", backend);
        // The game's embedded pictures ("ui"), where the tutorial arrow is.
        const auto embedded = game::embedded::EmbeddedFiles::movieClass(
            game::embedded::EmbeddedFiles::EMBEDDED_ASSETS, "EmbeddedAssets");
        ASSERT_TRUE(embedded);
        game->assets->registerAsset(game::core::services::AssetTypes::SWF, "ui", embedded);
        for (const char* type : {GameEvent::TUTORIAL_FINISH, GameEvent::LOAD_MAP, GameEvent::POINTS_EARNED})
            game->bus->addEventListener(type, *game->bus, std::string("record ") + type,
                                        [this, type](platform::events::Event& e) {
                                            // The pointer form of any_cast gives null when the
                                            // data is not a string, so such an event is logged by
                                            // its bare type. A finish with an id becomes the type,
                                            // a space and the id, which is the form the tests
                                            // compare with.
                                            const auto* id = std::any_cast<std::string>(&e.data());
                                            seen.push_back(std::string(type) + (id ? " " + *id : ""));
                                        });
    }
    // A skipped test has no controller, hence the check. The controller goes before the game,
    // because its view hangs on the game's root.
    void TearDown() override {
        if (controller) controller->dispose();
        controller.reset();
        game.reset();
        (void)Analytics::takeHeldState();
    }
    // Level 00_01 (or `levelClass`) started in the tutorial `number`, with `boosters`.
    void start(int number, const std::vector<std::string>& boosters = {},
               const std::shared_ptr<const platform::movie::MovieClass>& levelClass = nullptr,
               Object difficulty = Object::parse(R"([{"points":0,"objects":[4,0,0,0,0]}])")) {
        // A start does not dispose an earlier controller, so a test that starts twice has to do
        // that itself.
        auto data = test_support::startRecord();
        data.tutorialMode = true;
        data.tutorialNumber = number;
        data.difficulty = std::move(difficulty);
        for (const auto& code : boosters) {
            game::core::services::Card card;
            card.shortCode = code;
            data.boosters.push_back(card);
        }
        controller = gameplay::GameplayController::create<gameplay::HiddenObjectController>(data);
        // A known cool-down lets the test step past it exactly. It is set before the play starts.
        controller->TIME_HINT = HINT_COOLDOWN_MS;
        // No cinematic is played here: its request is logged, and the test then calls
        // postCinematicEnd itself to go on to the results. Both listeners are in place before the
        // start, so no event is missed.
        controller->addEventListener(gameplay::FinishState::SHOW_POST_CINEMATIC, *game->bus, "cinematic",
                                     [this] { seen.emplace_back("closing cinematic"); });
        controller->addEventListener(gameplay::FinishState::REPLAY_GAME, *game->bus, "replay",
                                     [this] { seen.emplace_back("replay"); });
        game->root->addChild(controller->view);
        controller->start(levelClass ? levelClass : test_support::generatedLevelClass());
        shot.app->advance(600); // no start popup; the translation arrives
    }
    // Gives null when the current state is of another type, which is how the tests check which
    // state was entered. The pointer is not an owner.
    template <class T> T* state() const { return dynamic_cast<T*>(controller->currentState().get()); }
    gameplay::HiddenObjectView& view() const { return *controller->hoView(); }
    gameplay::HiddenObjectModel& model() const { return *controller->hoModel(); }

    // The tap goes in at native coordinates, so it passes through the same input path as a
    // player's tap, unlike the direct controller calls elsewhere in the tests.
    void tap(const platform::display::DisplayObject& object) {
        const auto at = shot.app->nativeCentreOf(object);
        shot.app->tapAt(at.x, at.y);
    }
    // The point is searched for, since the middle of a picture may lie under another object. A
    // failed ASSERT in a helper leaves just the helper, so the calling test goes on to its next
    // check.
    void tapObject(const std::string& name) {
        const auto at = test_support::pointOnObject(view(), name);
        ASSERT_TRUE(at) << "no point of " << name << " a tap reaches";
        const auto native = shot.app->stage()->stageToNative(*at);
        shot.app->tapAt(native.x, native.y);
    }
    // The tutorial message on show (its text), or "" without one.
    std::string messageText() const {
        // The pop-up layer is read directly and filtered by title, so the answer reflects what is
        // on the stage and not what the tutorial state believes.
        auto& popUps = platform::controls::PopUpManager::of(*shot.app->stage());
        for (int i = 0; i < popUps.layer()->numChildren(); ++i)
            if (auto* alert = dynamic_cast<platform::controls::Alert*>(popUps.layer()->getChildAt(i).get());
                alert && alert->title() == "Tutorial")
                return alert->message();
        return "";
    }
    std::string text(const char* key) const { return game->localization->translate(key); }
    // A tap on the message's OK.
    void closeMessage(gameplay::HiddenObjectTutorialState& tutorial) {
        // Both sides are checked after the tap: the state must have dropped its message, and the
        // pop-up layer must no longer show one.
        ASSERT_TRUE(tutorial.message());
        const auto group = tutorial.message()->buttonGroup();
        ASSERT_TRUE(group && !group->buttons().empty());
        tap(*group->buttons()[0]);
        shot.app->advance(100);
        EXPECT_EQ(tutorial.message(), nullptr);
        EXPECT_EQ(messageText(), "");
    }
    // The scene's arrow over an object, or null.
    platform::display::DisplayObject* sceneArrow() const {
        // The arrow is a child of one of the scene's layers, not of the scene itself, so the
        // search goes one level down. Before the scene exists the loop does not run and the result
        // is null.
        const auto& scene = view().scene();
        for (int i = 0; scene && i < scene->numChildren(); ++i)
            if (auto* layer =
                    dynamic_cast<platform::display::DisplayObjectContainer*>(scene->getChildAt(i).get()))
                if (auto arrow = layer->getChildByName("tutorial_down_arrow")) return arrow.get();
        return nullptr;
    }
    std::vector<std::string> tutorialEvents() const {
        std::vector<std::string> out;
        // rfind with position 0 matches at the start of the text alone, so this is a prefix test.
        for (const auto& e : Analytics::heldEvents())
            if (e.eventId.rfind("tutorial:", 0) == 0) out.push_back(e.eventId);
        return out;
    }
    // The whole entry has to match: a tutorial finish is found with its id appended, not by the
    // event type alone.
    bool saw(const std::string& what) const {
        return std::find(seen.begin(), seen.end(), what) != seen.end();
    }
    void save(const char* name) {
        // These frames let the screen settle before the picture is taken, but they also move the
        // game's clock, so a save between two steps uses up some of the cool-down.
        shot.app->step(20);
        EXPECT_TRUE(shot.save(name)) << name;
    }

    static constexpr int HINT_COOLDOWN_MS = 10000;
    // Declared before the game, which is built from it, so it is also destroyed after the game.
    test_support::ScreenshotApp shot{1500, 844, {}, test_support::generatedAppFolder()};
    std::unique_ptr<test_support::ThemedGameplay> game;
    std::shared_ptr<test_support::ScriptedBackend> backend =
        std::make_shared<test_support::ScriptedBackend>();
    std::shared_ptr<gameplay::HiddenObjectController> controller;
    std::vector<std::string> seen;
};

TEST_F(HiddenObjectTutorialTest, TheFirstPlayIsGuidedFindByFindToTheHintTheResultsAndTheMap) {
    start(1);
    auto* tutorial = state<gameplay::HiddenObjectTutorial1State>();
    ASSERT_NE(tutorial, nullptr) << "the set-up enters the first tutorial without a start popup";
    auto& m = model();
    // The steps below need exactly four targets: two marked finds, one free find and one that
    // waits for the hint.
    ASSERT_EQ(m.getNumObjectsToFind(), 4);
    EXPECT_EQ(messageText(), text("HO_TUTORIAL_1_STEP_1"));
    save("ho_tutorial_1_message_1.png");

    // The quit of the close popup keeps the player in the level.
    controller->backToMap();
    EXPECT_FALSE(saw(GameEvent::LOAD_MAP));
    closeMessage(*tutorial);

    // An arrow over the first target on show; a hint now reveals nothing but starts the cool-down.
    const std::string first = m.getNextActiveObject()->item.name;
    ASSERT_NE(sceneArrow(), nullptr);
    save("ho_tutorial_1_arrow_object.png");
    // The early press is made on purpose: it sets lastHintTime, and the press at the hint step is
    // later refused because of it.
    controller->showHint();
    shot.app->advance(300);
    EXPECT_NE(m.lastHintTime, 0);
    EXPECT_LE(view().scene()->objectPicture(first)->scaleX(), 1.0) << "no hint pulse";
    EXPECT_EQ(view().bottomBar()->hintRing(), nullptr) << "no cool-down ring";

    // Another labelled target does nothing at all; the marked one counts and brings message 2.
    const auto names = test_support::labelledNames(view());
    // Any label but the marked one will do. The refused find must leave the counters, the points
    // and the object's picture as they were.
    const auto other = std::find_if(names.begin(), names.end(), [&](const auto& n) { return n != first; });
    ASSERT_NE(other, names.end());
    tapObject(*other);
    EXPECT_EQ(m.numObjectsFound, 0);
    EXPECT_EQ(m.numConsecutiveBadClicks, 0) << "a refused find is no wrong tap";
    EXPECT_EQ(m.itemPoints, 0);
    EXPECT_NE(view().scene()->objectPicture(*other), nullptr);
    tapObject(first);
    EXPECT_EQ(m.numObjectsFound, 1);
    EXPECT_EQ(messageText(), text("HO_TUTORIAL_1_STEP_2"));
    save("ho_tutorial_1_message_2.png");
    closeMessage(*tutorial);

    const std::string second = m.getNextActiveObject()->item.name;
    ASSERT_NE(sceneArrow(), nullptr);
    tapObject(second);
    EXPECT_EQ(m.numObjectsFound, 2);
    EXPECT_EQ(messageText(), text("HO_TUTORIAL_1_STEP_3"));
    save("ho_tutorial_1_message_3.png");
    closeMessage(*tutorial);

    // The label's arrow and its quick silhouette; the third find takes any target.
    EXPECT_EQ(view().labels()->silhouetteTime, 0.25);
    EXPECT_NE(view().labels()->getChildByName("tutorial_down_arrow"), nullptr);
    save("ho_tutorial_1_arrow_label.png");
    const auto left = test_support::labelledNames(view());
    ASSERT_EQ(left.size(), 2u);
    // The target that is not next in order is picked, so this find shows that the third step
    // really takes any target and no longer just the marked one.
    const std::string third = m.getNextActiveObject()->item.name == left[0] ? left[1] : left[0];
    const std::string last = third == left[0] ? left[1] : left[0];
    tapObject(third);
    EXPECT_EQ(m.numObjectsFound, 3);
    EXPECT_EQ(view().labels()->getChildByName("tutorial_down_arrow"), nullptr);
    EXPECT_EQ(messageText(), text("HO_TUTORIAL_1_STEP_4"));
    save("ho_tutorial_1_message_4.png");
    closeMessage(*tutorial);

    // The arrow at the hint button; the last target waits for the hint.
    ASSERT_TRUE(view().tutorialArrow());
    save("ho_tutorial_1_arrow_hint.png");
    // The object is in reach of the tap, but the step holds the find back until the hint has been
    // used. The points have already been raised at this step, before the fourth find counts.
    tapObject(last);
    EXPECT_EQ(m.numObjectsFound, 3);
    EXPECT_GE(m.itemPoints, gameplay::HiddenObjectTutorial1State::LAST_FIND_ITEM_POINTS);
    // A press within the cool-down of the early one does nothing; a later one works.
    controller->showHint();
    EXPECT_TRUE(view().tutorialArrow()) << "the step still waits";
    EXPECT_EQ(view().bottomBar()->hintRing(), nullptr);
    // The whole cool-down is added on top of the time already gone since the early press, so the
    // next press is past it however long the earlier steps took.
    shot.app->advance(HINT_COOLDOWN_MS);
    ASSERT_TRUE(view().bottomBar()->hintButton());
    // This time the button itself is tapped, not the controller's method, so the arrow is shown to
    // point at something that works.
    tap(*view().bottomBar()->hintButton());
    EXPECT_FALSE(view().tutorialArrow());
    EXPECT_NE(view().bottomBar()->hintRing(), nullptr);
    shot.app->advance(300);
    EXPECT_GT(view().scene()->objectPicture(last)->scaleX(), 1.05) << "the hint pulses the last target";

    // The fourth find ends the tutorial at once, before the closing cinematic and the results.
    EXPECT_FALSE(saw(std::string(GameEvent::TUTORIAL_FINISH) + " game_play_1"));
    tapObject(last);
    EXPECT_EQ(m.numObjectsFound, 4);
    EXPECT_GE(m.itemPoints, 200000 + 5000);
    // The whole log is compared: at this moment the finish is its single entry, so the closing
    // cinematic has not been asked for yet.
    ASSERT_EQ(seen, (std::vector<std::string>{std::string(GameEvent::TUTORIAL_FINISH) + " game_play_1"}));
    shot.app->advance(1600);
    EXPECT_EQ(seen.back(), "closing cinematic");
    // The same pointer is expected: the tutorial state keeps its place and runs the finish inside
    // itself, reached through myFinishState. That is how it can still refuse the result buttons
    // below.
    EXPECT_EQ(state<gameplay::HiddenObjectTutorial1State>(), tutorial) << "the tutorial stays the state";
    ASSERT_NE(tutorial->myFinishState(), nullptr);

    // The results: again and share do nothing; the back button waits for the fifth message.
    controller->postCinematicEnd();
    EXPECT_EQ(seen.back(), GameEvent::POINTS_EARNED);
    shot.app->advance(3000);
    controller->replay();
    controller->shareSceneEnded(Object{{"scene", "x"}});
    controller->backToMap();
    EXPECT_FALSE(saw("replay"));
    EXPECT_FALSE(saw(GameEvent::LOAD_MAP));
    EXPECT_EQ(messageText(), "");
    // The leaderboard's arrival is what brings the fifth message, and an empty list is enough.
    // Until that message is closed, backToMap stays refused.
    controller->showLeaderboard(Object{{"data", Object::array()}});
    EXPECT_EQ(messageText(), text("HO_TUTORIAL_1_STEP_5"));
    save("ho_tutorial_1_message_5.png");
    controller->backToMap();
    EXPECT_FALSE(saw(GameEvent::LOAD_MAP));
    closeMessage(*tutorial);
    ASSERT_TRUE(view().tutorialArrow());
    // Waits for the results' count to finish, for at most 60 * 30 = 1800 frames, so a count that
    // never ends fails the checks below and does not hang the test.
    for (int frame = 0; frame < 60 * 30 && view().breakDown()->runningStep(); ++frame)
        shot.app->step(1);
    save("ho_tutorial_1_arrow_back.png");
    const auto& back = view().breakDown()->mapButton;
    ASSERT_TRUE(back && back->stage() && back->visible());
    tap(*back);
    EXPECT_TRUE(saw(GameEvent::LOAD_MAP));
    EXPECT_FALSE(view().tutorialArrow());

    // A refused find is reported under the number it would have had, so 1 and 4 appear twice.
    // Finds 2 and 3 were taken at the first tap and appear once.
    EXPECT_EQ(tutorialEvents(), (std::vector<std::string>{
                                    "tutorial:gameplay1:begins",
                                    "tutorial:gameplay1:objectfound:object_1_found", // refused
                                    "tutorial:gameplay1:objectfound:object_1_found",
                                    "tutorial:gameplay1:objectfound:object_2_found",
                                    "tutorial:gameplay1:objectfound:object_3_found",
                                    "tutorial:gameplay1:objectfound:object_4_found", // refused
                                    "tutorial:gameplay1:objectfound:object_4_found",
                                    "tutorial:gameplay1:ends",
                                }));
}

TEST_F(HiddenObjectTutorialTest, APlayThatEndsBeforeTheTutorialLeavesItToDoAndFinishesAsAnyPlay) {
    // Two targets (the test scene has no "tutorial" items): the level is over after two finds.
    start(1, {}, test_support::levelMovieClass(), Object::parse(R"([{"points":0,"objects":[2,0,0,0,0]}])"));
    auto* tutorial = state<gameplay::HiddenObjectTutorial1State>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(model().getNumObjectsToFind(), 2);
    // The open message is closed before each find, and the find is handed straight to the
    // controller, since this test is about the steps and not about hitting the picture. The
    // message after the second find is left open for the finish to close.
    for (int find = 0; find < 2; ++find) {
        closeMessage(*tutorial);
        controller->objectFound(Object{{"index", 0}, {"name", model().getNextActiveObject()->item.name}});
    }
    EXPECT_EQ(model().numObjectsFound, 2);
    EXPECT_FALSE(messageText().empty()) << "the third message";
    shot.app->advance(1600);
    EXPECT_EQ(messageText(), "") << "the finish closes the message";
    EXPECT_EQ(seen, (std::vector<std::string>{"closing cinematic"})) << "no \"Tutorial Finish\"";
    controller->postCinematicEnd();
    // In a full run this call brings the fifth message. Here the tutorial was cut short, so none
    // comes and the back button is free at once.
    controller->showLeaderboard(Object{{"data", Object::array()}});
    EXPECT_EQ(messageText(), "");
    controller->backToMap();
    EXPECT_TRUE(saw(GameEvent::LOAD_MAP)) << "the back button leaves";
}

TEST_F(HiddenObjectTutorialTest, TheSecondPlaysMessageEndsItsTutorialWhenClosed) {
    start(2);
    auto* tutorial = state<gameplay::HiddenObjectTutorial2State>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(messageText(), text("HO_TUTORIAL_2_STEP_1"));
    save("ho_tutorial_2_message.png");
    // Showing the message is not enough to end the tutorial: the finish event and the stored
    // progress come with its closing.
    EXPECT_TRUE(seen.empty());
    closeMessage(*tutorial);
    EXPECT_EQ(seen, (std::vector<std::string>{std::string(GameEvent::TUTORIAL_FINISH) + " game_play_2"}));
    EXPECT_TRUE(game->progress->isTutorialDone("game_play_2"));
    // Then the level is an ordinary one: its quit leaves.
    controller->backToMap();
    EXPECT_EQ(seen.back(), GameEvent::LOAD_MAP);
    EXPECT_EQ(tutorialEvents(),
              (std::vector<std::string>{"tutorial:gameplay2:begins", "tutorial:gameplay2:ends"}));

    // A level left with the message open takes the message with it; the tutorial stays to do.
    seen.clear();
    // The old controller is disposed before the second start puts a new one on the same root. The
    // start asks for the tutorial by its number, so the message shows again although the progress
    // already has it as done.
    controller->dispose();
    start(2);
    EXPECT_FALSE(messageText().empty());
    // TearDown disposes this same controller once more, so dispose has to bear a second call.
    controller->dispose();
    EXPECT_EQ(messageText(), "");
    EXPECT_TRUE(seen.empty());
}

TEST_F(HiddenObjectTutorialTest, TheBoostersArrowWaitsForABoosterUse) {
    start(3, {"BOOSTER_COMBO_FIXED_3"});
    auto* tutorial = state<gameplay::HiddenObjectTutorial3State>();
    ASSERT_NE(tutorial, nullptr);
    shot.app->step(30); // the booster's picture arrives
    EXPECT_EQ(messageText(), text("HO_TUTORIAL_3_STEP_1"));
    save("ho_tutorial_3_message.png");
    closeMessage(*tutorial);
    ASSERT_TRUE(view().tutorialArrow());
    EXPECT_NE(view().tutorialArrow()->rotation(), 0) << "it points up";
    save("ho_tutorial_3_arrow_boosters.png");
    // Finds do not end it; a booster's use does.
    controller->objectFound(Object{{"index", 0}, {"name", model().getNextActiveObject()->item.name}});
    EXPECT_EQ(model().numObjectsFound, 1);
    EXPECT_TRUE(seen.empty());
    // at(0) and the cast to a reference both throw on a wrong set-up, so a missing or different
    // booster fails the test here and not through a bad pointer later.
    auto& booster = dynamic_cast<gameplay::GenericBooster&>(*controller->model->boostersInstances.at(0));
    tap(*booster.view);
    // The test gives the backend's reply itself. The arrow's removal and the tutorial's finish are
    // checked after that reply, not straight after the tap.
    ASSERT_TRUE(backend->answer());
    EXPECT_FALSE(view().tutorialArrow());
    EXPECT_EQ(seen, (std::vector<std::string>{std::string(GameEvent::TUTORIAL_FINISH) + " game_play_3"}));
    // Later uses are the play's own.
    controller->view->dispatchEventWith(gameplay::GameplayEvent::BOOSTER_USED, true);
    // The size stays at 1: a further booster event does not send the finish a second time.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(tutorialEvents(),
              (std::vector<std::string>{"tutorial:gameplay3:begins", "tutorial:gameplay3:ends"}));

    // Without a booster on show there is nothing to point at: no steps, the tutorial stays to do.
    controller->dispose();
    seen.clear();
    // The unknown code gives no booster to show. The tutorial state is still entered, but it shows
    // no message and logs no finish, so the tutorial can come again in a later play.
    start(3, {"NO_SUCH_CARD"});
    EXPECT_NE(state<gameplay::HiddenObjectTutorial3State>(), nullptr);
    EXPECT_EQ(messageText(), "");
    EXPECT_TRUE(seen.empty());
}

} // namespace
