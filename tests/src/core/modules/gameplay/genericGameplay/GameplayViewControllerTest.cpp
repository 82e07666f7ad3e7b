// The view controller: each event of the view (from the view or bubbling from a child) and each
// broadcast reaches the mode controller's current state as its call, and only while it lives.

#include "core/modules/gameplay/genericGameplay/GameplayViewController.h"
#include "core/events/BusEvents.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "platform/display/Quad.h"
#include "tests/support/GameplayTestMode.h"

#include <gtest/gtest.h>

#include <any>

namespace {

namespace gameplay = game::core::modules::gameplay;
using game::core::events::BusEvents;
using game::core::events::GameEvent;
using gameplay::GameplayEvent;
using test_support::RecordingState;
using test_support::TestModeController;

// Puts a recording state into a mode controller and compares the lines that state writes with the
// calls expected. An event goes in through the view, a child of the view or the bus, and the exact
// contents of the log tell how often it came through. Events meant for relaying are caught by
// listeners on the bus instead. The named quads serve as popup payloads and are returned as
// pointers to the base display type, because std::any matches the stored type exactly.
std::shared_ptr<platform::display::DisplayObject> named(const std::string& name) {
    auto q = platform::display::Quad::create(10, 10, 0);
    q->setName(name);
    return q;
}

class GameplayViewControllerTest : public ::testing::Test {
protected:
    // Sets the recording state directly, without calling start(), so a test begins with a known
    // current state and no level loaded.
    std::shared_ptr<TestModeController> make() {
        auto c =
            gameplay::GameplayController::create<TestModeController>(test_support::startRecord(), modeLog);
        c->setState(std::make_shared<RecordingState>(*c, log));
        return c;
    }

    test_support::GameplayServices services;
    // Filled by the mode controller itself and kept apart from log, so that the exact comparisons
    // on log see the state's calls alone.
    std::vector<std::string> modeLog;
    std::vector<std::string> log;
};

TEST_F(GameplayViewControllerTest, EveryViewEventBecomesItsCallOnTheCurrentState) {
    auto c = make();
    auto child = platform::display::Sprite::create();
    c->view->addChild(child);
    // One row of the table: the event's type, its payload and the exact line the state must write.
    struct Case {
        const char* type;
        std::any data;
        const char* call;
    };
    // Payload types matter as much as values: "fb-42" is wrapped in std::string since std::any
    // would otherwise hold a const char*, and the seconds come once as int 7 and once as double
    // 9.0, both to be read as whole numbers. START_GAME is left out because it is heard once per
    // view and could not give the two entries each row expects.
    const Case cases[] = {
        {GameplayEvent::SHOW_START_POPUP, named("start"), "showStartPopup start"},
        {GameplayEvent::SHOW_CLOSE_POPUP, named("close"), "showClosePopup close"},
        {GameplayEvent::REPLAY, {}, "replay"},
        {GameplayEvent::GO_TO_MAP, {}, "goToMap"},
        {GameplayEvent::SHARE_SCENE_ENDED, platform::Object{{"scene", 2}}, R"(shareScene {"scene":2})"},
        {GameplayEvent::SHARE_CHALLENGE_SCENE_ENDED, platform::Object{{"c", 1}},
         R"(shareChallengeScene {"c":1})"},
        {GameplayEvent::SHOW_HINT, {}, "showHint"},
        {GameplayEvent::COMBO_MULTIPLIER_ENDED, {}, "comboEnd"},
        {GameplayEvent::TIME_ATTACK_ENDED, {}, "timeAttackEnd"},
        {GameplayEvent::TIME_ATTACK_LAST_SECONDS, 7, "showRedLights 7"},
        {GameplayEvent::TIME_ATTACK_LAST_SECONDS, 9.0, "showRedLights 9"},
        {GameplayEvent::INVITE_FRIENDS, {}, "inviteFriends"},
        {GameplayEvent::SEND_ENERGY, std::string("fb-42"), "sendEnergy fb-42"},
        {GameplayEvent::RESTART_TIMER, {}, "reStartTimer"},
        {GameplayEvent::GOTO_FINISH_STATE, {}, "goFinishState"},
    };
    for (const auto& k : cases) {
        log.clear();
        // Once on the view, once bubbling from inside it; a non-bubbling one from a child is not heard.
        c->view->dispatchEventWith(k.type, false, k.data);
        child->dispatchEventWith(k.type, true, k.data);
        child->dispatchEventWith(k.type, false, k.data);
        EXPECT_EQ(log, (std::vector<std::string>{k.call, k.call})) << k.type;
    }
}

TEST_F(GameplayViewControllerTest, StartOfPlayIsTakenOncePerViewAndClosesThePopupOnShow) {
    auto c = make();
    // The queue name here must match the one given to show(). With animate off the popup is active
    // at once, without running a frame.
    services.popup->dispatchEventWith("popup_area_loaded", true, std::string("map_queue"));
    services.popup->show(named("shown"), {.animate = false, .queue = "map_queue"});
    ASSERT_NE(services.popup->activePopUp(), nullptr);
    c->view->dispatchEventWith(GameplayEvent::START_GAME);
    EXPECT_EQ(services.popup->activePopUp(), nullptr);
    c->view->dispatchEventWith(GameplayEvent::START_GAME);
    EXPECT_EQ(log, (std::vector<std::string>{"startPlaying"}));
}

TEST_F(GameplayViewControllerTest, BroadcastsAndRelaysUseTheBusAndStopAtDispose) {
    auto c = make();
    std::vector<std::string> bus;
    // Listens on the bus itself, so an entry here proves that an event dispatched on the view was
    // passed on.
    for (const char* type : {GameEvent::TOOGLE_MUSIC_ON, BusEvents::SHOP_SHOW_POPUP})
        services.bus->addEventListener(type, platform::events::Owner::none(), "t",
                                       [&bus](platform::events::Event& e) {
                                           // The pointer is null when the event carries no object,
                                           // and then the type stands alone, as in "Toggle Music
                                           // on". The dump keeps the keys in the order they were
                                           // written, tab before popupQueue.
                                           const auto* d = e.dataAs<platform::Object>();
                                           bus.push_back(e.type() + (d ? " " + d->dump() : ""));
                                       });
    c->view->dispatchEventWith(GameEvent::TOOGLE_MUSIC_ON, true);
    const platform::Object shop{{"tab", "energyScreen"}, {"popupQueue", "gameplay_queue"}};
    c->view->dispatchEventWith(gameplay::GameplayViewController::MAP_SHOW_SHOP, true, shop);
    EXPECT_EQ(bus,
              (std::vector<std::string>{
                  "Toggle Music on",
                  R"(modules.shop.events.show_popup {"tab":"energyScreen","popupQueue":"gameplay_queue"})"}));

    // The log has not been cleared since make(), so the exact match below also shows that the two
    // relayed events made no call on the state.
    services.bus->dispatchEventWith(BusEvents::PLAYER_LEADERBOARD, false, platform::Object{{"data", 0}});
    services.bus->dispatchEventWith(BusEvents::PLAYER_UPDATED_ENERGY, false, platform::Object{{"energy", 1}});
    EXPECT_EQ(
        log, (std::vector<std::string>{R"(showLeaderboard {"data":0})",
                                       "breakDownOnUpdatedPlayerData modules.player.events.updated_energy"}));

    // A replay: the old play goes, a new one comes; broadcasts reach only the new one.
    std::vector<std::string> newLog;
    // c still holds the old controller after this, so its silence below comes from dispose() and
    // not from its destruction.
    c->dispose();
    auto next =
        gameplay::GameplayController::create<TestModeController>(test_support::startRecord(), modeLog);
    next->setState(std::make_shared<RecordingState>(*next, newLog));
    // Drops whatever the old state may have written while it was being disposed, leaving just the
    // broadcast to judge.
    log.clear();
    services.bus->dispatchEventWith(BusEvents::PLAYER_LEADERBOARD, false, platform::Object{{"data", 1}});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(newLog, (std::vector<std::string>{R"(showLeaderboard {"data":1})"}));
}

} // namespace
