// The results screen on the real theme with a manual clock: the four steps in their order, the
// leaderboard's places and the player's own row, when a leaderboard reply shows, the challenge
// panel, the currency bar, the buttons, and a screen disposed in the middle of a step.

#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"

#include "core/events/ViewEvent.h"
#include "core/modules/gameplay/genericGameplay/BreakDownNormalSubview.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/genericGameplay/subviews/BreakDownChallengeSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/FirstStep.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/FourthStep.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/SecondStep.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownAnimations/ThirdStep.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/BreakDownChallengeItem.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/LeaderBoardFriendItem.h"
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/LeaderBoardInviteItem.h"
#include "core/services/ads/Ads.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/facebook/FacebookMobile.h"
#include "core/utils/Utils.h"
#include "platform/controls/Label.h"
#include "platform/controls/ToggleButton.h"
#include "platform/display/Sprite.h"
#include "tests/support/ThemedFixture.h"
#include "theme/ButtonLabelShadow.h"
#include "theme/components/GenericPanel.h"
#include "theme/components/Panel.h"
#include "theme/components/Status.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

namespace gameplay = game::core::modules::gameplay;
using gameplay::BreakDownSubview;
using gameplay::GameplayEvent;
using platform::Object;

Object pointsData(bool challenge = false) {
    return Object{
        {"state", "finish"},
        {"totalPoints", 123456},
        {"itemPoints", 5000},
        {"timePoints", 3000},
        {"hintPoints", 10000},
        {"level", "01"},
        {"chapter", "00"},
        {"isChallenge", challenge},
        {"previousStars", 2.4},
        {"stars", 3.7},
        {"coins", 12},
        {"topBarData",
         {{"energyValue", 80},
          {"levelValue", 3},
          {"nextLevelValue", 20},
          {"currExpValue", 200},
          {"dollarsValue", 5},
          {"coinsValue", 300},
          {"starValue", 7},
          {"soundMuted", false}}},
        {"playerId", "me"},
        {"specialObjects", Object::array({Object{{"VirtualGoodShortCode", "BOOSTER_STOP_TIME_10_1"}}})},
        {"tutorialMode", false},
        {"challengeData", nullptr}};
}

Object entry(const std::string& id, const std::string& name, int rank, long long score) {
    return Object{{"userId", id},   {"userName", name}, {"rank", rank},
                  {"SCORE", score}, {"FB_PICTURE", ""}, {"externalIds", {{"FB", "fb" + id}}}};
}

// A leaderboard reply of `n` friends ranked 1..n.
Object reply(int n) {
    Object data = Object::array();
    for (int i = 0; i < n; ++i)
        data.push_back(
            entry("u" + std::to_string(i + 1), "Friend " + std::to_string(i + 1), i + 1, 90000 - i * 1000));
    return Object{{"data", data}};
}

// The backend's time stamp of a moment.
std::string stamp(game::core::utils::Date at) {
    const std::time_t t =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(at));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
    return text;
}

class BreakDownSubviewTest : public test_support::ThemedFixture {
protected:
    void SetUp() override {
        ThemedFixture::SetUp();
        assets->registerAsset(game::core::services::AssetTypes::ATLAS, "ui.theme", theme->getAtlas());
        game::core::view::DefaultView::_assetManager = assets;
        game::core::services::FacebookMobile::hasOpenSesion = false;
        view = std::make_shared<gameplay::GameplayView>();
        stage->addChild(view);
        screen = std::make_shared<BreakDownSubview>(view.get());
        view->addChild(screen);
        screen->addEventListener(game::core::events::ViewEvent::ANIMATION_END, owner, "rows",
                                 [this] { rowsEntered = true; });
        for (const char* type : {GameplayEvent::GO_TO_MAP, GameplayEvent::REPLAY,
                                 GameplayEvent::SHARE_SCENE_ENDED, GameplayEvent::SHARE_CHALLENGE_SCENE_ENDED,
                                 GameplayEvent::SEND_ENERGY, GameplayEvent::INVITE_FRIENDS,
                                 game::core::services::Ads::SHOW_INTERSTITIAL, BreakDownSubview::SHOW_SHOP})
            view->addEventListener(
                type, owner, std::string("seen") + type, [this](platform::events::Event& e) {
                    seen.push_back(e.type());
                    payloads.push_back(e.dataAs<Object>() ? *e.dataAs<Object>() : Object());
                    if (const auto* text = e.dataAs<std::string>()) payloads.back() = *text;
                });
    }
    void TearDown() override {
        rowsEntered = false;
        if (screen) screen->dispose();
        view->dispose();
        game::core::services::FacebookMobile::hasOpenSesion = false;
        game::core::view::DefaultView::_assetManager.reset();
        ThemedFixture::TearDown();
    }
    void show(Object data) { screen->showResume(gameplay::RenderData{std::move(data), {}}); }
    // Frames of 1/60 s on the runtime's clock and juggler.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime->runFrames(1);
            validate();
        }
    }
    // Steps frames until `done` holds (at most a minute of play).
    bool until(const std::function<bool()>& done) {
        for (int i = 0; i < 60 * 60; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    std::string running() const {
        const auto step = screen->runningStep();
        if (!step) return "none";
        const auto& s = *step;
        if (typeid(s) == typeid(gameplay::FirstStep)) return "first";
        if (typeid(s) == typeid(gameplay::SecondStep)) return "second";
        if (typeid(s) == typeid(gameplay::ThirdStep)) return "third";
        if (typeid(s) == typeid(gameplay::FourthStep)) return "fourth";
        return "other";
    }
    std::vector<std::shared_ptr<platform::display::DisplayObject>> rows() const {
        auto* normal = dynamic_cast<gameplay::BreakDownNormalSubview*>(screen->leaderBoardDecorator.get());
        return normal ? normal->leaderBoardItems
                      : std::vector<std::shared_ptr<platform::display::DisplayObject>>{};
    }
    int count(const std::string& type) const { return int(std::count(seen.begin(), seen.end(), type)); }

    std::shared_ptr<game::core::services::AssetsManager> assets =
        std::make_shared<game::core::services::AssetsManager>();
    std::shared_ptr<gameplay::GameplayView> view;
    std::shared_ptr<BreakDownSubview> screen;
    std::vector<std::string> seen;
    std::vector<Object> payloads;
    bool rowsEntered = false;
};

TEST_F(BreakDownSubviewTest, TheStepsRunOneAfterTheOtherToTheInterstitial) {
    show(pointsData());
    screen->showLeaderboard(reply(4)); // during the first step: held until the panel opens
    std::vector<std::string> order{running()};
    std::vector<std::string> leftValueAtStep;
    double secondStartsAt = 0, t = 0;
    while (order.back() != "none" && t < 30) {
        frames(1);
        t += 1.0 / 60;
        if (running() != order.back()) {
            order.push_back(running());
            leftValueAtStep.push_back(screen->leftHeaderTopValue->text());
            if (order.back() == "second") secondStartsAt = t;
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third", "fourth", "none"}));
    // The three counts of 5000, 3000 and 10000 points: 3 + 2 + 5 ticks and three slides, then two stars.
    EXPECT_GT(secondStartsAt, 3 * 0.6 + 7 * 0.01 + 2 * 0.2);
    EXPECT_LT(secondStartsAt, 3 * 0.6 + 10 * (1.0 / 60) + 2 * 0.2 + 0.3);
    EXPECT_EQ(leftValueAtStep.front(), "18000");
    EXPECT_DOUBLE_EQ(screen->scenePoints, 18000);

    // Stars 2.4 -> 3.7: stars 1 to 3 whole, star 4 at 0.7, star 5 empty.
    ASSERT_EQ(screen->starClips.size(), 5u);
    const double w = screen->starClips[0]->getChildAt(0)->width();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(screen->starClips[std::size_t(i)]->visible()) << i;
        EXPECT_DOUBLE_EQ(screen->starClips[std::size_t(i)]->clipRectWidth(), w) << i;
    }
    EXPECT_NEAR(screen->starClips[3]->clipRectWidth(), (w - 15) * 0.7 + 6, 1e-6);
    EXPECT_FALSE(screen->starClips[4]->visible());

    // The panel opened, the rows are in, the buttons and the bar are shown, the level pill took
    // the experience (200 + floor(123456 x 0.0001)).
    EXPECT_TRUE(screen->panel->visible());
    EXPECT_DOUBLE_EQ(screen->panel->scaleX(), 1);
    EXPECT_EQ(rows().size(), 10u);
    for (const auto& part : {std::shared_ptr<platform::display::DisplayObject>(screen->mapButton),
                             std::shared_ptr<platform::display::DisplayObject>(screen->replayButton),
                             std::shared_ptr<platform::display::DisplayObject>(screen->topBar)}) {
        EXPECT_TRUE(part->visible()) << part->name();
        EXPECT_DOUBLE_EQ(part->alpha(), 1) << part->name();
    }
    EXPECT_FALSE(screen->shareButton->visible()) << "no social session: no share box";
    EXPECT_DOUBLE_EQ(screen->topBar->x(), (1500 - 1129) / 2.0) << "the bar is centred";
    EXPECT_DOUBLE_EQ(screen->topBar->y(), 16);
    auto level =
        std::dynamic_pointer_cast<game::theme::components::Status>(screen->topBarPill("level_status"));
    ASSERT_NE(level, nullptr);
    // 200 + floor(123456 x 0.0001) = 212 experience: level 3 (from 180), 32 into it.
    EXPECT_DOUBLE_EQ(level->value, 32);
    EXPECT_EQ(level->text()->text(), "LEVEL 3");
    // The rewards stay in the right header; the star reward's picture is in the found row.
    auto rewards = screen->rightHeaderPart("rewardsItemContainer");
    ASSERT_NE(rewards, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(rewards)->getChildByName(
                  "item1"),
              nullptr);
    EXPECT_TRUE(screen->rightHeaderRewards->visible());
    EXPECT_EQ(std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(
                  screen->rightHeaderPart("specialObjectsContainer"))
                  ->numChildren(),
              1);
    ASSERT_EQ(count(game::core::services::Ads::SHOW_INTERSTITIAL), 1);
    EXPECT_EQ(payloads.back()["location"], "BreakDown");
}

TEST_F(BreakDownSubviewTest, LeaderboardPlacesTheFriendsThenInvitationsAndThePlayersOwnRank) {
    struct Case {
        const char* what;
        Object reply;
        int friends;
        int ownPlace; // 0: none
        int ownRank;
        bool social;
    };
    auto full = reply(10);
    full["data"][9] = entry("me", "Me Myself", 57, 100);
    auto allPlayers = reply(3);
    allPlayers["social"] = false;
    auto ownFirst = reply(3);
    ownFirst["data"][0] = entry("me", "Me", 1, 99999);
    const Case cases[] = {
        {"three friends", reply(3), 3, 0, 0, true},
        {"none", reply(0), 0, 0, 0, true},
        {"the player's entry in the last place", full, 10, 10, 57, true},
        {"the player first", ownFirst, 3, 1, 1, true},
        {"all players", allPlayers, 3, 0, 0, false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        show(pointsData());
        screen->showLeaderboard(c.reply);
        ASSERT_TRUE(until([&] { return running() == "third"; })) << c.what;
        const auto placed = rows();
        ASSERT_EQ(placed.size(), 10u) << c.what;
        for (int i = 0; i < 10; ++i) {
            auto* row = dynamic_cast<gameplay::LeaderBoardFriendItem*>(placed[std::size_t(i)].get());
            auto* invite = dynamic_cast<gameplay::LeaderBoardInviteItem*>(placed[std::size_t(i)].get());
            if (i >= c.friends) {
                ASSERT_NE(invite, nullptr) << c.what << " place " << i + 1;
                EXPECT_EQ(invite->position(), i + 1);
                continue;
            }
            ASSERT_NE(row, nullptr) << c.what << " place " << i + 1;
            const bool own = i + 1 == c.ownPlace;
            EXPECT_EQ(row->isOwnRow(), own) << c.what;
            EXPECT_EQ(row->shownPosition(), own ? c.ownRank : i + 1) << c.what;
            EXPECT_EQ(row->rankLabel() != nullptr, row->shownPosition() > 3)
                << "medals for 1 to 3: " << c.what;
            EXPECT_EQ(row->askButton() != nullptr, c.social && !own) << c.what << " place " << i + 1;
            EXPECT_EQ(row->nameLabel()->text(), own ? "Me" : "Friend") << "the first word: " << c.what;
        }
        // Once in, the left column's rows sit under the left header, the right column's under the right.
        ASSERT_TRUE(until([&] { return rowsEntered; })) << c.what;
        const auto at = [this](const platform::display::DisplayObject& o) {
            return screen->globalToLocal(o.localToGlobal({0, 0})).x;
        };
        for (int i = 0; i < 10; ++i)
            EXPECT_NEAR(at(*placed[std::size_t(i)]), at(i < 5 ? *screen->leftHeader : *screen->rightHeader),
                        1)
                << c.what << " place " << i + 1;
    }
}

TEST_F(BreakDownSubviewTest, AFriendAskedLessThanEighteenHoursAgoShowsTheWaitAndAnAskDimsAtOnce) {
    const auto now = game::core::utils::Utils::currentDate();
    auto r = reply(3);
    r["scriptData"] = Object{{"blockedFriends",
                              {{"u1", stamp(now - std::chrono::minutes(54) - std::chrono::seconds(30))},
                               {"u2", stamp(now - std::chrono::hours(18) - std::chrono::minutes(1))}}}};
    show(pointsData());
    screen->showLeaderboard(r);
    ASSERT_TRUE(until([&] { return running() == "third"; }));
    const auto placed = rows();
    auto* blocked = dynamic_cast<gameplay::LeaderBoardFriendItem*>(placed[0].get());
    auto* free = dynamic_cast<gameplay::LeaderBoardFriendItem*>(placed[1].get());
    ASSERT_NE(blocked, nullptr);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(blocked->askButton(), nullptr);
    ASSERT_NE(blocked->waitingBox(), nullptr);
    EXPECT_EQ(blocked->timeLeft(), "17H:05M");
    ASSERT_NE(free->askButton(), nullptr) << "asked 18 hours ago or more: the button";
    free->askButton()->trigger();
    ASSERT_EQ(count(GameplayEvent::SEND_ENERGY), 1);
    EXPECT_EQ(payloads.back(), "fbu2");
    EXPECT_FALSE(free->askButton()->touchable());
    EXPECT_DOUBLE_EQ(free->askButton()->alpha(), 0.5);
    EXPECT_EQ(free->waitingBox(), nullptr) << "no waiting box in the same screen";
    free->askButton()->trigger();
    EXPECT_EQ(count(GameplayEvent::SEND_ENERGY), 1);
    // Invitation rows keep inviting.
    auto* invite = dynamic_cast<gameplay::LeaderBoardInviteItem*>(placed[5].get());
    ASSERT_NE(invite, nullptr);
    invite->inviteButton()->trigger();
    invite->inviteButton()->trigger();
    EXPECT_EQ(count(GameplayEvent::INVITE_FRIENDS), 2);
}

TEST_F(BreakDownSubviewTest, ALeaderboardShowsWhenItArrivesOnceThePanelIsOpen) {
    struct Case {
        const char* what;
        double afterOpen; // seconds after the panel opened; < 0: during the first step
        Object reply;
        bool rows;
        bool endsStep; // the reply ends the second step at once
    };
    const Case cases[] = {
        {"during the first step", -1, reply(2), true, false},
        {"2.9 s after the opening", 2.9, reply(2), true, true},
        {"after the 3 s wait", 3.5, reply(2), true, false},
        {"a failed reply after the opening", 1, Object{{"error", "timeout"}}, false, true},
        {"a reply that is not an object", 1, Object::array({1, 2}), false, true},
        {"entries that are not a list", 1, Object{{"data", "x"}}, false, true},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        show(pointsData());
        if (c.afterOpen < 0) screen->showLeaderboard(c.reply);
        ASSERT_TRUE(until([&] { return screen->mainPanelOpen; })) << c.what;
        if (c.afterOpen >= 0) {
            frames(int(c.afterOpen * 60));
            const bool waiting = running() == "second";
            screen->showLeaderboard(c.reply);
            if (c.endsStep) {
                EXPECT_TRUE(waiting) << c.what;
                EXPECT_EQ(running(), "third") << c.what;
            }
        }
        frames(10);
        EXPECT_EQ(rows().size(), c.rows ? 10u : 0u) << c.what;
        ASSERT_TRUE(until([&] { return running() == "none"; })) << c.what;
    }
}

TEST_F(BreakDownSubviewTest, AChallengeShowsBothPlayersAndLeavesThroughItsShare) {
    game::core::services::FacebookMobile::hasOpenSesion = true;
    auto data = pointsData(true);
    data["challengeData"] = Object{{"player1", {{"name", "Ada"}, {"points", 0}, {"isPlayer", true}}},
                                   {"player2", {{"name", "Bruno"}, {"points", 7000}, {"isPlayer", false}}},
                                   {"historic", {{"player1", 2}, {"player2", 0}}}};
    show(data);
    EXPECT_EQ(screen->replayButton, nullptr);
    EXPECT_DOUBLE_EQ(screen->MAIN_PANEL_HEIGHT, 464.2);
    EXPECT_DOUBLE_EQ(screen->MAIN_PANEL_Y_OFFSET, 253.2);
    EXPECT_FALSE(screen->leftHeaderBottomLabel->visible());
    ASSERT_TRUE(until([&] { return running() == "none"; }));
    EXPECT_DOUBLE_EQ(screen->panel->y(), 253.2);
    EXPECT_FALSE(screen->leftHeader->getChildByName("stars")->visible());
    auto* challenge = dynamic_cast<gameplay::BreakDownChallengeSubview*>(screen->leaderBoardDecorator.get());
    ASSERT_NE(challenge, nullptr);
    EXPECT_EQ(challenge->card(1)->userStatus, "You Win!");
    EXPECT_EQ(challenge->card(2)->userStatus, "You Lose!");
    EXPECT_EQ(challenge->card(1)->userPoints, "18000");
    EXPECT_NE(challenge->card(1)->getChildByName(gameplay::BreakDownChallengeItem::USER_IMG), nullptr)
        << "the picture of nobody without a link";
    EXPECT_EQ(challenge->outcome().board, "1 - 2");
    EXPECT_EQ(screen->pointsData["challengeData"]["historic"]["player2"], 1.0);
    ASSERT_EQ(count(game::core::services::Ads::SHOW_INTERSTITIAL), 1);
    EXPECT_EQ(payloads.back()["location"], "BreakDownChallenge");
    EXPECT_TRUE(screen->shareButton->isSelected());
    EXPECT_EQ(rows().size(), 0u);

    seen.clear();
    payloads.clear();
    screen->mapButton->trigger();
    ASSERT_EQ(seen, (std::vector<std::string>{GameplayEvent::SHARE_CHALLENGE_SCENE_ENDED,
                                              GameplayEvent::GO_TO_MAP}));
    EXPECT_EQ(payloads[0], (Object{{"scene", "01"},
                                   {"chapter", "00"},
                                   {"opponent", "Bruno"},
                                   {"points", 18000.0},
                                   {"challengeResult", "win"}}));
}

TEST_F(BreakDownSubviewTest, TheButtonsShareFirstWhenCheckedAndTheBarOpensTheShopInTheGameplayQueue) {
    screen->updateTopBar("50", "9", "", "", "", "", ""); // before the results: nothing, no failure
    auto data = pointsData();
    data["tutorialMode"] = true;
    show(data);
    ASSERT_TRUE(until([&] { return running() == "none"; }));
    EXPECT_EQ(count(game::core::services::Ads::SHOW_INTERSTITIAL), 0) << "no interstitial in tutorial mode";

    auto dollars =
        std::dynamic_pointer_cast<game::theme::components::StatusBasic>(screen->topBarPill("dollars_status"));
    auto coins =
        std::dynamic_pointer_cast<game::theme::components::StatusBasic>(screen->topBarPill("coins_status"));
    auto energy =
        std::dynamic_pointer_cast<game::theme::components::Status>(screen->topBarPill("energy_status"));
    ASSERT_TRUE(dollars && coins && energy);
    const auto energyText = energy->text()->text();
    screen->updateTopBar("", "42", "", "7", "1", "2", "");
    EXPECT_EQ(dollars->text()->text(), "42");
    EXPECT_EQ(coins->text()->text(), "300");
    EXPECT_EQ(energy->text()->text(), energyText);

    // A tap on the coins pill, then one on the energy pill: the energy tab, in the gameplay queue.
    for (const auto& pill : {std::shared_ptr<platform::display::DisplayObject>(coins),
                             std::shared_ptr<platform::display::DisplayObject>(energy)}) {
        const auto b = pill->getBounds(stage.get());
        drag(b.x + b.width / 2, b.y + b.height / 2, b.x + b.width / 2, b.y + b.height / 2, 1);
    }
    ASSERT_EQ(count(BreakDownSubview::SHOW_SHOP), 2);
    EXPECT_EQ(payloads.back(), (Object{{"tab", "energyScreen"}, {"popupQueue", "gameplay_queue"}}));

    seen.clear();
    screen->mapButton->trigger();
    EXPECT_EQ(seen, std::vector<std::string>{GameplayEvent::GO_TO_MAP}) << "unchecked: no share";
    seen.clear();
    payloads.clear();
    screen->shareButton->setIsSelected(true);
    screen->replayButton->trigger();
    ASSERT_EQ(seen, (std::vector<std::string>{GameplayEvent::SHARE_SCENE_ENDED, GameplayEvent::REPLAY}));
    EXPECT_EQ(payloads[0], (Object{{"scene", "01"}, {"chapter", "00"}}));
}

TEST_F(BreakDownSubviewTest, AScreenDisposedInTheMiddleOfAStepHearsNothingMore) {
    for (const char* step : {"first", "second", "third", "fourth"}) {
        TearDown();
        SetUp();
        show(pointsData());
        screen->showLeaderboard(reply(2));
        ASSERT_TRUE(until([&] { return running() == step; })) << step;
        frames(12);
        auto weak = std::weak_ptr<BreakDownSubview>(screen);
        screen->dispose();
        view->removeChild(screen);
        screen.reset();
        frames(60 * 10);
        EXPECT_EQ(count(game::core::services::Ads::SHOW_INTERSTITIAL), 0) << step;
        EXPECT_TRUE(weak.expired()) << "nothing keeps a disposed screen: " << step;
    }
}

TEST_F(BreakDownSubviewTest, BadResultsDataShowsAnEmptyScreenWithoutFailing) {
    auto data = pointsData();
    data["itemPoints"] = "lots";
    data["stars"] = 99;
    data["previousStars"] = -3;
    data["topBarData"] = "none";
    data["specialObjects"] =
        Object::array({Object{{"name", "not_in_the_atlas"}}, 7, Object{{"VirtualGoodShortCode", ""}}});
    show(data);
    ASSERT_TRUE(until([&] { return running() == "none"; }));
    EXPECT_DOUBLE_EQ(screen->scenePoints, 13000);
    for (const auto& clip : screen->starClips)
        EXPECT_TRUE(clip->visible()) << "stars are capped at 5";
    // The missing picture is left out; the unknown card keeps its place (its placeholder).
    auto found = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(
        screen->rightHeaderPart("specialObjectsContainer"));
    EXPECT_EQ(found->numChildren(), 1);
}

} // namespace
