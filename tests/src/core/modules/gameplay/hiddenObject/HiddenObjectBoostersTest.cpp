// The hidden-object mode's own boosters on the generated level 00_02, headless with the game's
// theme: the hint card on the first target on show (and on none), the glow on every target on
// show (six labels, three on a small phone), the silhouette's quick uncovering and its message,
// the hover glow under a mouse pointer for its time (and none under a finger), and the cards the
// server refuses, the mode does not know, or the player taps twice. Icons are tapped where a
// player taps them; the server's answer comes from a scripted backend. Pictures of the glow, the
// hover glow with its timer ring and the silhouette with the heroine's message are saved to
// <build>/screenshots/ for a person to look at.

#include "core/modules/gameplay/hiddenObject/boosters/HiddenObjectBoosters.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/boosters/GenericBooster.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"
#include "core/modules/gameplay/genericGameplay/states/FinishState.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectController.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectModel.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectPlayingState.h"
#include "core/modules/player/PlayerController.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/player/Player.h"
#include "platform/animation/DelayedCall.h"
#include "platform/backends/headless/RecordingAudio.h"
#include "platform/controls/LayoutGroup.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/host/Log.h"
#include "tests/support/GameplayScreenshots.h"
#include "tests/support/HiddenObjectTaps.h"
#include "tests/support/ScriptedBackend.h"
#include "theme/components/Badge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

namespace gameplay = game::core::modules::gameplay;
using gameplay::GenericBooster;
using platform::Object;
using platform::display::Point;
using Kind = platform::host::PointerEvent::Kind;

// A test calls `startLevel` with card codes and then plays through the helpers: taps and hovers go
// in as native input, and the scripted backend is told to answer or refuse. Effects are read back
// from the scene's pictures, the recorded sounds, the backend's list of consumed cards and the
// player's local cards. The controller must go before the game it runs in, and a test with several
// cases disposes of it and clears the sound record between them.
class HiddenObjectBoostersTest : public ::testing::Test, public platform::events::Trackable {
protected:
    void SetUp() override {
        (void)game::core::services::Analytics::takeHeldState();
        if (!shot.app) GTEST_SKIP() << "no offscreen GL: " << shot.error;
        game = std::make_unique<test_support::ThemedGameplay>(shot);
        ASSERT_TRUE(game->ready()) << "the theme's extensions and the interface texts";
        game->sc->setService("backend", backend);
        game->sc->setService("player", player);
        player->setPlayerController(playerController);
        // Both stores start empty and are filled by `startLevel`, which needs the list to exist
        // before it pushes into it.
        playerController->playerStateModel.cards = game::core::services::Player::CardList{};
        playerController->playerStateModel.virtualGoods = Object::object();
        game->bus->addEventListener(
            game::core::events::GameEvent::POINTS_EARNED, *this, "results",
            [this](platform::events::Event& e) { results.push_back(std::any_cast<Object>(e.data())); });
    }
    void TearDown() override {
        // The controller is taken down while the game is still there. It may already be gone,
        // since several tests dispose of it themselves.
        if (controller) controller->dispose();
        controller.reset();
        game.reset();
        (void)game::core::services::Analytics::takeHeldState();
    }
    // The player owns two of each card; the level 00_02 starts with them picked (on a phone of
    // 480 x 854 pixels at 200 dpi, a small phone, when asked), in play once PLAY went through.
    void startLevel(const std::vector<std::string>& codes, bool smallPhone = false) {
        // The device is set before the controller is made, so the level is laid out for it.
        // Nothing here sets it back, so within one test the small phone has to come after the
        // large screen.
        if (smallPhone) shot.app->host().setDevice({480, 854, 200, "Android 9", "en", false});
        auto data = test_support::startRecord();
        data.level = "02";
        data.difficulty = Object::parse(R"([{"points":0,"objects":[6,0,0,0,0]}])");
        // Each code goes into three places: the level's chosen boosters, the player's card list
        // and the goods table. A second call in one test adds new list entries beside the old
        // ones, and `owned` reads the first that matches.
        for (const auto& code : codes) {
            game::core::services::Card card;
            card.shortCode = code;
            card.quantity = 2;
            card.tags = {"card", "booster"};
            data.boosters.push_back(card);
            playerController->playerStateModel.cards->push_back(
                std::make_shared<game::core::services::Card>(card));
            playerController->playerStateModel.virtualGoods[code] = 2;
        }
        controller = gameplay::GameplayController::create<gameplay::HiddenObjectController>(data);
        // The view joins the root before `start`, so the start popup comes up on a view that is
        // already in the display tree.
        game->root->addChild(controller->view);
        controller->start(test_support::generatedLevelClass("00/02", "LevelData_AYTO"));
        shot.app->step(2);
        ASSERT_NE(controller->view->startPopup, nullptr);
        // The popup's own event takes the place of a tap on PLAY, which spares these tests the
        // popup's entrance.
        controller->view->startPopup->dispatchEventWith(gameplay::GameplayEvent::START_GAME);
        shot.app->advance(600); // the translation arrives, the popup goes, the thumbnails load
        ASSERT_NE(dynamic_cast<gameplay::HiddenObjectPlayingState*>(controller->currentState().get()),
                  nullptr);
        // Listens on the view of this one level, while `usedEvents` goes on counting over all
        // levels started in a test.
        controller->view->addEventListener(gameplay::GameplayEvent::BOOSTER_USED, *this, "used",
                                           [this] { ++usedEvents; });
    }
    gameplay::HiddenObjectView& view() const { return *controller->hoView(); }
    gameplay::HiddenObjectModel& model() const { return *controller->hoModel(); }
    // A wrong index and a booster of another class both throw, through `at` and through the cast
    // to a reference, so a bad setup fails the test at once.
    GenericBooster& booster(std::size_t i = 0) const {
        return dynamic_cast<GenericBooster&>(*controller->model->boostersInstances.at(i));
    }
    // A tap on the booster's icon where the top bar shows it.
    void tapIcon(const GenericBooster& b) {
        ASSERT_TRUE(b.view);
        const auto at = shot.app->nativeCentreOf(*b.view);
        shot.app->tapAt(at.x, at.y);
    }
    // A player's use: the tap, and the server's yes when it is asked.
    void useCard(const GenericBooster& b) {
        const auto asked = backend->consumed.size();
        tapIcon(b);
        if (backend->consumed.size() > asked) {
            ASSERT_TRUE(backend->answer());
        }
    }
    // Native pixels of a point on the object `name` that a touch reaches.
    Point nativeOn(const std::string& name) {
        const auto at = test_support::pointOnObject(view(), name);
        EXPECT_TRUE(at) << "no point of " << name << " a touch reaches";
        return at ? shot.app->stage()->stageToNative(*at) : Point{};
    }
    void hoverOn(const std::string& name) {
        const auto at = nativeOn(name);
        shot.app->inject({Kind::Hover, 0, at.x, at.y});
        shot.app->step(1);
    }
    // The manual clock's time as a double, so that a test can advance by "target minus now" and
    // the frames stepped by the helpers do not add up to an error.
    double nowMs() { return double(shot.app->host().manualClock().monotonicMs()); }
    // The drawn objects that a pulse has grown now, by name.
    std::set<std::string> pulsing() const {
        std::set<std::string> names;
        for (const auto& o : model().objects)
            if (const auto p = view().scene()->objectPicture(o.item.name); p && p->scaleX() > 1.01)
                names.insert(o.item.name);
        return names;
    }
    // The hover glow on the object `name`, if it has it.
    const platform::display::GlowFilter* glowOn(const std::string& name) const {
        const auto p = view().scene()->objectPicture(name);
        return p ? dynamic_cast<const platform::display::GlowFilter*>(p->filter().get()) : nullptr;
    }
    // The loops of every play of a game sound whose name holds `part`.
    std::vector<int> played(const std::string& part) const {
        std::vector<int> loops;
        for (const auto& p : shot.app->host().recordingAudio().plays())
            if (p.sound.find(part) != std::string::npos) loops.push_back(p.loops);
        return loops;
    }
    // What the player owns of `code` in the local card list.
    int owned(const std::string& code) const {
        for (const auto& card : *playerController->playerStateModel.cards)
            if (card && card->shortCode == code) return card->quantity;
        return 0;
    }
    // Every target found by a report of the scene, one label after another.
    void findAll() {
        while (!model().hasCompleted()) {
            const auto names = test_support::labelledNames(view());
            ASSERT_FALSE(names.empty());
            controller->objectFound({{"index", view().hasClickableItem(names.front())},
                                     {"x", 100},
                                     {"y", 100},
                                     {"name", names.front()}});
            shot.app->advance(600);
        }
    }

    test_support::ScreenshotApp shot{1500, 844, {}, test_support::generatedAppFolder()};
    std::unique_ptr<test_support::ThemedGameplay> game;
    std::shared_ptr<test_support::ScriptedBackend> backend =
        std::make_shared<test_support::ScriptedBackend>();
    std::shared_ptr<game::core::services::Player> player = std::make_shared<game::core::services::Player>();
    std::shared_ptr<game::core::modules::player::PlayerController> playerController =
        std::make_shared<game::core::modules::player::PlayerController>();
    std::shared_ptr<gameplay::HiddenObjectController> controller;
    std::vector<Object> results;
    int usedEvents = 0;
};

TEST_F(HiddenObjectBoostersTest, TheModeMakesItsOwnBoostersForItsFourTypes) {
    // Each row pairs a code with a test for the class expected for it. The two hint codes share
    // one class and so do the two hover codes, so the numbers in a code set its strength and not
    // its type.
    const struct {
        const char* code;
        bool (*made)(GenericBooster&);
    } cases[] = {
        {"BOOSTER_HINT_4",
         [](GenericBooster& b) { return dynamic_cast<gameplay::HOHintBooster*>(&b) != nullptr; }},
        {"BOOSTER_HINT_2",
         [](GenericBooster& b) { return dynamic_cast<gameplay::HOHintBooster*>(&b) != nullptr; }},
        {"BOOSTER_GLOW_1",
         [](GenericBooster& b) { return dynamic_cast<gameplay::HOGlowingBooster*>(&b) != nullptr; }},
        {"BOOSTER_SILHOUETTE",
         [](GenericBooster& b) { return dynamic_cast<gameplay::HOSilhouetteBooster*>(&b) != nullptr; }},
        {"BOOSTER_HOVERGLOW_20_1",
         [](GenericBooster& b) { return dynamic_cast<gameplay::HOGlowHoverBooster*>(&b) != nullptr; }},
        {"BOOSTER_HOVERGLOW_10_1",
         [](GenericBooster& b) { return dynamic_cast<gameplay::HOGlowHoverBooster*>(&b) != nullptr; }},
        {"BOOSTER_STOP_TIME_5_1", // the base class stays
         [](GenericBooster& b) { return dynamic_cast<gameplay::StopTimeBooster*>(&b) != nullptr; }},
    };
    std::vector<std::string> codes;
    for (const auto& c : cases)
        codes.emplace_back(c.code);
    startLevel(codes);
    // The instances keep the order of the chosen cards, which is why row i can be compared with
    // booster i.
    ASSERT_EQ(controller->model->boostersInstances.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto& b = booster(i);
        EXPECT_EQ(b.shortCode, cases[i].code);
        EXPECT_TRUE(cases[i].made(b)) << cases[i].code;
        EXPECT_EQ(b.view->parent(), static_cast<platform::display::DisplayObjectContainer*>(
                                        view().topBar()->boosterRow().get()))
            << cases[i].code << " has its icon in the booster row";
        // The thumbnail loads later than the icon is made; the time run at the end of `startLevel`
        // is what lets it be an Image by now.
        EXPECT_TRUE(std::dynamic_pointer_cast<platform::display::Image>(b.boosterImage))
            << cases[i].code << " shows its card's thumbnail";
    }
    ASSERT_TRUE(shot.save("hidden_object_booster_icons.png"));
}

TEST_F(HiddenObjectBoostersTest, FourHintsFromOneCardRevealTheSameFirstTargetAndLeaveTheHintButtonAlone) {
    startLevel({"BOOSTER_HINT_4"});
    auto& hint = booster();
    const auto first = gameplay::targetsOnShow(model()).front();
    // The hint card and the model's own next target must agree, or the card would point at another
    // object than the game does.
    ASSERT_EQ(first, model().getNextActiveObject()->item.name);
    const auto* badge = hint.uses.get();
    ASSERT_NE(badge, nullptr);
    // The first count is read before any use, so four uses give five values, from 4 down to 0.
    std::vector<int> counts{badge->count()};
    for (int use = 0; use < 4; ++use) {
        useCard(hint);
        // A quarter second lands inside the pulse. The next use then begins while the picture is
        // still grown.
        shot.app->advance(250);
        EXPECT_EQ(pulsing(), std::set<std::string>{first}) << "use " << use + 1;
        counts.push_back(badge->count());
    }
    EXPECT_EQ(counts, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_TRUE(hint.isDeactivated()) << "the icon greys out";
    EXPECT_EQ(usedEvents, 4);
    // The fifth tap makes no request, so `useCard` has nothing to answer and the event count must
    // stay at four.
    useCard(hint);
    EXPECT_EQ(usedEvents, 4) << "a spent card does nothing";
    // The card is taken from the player at its first use; the three uses after it make no further
    // request.
    EXPECT_EQ(backend->consumed, (std::vector<std::string>{"BOOSTER_HINT_4"})) << "one card, consumed once";
    EXPECT_EQ(owned("BOOSTER_HINT_4"), 1);
    EXPECT_EQ(played("booster").size(), 4u) << "the use sound each time";
    EXPECT_EQ(model().numObjectsFound, 0) << "a reveal finds nothing";
    // The hint button keeps its own time and ring. Both are still untouched, so a player could
    // press it right after the card.
    EXPECT_EQ(model().lastHintTime, 0) << "the hint button's cooldown is left alone";
    EXPECT_EQ(view().bottomBar()->hintRing(), nullptr);
    // Pulses that took over from one another still leave the picture at its drawn size.
    shot.app->advance(2000);
    EXPECT_DOUBLE_EQ(view().scene()->objectPicture(first)->scaleX(), 1);
    EXPECT_DOUBLE_EQ(view().scene()->objectPicture(first)->scaleY(), 1);
}

TEST_F(HiddenObjectBoostersTest, AHintCardAfterTheLastFindRevealsNothingAndTheNoHintBonusStays) {
    startLevel({"BOOSTER_HINT_2"});
    auto& hint = booster();
    findAll();
    ASSERT_TRUE(model().hasCompleted());
    // `findAll` has let 0.6 s pass since the last find. With the 0.25 s and the 1.4 s below, about
    // 2.25 s have gone by when the finish state is checked.
    useCard(hint); // inside the 1.5 s before the finish
    shot.app->advance(250);
    EXPECT_TRUE(pulsing().empty()) << "no target on show: nothing is revealed";
    // The card came with two uses. One is gone even though there was no target to show.
    EXPECT_EQ(hint.boosterUses, 1) << "the use is spent all the same";
    shot.app->advance(1400);
    ASSERT_NE(dynamic_cast<gameplay::FinishState*>(controller->currentState().get()), nullptr);
    // Called by hand so that the finish goes on to its results; exactly one must have reached the
    // bus by then.
    controller->postCinematicEnd();
    ASSERT_EQ(results.size(), 1u);
    const auto& m = model();
    EXPECT_EQ(m.finalPoints, m.timePoints + m.itemPoints + gameplay::FinishState::POINTS_PER_HINT)
        << "a hint card is no hint: the bonus for a level played without the hint button stays";
    EXPECT_EQ(results[0]["score"], m.finalPoints);
}

TEST_F(HiddenObjectBoostersTest, TheGlowRevealsEveryTargetOnShowAtOnce) {
    const struct {
        const char* device;
        bool smallPhone;
        std::size_t revealed;
    } cases[] = {{"a tablet or desktop: six labels", false, 6}, {"a small phone: three labels", true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        startLevel({"BOOSTER_GLOW_1"}, c.smallPhone);
        // Taken before the card is used and compared afterwards with the set of pulsing pictures,
        // so both a missed target and an extra object would fail.
        const auto onShow = gameplay::targetsOnShow(model());
        ASSERT_EQ(onShow.size(), c.revealed);
        ASSERT_TRUE(pulsing().empty());
        auto* scene = view().scene();
        if (c.smallPhone) {
            // Zoomed in on the scene's far corner, as a pinch leaves it.
            scene->setScaleX(2);
            scene->setScaleY(2);
            scene->setX(-1500);
            // The limits pull the shifted scene back to where a zoomed scene may lie, so the card
            // meets a position that a real pinch could leave.
            scene->applyZoomLimits();
        }
        useCard(booster());
        EXPECT_DOUBLE_EQ(scene->scaleX(), 1) << "the scene back at its normal size first";
        // The scene is placed by its pivot, so x minus pivotX is its left edge at scale 1. Both
        // values are read before the pulses are given time to run.
        EXPECT_DOUBLE_EQ(scene->x() - scene->pivotX(), 0);
        shot.app->advance(300);
        EXPECT_EQ(pulsing(), std::set<std::string>(onShow.begin(), onShow.end()));
        EXPECT_EQ(played("booster").size(), 1u);
        EXPECT_TRUE(booster().isDeactivated());
        if (!c.smallPhone) {
            ASSERT_TRUE(shot.save("hidden_object_booster_glow.png"));
        }
        shot.app->advance(1500);
        EXPECT_TRUE(pulsing().empty()) << "each pulse ends";
        controller->dispose();
        controller.reset();
        // Without this the second case would find the first one's sound in the record, and its
        // count of one would fail.
        shot.app->host().recordingAudio().clearRecord();
    }
}

TEST_F(HiddenObjectBoostersTest, AfterTheSilhouetteAHeldLabelUncoversItsPictureInAQuarterSecond) {
    startLevel({"BOOSTER_SILHOUETTE"});
    auto* panel = view().labels();
    ASSERT_NE(panel, nullptr);
    ASSERT_GE(panel->objectLabels().size(), 2u);
    // Empty only when the picture is found and has no clip, which means it is wholly uncovered. A
    // missing container or picture gives a rectangle instead, so a silhouette that is not there
    // cannot pass for a finished one.
    const auto clip = [this]() -> std::optional<platform::display::Rectangle> {
        auto* holder =
            dynamic_cast<platform::display::DisplayObjectContainer*>(shot.app->find("silouetteContainer"));
        if (!holder || holder->numChildren() == 0) return platform::display::Rectangle{};
        const auto* picture = dynamic_cast<const platform::display::Sprite*>(holder->getChildAt(0).get());
        return picture ? picture->clipRect() : platform::display::Rectangle{};
    };
    // Leaves the pointer down on the label and returns the point, which `lift` needs to release it
    // in the same place.
    const auto hold = [this, panel](int slot) {
        const auto at = shot.app->nativeCentreOf(*panel->objectLabels()[std::size_t(slot)]);
        shot.app->inject({Kind::Down, 0, at.x, at.y});
        shot.app->step(1);
        return at;
    };
    const auto lift = [this](Point at) {
        shot.app->inject({Kind::Up, 0, at.x, at.y});
        shot.app->step(1);
    };

    // An uncovering under way when the card is used keeps its four seconds.
    const auto first = hold(0);
    ASSERT_EQ(panel->shownSilhouette(), 0);
    auto& silhouette = booster();
    // Called directly and not by a tap on the icon, so the pointer stays down on the label and the
    // uncovering goes on.
    silhouette.use();
    ASSERT_TRUE(backend->answer());
    EXPECT_DOUBLE_EQ(panel->silhouetteTime, gameplay::HOSilhouetteBooster::SILHOUETTE_TIME);
    // Half a second is twice the new time. A clip that is still there shows that the uncovering
    // already under way did not take the new time over.
    shot.app->advance(500);
    EXPECT_TRUE(clip()) << "still uncovering";
    lift(first);
    EXPECT_EQ(panel->shownSilhouette(), -1);

    // The next hold, of any label, uncovers the whole picture in 0.25 s.
    const auto second = hold(1);
    shot.app->advance(100);
    EXPECT_TRUE(clip());
    // Together 0.3 s: the check at 0.1 s still finds the clip, and the one after the quarter
    // second does not.
    shot.app->advance(200);
    EXPECT_FALSE(clip()) << "the whole clear picture after 0.25 s";
    const auto balloon = view().bottomBar()->balloon();
    ASSERT_TRUE(balloon);
    EXPECT_TRUE(balloon->visible());
    EXPECT_EQ(view().bottomBar()->speechText()->text(),
              view().localizationService->translate("BOOSTER_SILHOUETTE_MESSAGE"));
    EXPECT_FALSE(view().bottomBar()->speechText()->text().empty());
    ASSERT_TRUE(shot.save("hidden_object_booster_silhouette.png"));
    // The picture held covers neither the message nor the count.
    const auto* revealer = shot.app->find("object_revealer");
    ASSERT_TRUE(revealer && revealer->visible());
    const auto* stage = shot.app->stage().get();
    // Every box is measured in the stage's space; boxes in their own parents' spaces could not be
    // compared.
    const auto frame = revealer->getBounds(stage);
    EXPECT_FALSE(frame.intersects(balloon->getBounds(stage)));
    const auto* counter = shot.app->find("objectsFoundCounter");
    ASSERT_TRUE(counter);
    EXPECT_FALSE(frame.intersects(counter->getBounds(stage)));
    lift(second);
    // About 0.9 s have passed since the use.
    shot.app->advance(1900);
    EXPECT_TRUE(balloon->visible()) << "the message stays 3 s";
    shot.app->advance(400);
    EXPECT_FALSE(balloon->visible());
}

TEST_F(HiddenObjectBoostersTest, TheHoverGlowLightsTheLabelledObjectUnderAMousePointerForItsTime) {
    const struct {
        const char* code;
        int seconds;
        int ticks; // repeats of the two-second countdown sound
    } cases[] = {{"BOOSTER_HOVERGLOW_20_1", 20, 10}, {"BOOSTER_HOVERGLOW_10_1", 10, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        startLevel({c.code});
        auto* hover = dynamic_cast<gameplay::HOGlowHoverBooster*>(&booster());
        ASSERT_NE(hover, nullptr);
        EXPECT_EQ(hover->hoverTime, c.seconds);
        const auto* timer = dynamic_cast<game::theme::components::BadgeTimer*>(hover->uses.get());
        ASSERT_NE(timer, nullptr) << "a timer badge";
        EXPECT_EQ(timer->timeLength(), c.seconds);

        auto labelled = test_support::labelledNames(view());
        ASSERT_GE(labelled.size(), 3u);
        // The object must be drawn, be on no label and have a point the pointer reaches. Without
        // the last condition the hover could land on something in front of it and prove nothing.
        std::string unlabelled;
        for (const auto& o : model().objects)
            if (view().scene()->objectPicture(o.item.name) && view().hasClickableItem(o.item.name) < 0 &&
                test_support::pointOnObject(view(), o.item.name)) {
                unlabelled = o.item.name;
                break;
            }
        ASSERT_FALSE(unlabelled.empty());

        hoverOn(labelled[0]);
        EXPECT_EQ(glowOn(labelled[0]), nullptr) << "no glow before the card";
        useCard(*hover);
        // The later moments are all counted from here. For the ten-second card the checks fall at
        // 9.5 s and 10.1 s, however many frames the hovers and taps in between have used.
        const double usedAt = nowMs();
        // One play with a loop count, not one play per tick: 20 s of a two-second sound is 10
        // repeats.
        EXPECT_EQ(played("2sg"), std::vector<int>{c.ticks});
        EXPECT_TRUE(timer->ring()) << "the ring runs over the badge";
        EXPECT_EQ(view().bottomBar()->speechText()->text(),
                  view().localizationService->translate("BOOSTER_HOVERGLOW_MESSAGE"));

        // The tap on the icon came in between, so the pointer is put back on the object.
        hoverOn(labelled[0]);
        const auto* glow = glowOn(labelled[0]);
        ASSERT_NE(glow, nullptr) << "the labelled object under the pointer glows";
        EXPECT_EQ(glow->color(), 16763904u);
        hoverOn(unlabelled);
        EXPECT_EQ(glowOn(labelled[0]), nullptr) << "the glow follows the pointer";
        EXPECT_EQ(glowOn(unlabelled), nullptr) << "an object on no label does not glow";

        // A press (a finger has no hover) brings no glow, and its tap finds as before.
        const auto finger = nativeOn(labelled[1]);
        // The object found here leaves the game, so the checks after it use the first and third
        // names and not this one. This is why three labelled objects are needed.
        shot.app->inject({Kind::Down, 0, finger.x, finger.y});
        shot.app->step(1);
        EXPECT_EQ(glowOn(labelled[1]), nullptr);
        shot.app->inject({Kind::Up, 0, finger.x, finger.y});
        shot.app->step(1);
        EXPECT_EQ(model().numObjectsFound, 1) << "the tap found the object";

        if (c.seconds == 20) {
            // A quarter of the time gone: the ring a quarter round, the balloon gone.
            shot.app->advance(usedAt + 5000 - nowMs());
            hoverOn(labelled[0]);
            ASSERT_TRUE(shot.save("hidden_object_booster_hover_glow.png"));
        }
        shot.app->advance(usedAt + c.seconds * 1000.0 - 500 - nowMs());
        hoverOn(labelled[2]);
        EXPECT_NE(glowOn(labelled[2]), nullptr) << "still on just before the end";
        // No pointer event is sent between the two checks, so the glow has to go by the booster's
        // own end and not because the pointer moved.
        shot.app->advance(usedAt + c.seconds * 1000.0 + 100 - nowMs());
        EXPECT_EQ(glowOn(labelled[2]), nullptr) << "the end takes the glow off";
        hoverOn(labelled[0]);
        EXPECT_EQ(glowOn(labelled[0]), nullptr) << "and brings no more";
        EXPECT_FALSE(timer->ring()) << "the ring has run out";
        controller->dispose();
        controller.reset();
        shot.app->host().recordingAudio().clearRecord();
    }
}

TEST_F(HiddenObjectBoostersTest, TwoHoverGlowCardsKeepTheGlowUntilTheLaterEnd) {
    startLevel({"BOOSTER_HOVERGLOW_20_1", "BOOSTER_HOVERGLOW_10_1"});
    const auto labelled = test_support::labelledNames(view());
    ASSERT_FALSE(labelled.empty());
    useCard(booster(0));
    const double first = nowMs();
    shot.app->advance(15000);
    useCard(booster(1)); // ends 25 s after the first
    // At 21 s the first card has ended at 20 s and the second runs on until 15 + 10 = 25 s. An end
    // that simply switched the glow off would leave this hover dark.
    shot.app->advance(first + 21000 - nowMs());
    hoverOn(labelled[0]);
    EXPECT_NE(glowOn(labelled[0]), nullptr) << "the first card's end leaves the second's glow";
    // The pointer has stayed where it was since the last hover, so it is the second card's end
    // that removes the glow.
    shot.app->advance(first + 25500 - nowMs());
    EXPECT_EQ(glowOn(labelled[0]), nullptr) << "the later end takes it off";
}

TEST_F(HiddenObjectBoostersTest, TheHoverGlowsPendingEndGoesWithTheBooster) {
    startLevel({"BOOSTER_HOVERGLOW_10_1"});
    auto& hover = booster();
    useCard(hover);
    // The handle is kept on its own, because `hover` refers to a booster that is gone after the
    // reset and must not be used from there on.
    const auto end = hover.delayDC;
    ASSERT_TRUE(end);
    controller->dispose();
    controller.reset();
    EXPECT_TRUE(end->isCancelled());
    // Eleven seconds go past the card's ten, so a call that was still scheduled would have
    // completed by now.
    shot.app->advance(11000);
    EXPECT_FALSE(end->isComplete());
}

TEST_F(HiddenObjectBoostersTest, ARefusedCardGivesNothingAndIsKeptAndTwoQuickTapsMakeOneUse) {
    startLevel({"BOOSTER_GLOW_1", "BOOSTER_SILHOUETTE"});
    auto& glow = booster(0);
    tapIcon(glow);
    // The refusal still greys out the icon, but no effect runs, no use is reported and the local
    // list keeps both cards.
    ASSERT_TRUE(backend->refuse()); // the player does not own it
    shot.app->advance(300);
    EXPECT_TRUE(pulsing().empty()) << "a refused card reveals nothing";
    EXPECT_EQ(owned("BOOSTER_GLOW_1"), 2) << "and the local card list keeps it";
    EXPECT_TRUE(glow.isDeactivated());
    EXPECT_EQ(usedEvents, 0);

    auto& silhouette = booster(1);
    tapIcon(silhouette);
    // The first request is still open at this second tap, and the consumed list must not grow.
    // Otherwise one double tap would cost the player two cards.
    tapIcon(silhouette); // before the server answers
    EXPECT_EQ(backend->consumed, (std::vector<std::string>{"BOOSTER_GLOW_1", "BOOSTER_SILHOUETTE"}));
    EXPECT_DOUBLE_EQ(view().labels()->silhouetteTime, 4) << "nothing before the answer";
    ASSERT_TRUE(backend->answer());
    EXPECT_FALSE(backend->answer()) << "one request only";
    tapIcon(silhouette); // after its last use
    // Counts both cards of this test: the refused one reported no use, the two quick taps made
    // one, and the tap on the spent card added none.
    EXPECT_EQ(usedEvents, 1);
    EXPECT_EQ(played("booster").size(), 1u) << "one effect";
    EXPECT_DOUBLE_EQ(view().labels()->silhouetteTime, 0.25);
    EXPECT_EQ(owned("BOOSTER_SILHOUETTE"), 1) << "one card less";
}

TEST_F(HiddenObjectBoostersTest, ChosenCardsTheModeHasNoBoosterForAreSkippedWithALogLine) {
    std::vector<std::string> warnings;
    auto previous = platform::host::log::setSink(
        [&warnings](platform::host::log::Level level, std::string_view, std::string_view message) {
            // The message is a view that may not outlive the call, so its text is copied.
            if (level == platform::host::log::Level::Warn) warnings.emplace_back(message);
        });
    startLevel(
        {"BOOSTER_NO_SUCH_CARD", "BOOSTER_HOVERGLOW_5_1", "BOOSTER_ANTIPENALTY_5_2", "BOOSTER_HINT_2"});
    // The sink holds a reference to the local `warnings`, so the old one goes back as soon as the
    // level is up. A failed assertion in `startLevel` returns to this test and does not skip this
    // line.
    platform::host::log::setSink(previous);
    // Four cards were chosen and one is known here. The skipped ones leave no gap, so the hint
    // booster has index 0.
    ASSERT_EQ(controller->model->boostersInstances.size(), 1u);
    EXPECT_EQ(booster().shortCode, "BOOSTER_HINT_2");
    EXPECT_EQ(view().topBar()->boosterRow()->numChildren(), 1);
    for (const char* code : {"BOOSTER_NO_SUCH_CARD", "BOOSTER_HOVERGLOW_5_1", "BOOSTER_ANTIPENALTY_5_2"})
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [code](const std::string& w) {
            // Looks for the code anywhere in a warning, so the wording of the log line may change
            // without breaking the test.
            return w.find(code) != std::string::npos;
        })) << code;
    useCard(booster());
    EXPECT_EQ(backend->consumed, (std::vector<std::string>{"BOOSTER_HINT_2"}))
        << "the others are never consumed";
    // A card that was skipped stays with the player at its full count of two.
    EXPECT_EQ(owned("BOOSTER_HOVERGLOW_5_1"), 2);
}

} // namespace
