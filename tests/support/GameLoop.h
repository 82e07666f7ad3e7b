#pragma once
// What the end-to-end tests of the running game share: the main flow's state and the map as
// shown, the popup on show, taps at stage points, screenshots to <build>/screenshots/, the story
// cinematics moved on, a hidden-object level played for real by tapping every labelled object
// (following the gameplay tutorials where one runs: their messages closed, the marked object
// tapped, the hint at its step), the local social network's session put on the device, and the
// backend's stars of a score.

#include "app/Game.h"
#include "core/controller/Controller.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectTutorialState.h"
#include "core/modules/mainGame/MainController.h"
#include "core/modules/mainGame/MainGameState.h"
#include "core/modules/map/MapController.h"
#include "core/modules/map/MapView.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/popup/Popup.h"
#include "platform/controls/Alert.h"
#include "platform/controls/Button.h"
#include "platform/controls/PopUpManager.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/events/Trackable.h"
#include "platform/movie/TimelineMovie.h"
#include "tests/support/HiddenObjectTaps.h"
#include "tests/support/LocalBackendFixture.h"
#include "tests/support/OnlineGame.h"
#include "theme/ButtonLabelShadow.h"
#include "theme/components/ChapterSelector.h"
#include "theme/components/Panel.h"
#include "theme/components/Status.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

namespace test_support {

/// The game's main controller, or null before the start-up made it.
inline game::core::modules::mainGame::MainController* mainController(OnlineGame& game) {
    auto* root = dynamic_cast<game::app::Game*>(game.app().stage()->getChildAt(0).get());
    return root && root->bootstrap() ? root->bootstrap()->mainController().get() : nullptr;
}

/// The name of the main flow's state ("" before there is one).
inline std::string flowState(OnlineGame& game) {
    auto* main = mainController(game);
    return main && main->state() ? main->state()->name() : "";
}

/// The map when it is on the stage and drawn, or null.
inline game::core::modules::map::MapView* shownMap(OnlineGame& game) {
    auto* main = mainController(game);
    auto map = main ? main->mapController() : nullptr;
    return map && map->view && map->view->stage() && map->view->rendered() ? map->view.get() : nullptr;
}

/// The content of the popup on show when it is a `T`, or null.
template <class T> T* shownPopup() {
    const auto popup = game::core::controller::Controller::sc->getAs<game::core::services::Popup>("popup");
    const auto& active = popup ? popup->activePopUp() : nullptr;
    return active ? dynamic_cast<T*>(active->content.get()) : nullptr;
}

/// The game's event bus.
inline std::shared_ptr<game::core::services::EventManager> eventBus() {
    return game::core::controller::Controller::sc->getAs<game::core::services::EventManager>("event_manager");
}

/// The result of a play of `level` worth `score`, posted as the finish state posts it.
inline void postLevelScore(const std::string& level, double score) {
    eventBus()->dispatchEventWith(
        game::core::events::GameEvent::POINTS_EARNED, false,
        platform::Object{{"level", level},
                         {"score", score},
                         {"extra", {{"coins", 0}, {"vGoods", platform::Object::array()}}},
                         {"isChallenge", false}});
}

/// Writes the screen to <build>/screenshots/<name>.png.
inline void shoot(OnlineGame& game, const std::string& name) {
    const auto dir = std::filesystem::path(QM_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(game.app().saveScreenshot(dir / (name + ".png"))) << name;
}

/// A tap of the screen at a stage point.
inline void tapStage(OnlineGame& game, platform::display::Point at) {
    const auto native = game.app().stage()->stageToNative(at);
    game.app().tapAt(native.x, native.y);
}

/// A tap at the middle of a display object on the stage.
inline void tapMiddleOf(OnlineGame& game, const platform::display::DisplayObject& object) {
    tapStage(game, object.localToGlobal({object.width() / 2, object.height() / 2}));
}

/// The text of a top-bar pill of the map ("" without that pill).
inline std::string pillText(game::core::modules::map::MapView& map, const char* name) {
    auto pill = map.topPanel() ? map.topPanel()->getChildByName(name) : nullptr;
    if (auto* status = dynamic_cast<game::theme::components::Status*>(pill.get()))
        return status->text() ? status->text()->text() : "";
    if (auto* basic = dynamic_cast<game::theme::components::StatusBasic*>(pill.get()))
        return basic->text() ? basic->text()->text() : "";
    return "";
}

/// A tap at the middle of the map's card of chapter `id`; false without the map or the card.
inline bool tapChapter(OnlineGame& game, const std::string& id) {
    auto* map = shownMap(game);
    if (!map) return false;
    for (const auto& card : map->chapters())
        if (card->chapterId == id) {
            const auto at = game.app().nativeCentreOf(*card);
            game.app().tapAt(at.x, at.y);
            return true;
        }
    return false;
}

/// Whether a tap at the middle of `object` would reach it (nothing over it there).
inline bool reachableAtItsMiddle(const platform::display::DisplayObject& object) {
    auto* stage = object.stage();
    if (!stage) return false;
    for (auto* hit = stage->hitTest(object.localToGlobal({object.width() / 2, object.height() / 2})); hit;
         hit = hit->parent())
        if (hit == &object) return true;
    return false;
}

/// Frames of a sixtieth of a second each.
inline void waitFrames(OnlineGame& game, double seconds) {
    for (int i = 0; i < int(seconds * 60); ++i)
        game.app().step(1);
}

/// The whole stars of a score, by the backend's thresholds.
inline int wholeStars(double score, const platform::Object& thresholds) {
    int stars = 0;
    for (const auto& t : thresholds)
        if (score > t.get<double>()) ++stars;
    return stars;
}

/// The hidden-object screen on show, or null.
inline game::core::modules::gameplay::HiddenObjectView* hiddenObjectView() {
    const auto display =
        game::core::controller::Controller::sc
            ? game::core::controller::Controller::sc->getAs<game::core::services::Display>("display")
            : nullptr;
    const auto container = display ? display->getDisplayContainer() : nullptr;
    for (int i = 0; container && i < container->numChildren(); ++i)
        if (auto* view = dynamic_cast<game::core::modules::gameplay::HiddenObjectView*>(
                container->getChildAt(i).get());
            view && view->stage())
            return view;
    return nullptr;
}

/// A story cinematic's movie on the overlay, waiting at a balloon: its next button moves it on.
inline void moveCinematicOn(OnlineGame& game) {
    const auto& overlay = game.app().overlay();
    for (int i = 0; i < overlay->numChildren(); ++i)
        if (auto* movie = dynamic_cast<platform::movie::TimelineMovie*>(overlay->getChildAt(i).get());
            movie && !movie->isPlaying())
            movie->click("nextButton");
}

/// The gameplay tutorial's message on show (the alert titled "Tutorial"), or null.
inline platform::controls::Alert* tutorialMessage(OnlineGame& game) {
    auto& popUps = platform::controls::PopUpManager::of(*game.app().stage());
    for (int i = popUps.layer()->numChildren() - 1; i >= 0; --i)
        if (auto* alert = dynamic_cast<platform::controls::Alert*>(popUps.layer()->getChildAt(i).get());
            alert &&
            alert->title() == game::core::modules::gameplay::HiddenObjectTutorialState::MESSAGE_TITLE)
            return alert;
    return nullptr;
}

/// Taps the "OK" of the tutorial message on show (once it is drawn); false without one.
inline bool closeTutorialMessage(OnlineGame& game) {
    auto* alert = tutorialMessage(game);
    const auto group = alert ? alert->buttonGroup() : nullptr;
    if (!group || group->buttons().empty() || !group->buttons()[0]->stage()) return false;
    tapMiddleOf(game, *group->buttons()[0]);
    game.app().advance(100);
    return true;
}

/// The first display object named `name` under `root` (itself included), or null.
inline platform::display::DisplayObject* findNamed(platform::display::DisplayObject& root,
                                                   const std::string& name) {
    if (root.name() == name) return &root;
    if (auto* container = dynamic_cast<platform::display::DisplayObjectContainer*>(&root))
        for (int i = 0; i < container->numChildren(); ++i)
            if (auto* found = findNamed(*container->getChildAt(i), name)) return found;
    return nullptr;
}

/// Of the labelled objects, the one the scene's tutorial arrow points at (the nearest below it),
/// or "" when the scene shows no arrow.
inline std::string markedObject(game::core::modules::gameplay::HiddenObjectView& view) {
    auto* arrow = view.scene() ? findNamed(*view.scene(), "tutorial_down_arrow") : nullptr;
    if (!arrow || !arrow->stage()) return {};
    const auto tip = arrow->localToGlobal({arrow->width() / 2, arrow->height()});
    std::string best;
    double nearest = std::numeric_limits<double>::infinity();
    for (const auto& name : labelledNames(view)) {
        const auto picture = view.scene()->objectPicture(name);
        if (!picture) continue;
        const auto top = picture->localToGlobal({picture->width() / 2, 0});
        const double d = std::hypot(top.x - tip.x, top.y - tip.y);
        if (d < nearest) {
            nearest = d;
            best = name;
        }
    }
    return best;
}

/// Whether the screen's own tutorial arrow points down at the hint button (the play's bottom bar
/// on show); an upward arrow points at the boosters.
inline bool hintArrowShown(game::core::modules::gameplay::HiddenObjectView& view) {
    const auto& arrow = view.tutorialArrow();
    const auto& bar = view.bottomBar();
    return arrow && arrow->stage() && arrow->rotation() == 0 && bar && bar->hintButton() &&
           bar->hintButton()->stage() && view.labels() && !view.labels()->objectLabels().empty();
}

/// Plays the hidden-object level `id` on its way to the screen until its result: the opening
/// cinematic moved on, PLAY on its start popup (none in the tutorial), every labelled object
/// tapped where the scene draws it, the closing cinematic moved on. Where a gameplay tutorial
/// runs, its messages are closed as they show, the object its arrow marks is the one tapped and
/// the hint button is pressed when the arrow points at it. Returns the score the finish
/// state reports (-1, with the failure recorded, when the play did not get there). Screens in play
/// (and where it stuck) are written as "hidden_object_<id>_...".
inline double playHiddenObjectLevel(OnlineGame& game, const std::string& id) {
    namespace gameplay = game::core::modules::gameplay;
    platform::events::Trackable owner;
    auto bus = eventBus();
    double score = -1;
    bus->addEventListener(game::core::events::GameEvent::POINTS_EARNED, owner, "score",
                          [&score](platform::events::Event& e) {
                              if (const auto* o = e.dataAs<platform::Object>())
                                  score = o->value("score", 0.0);
                          });
    gameplay::HiddenObjectView* view = nullptr;
    const bool shown = game.run(
        [&] {
            moveCinematicOn(game);
            view = hiddenObjectView();
            if (!view) return false;
            if (view->startPopup && view->startPopup->playButton() && view->startPopup->playButton()->stage())
                tapMiddleOf(game, *view->startPopup->playButton());
            return view->labels() && !view->labels()->objectLabels().empty();
        },
        std::chrono::seconds(60));
    if (!shown) shoot(game, "hidden_object_" + id + "_no_labels");
    EXPECT_TRUE(shown) << id << ": the labels never showed; the flow is " << flowState(game);
    if (!shown) return -1;
    EXPECT_EQ(view->getAssetsNamespace(), "level." + id.substr(0, 2) + "." + id.substr(3, 2));
    game.app().advance(300);
    shoot(game, "hidden_object_" + id + "_in_play");

    int finds = 0;
    for (int guard = 0; guard < 400; ++guard) {
        const auto text = view->labels()->counterText();
        const auto split = text.find(" DE ");
        if (split != std::string::npos && text.substr(0, split) == text.substr(split + 4)) break;
        if (tutorialMessage(game)) {
            if (!closeTutorialMessage(game)) game.app().advance(100);
            continue;
        }
        if (hintArrowShown(*view)) {
            tapMiddleOf(game, *view->bottomBar()->hintButton());
            game.app().advance(300);
        }
        auto names = labelledNames(*view);
        if (names.empty()) {
            game.app().advance(100);
            continue;
        }
        if (const auto marked = markedObject(*view); !marked.empty()) names.insert(names.begin(), marked);
        const auto at = pointOnObject(*view, names.front());
        if (!at) shoot(game, "hidden_object_" + id + "_unreachable");
        EXPECT_TRUE(at) << id << ": no point of " << names.front() << " a tap reaches" << [&] {
            const auto picture = view->scene() ? view->scene()->objectPicture(names.front()) : nullptr;
            if (!picture) return std::string(" (the scene does not draw it)");
            const auto from = picture->localToGlobal({0, 0});
            const auto to = picture->localToGlobal({picture->width(), picture->height()});
            return " (drawn from " + std::to_string(from.x) + "," + std::to_string(from.y) + " to " +
                   std::to_string(to.x) + "," + std::to_string(to.y) +
                   (picture->visible() ? "" : ", hidden") + ")";
        }();
        if (!at) return -1;
        tapStage(game, *at);
        ++finds;
        game.app().advance(650);
    }
    EXPECT_GT(finds, 0);
    const bool finished = game.run(
        [&] {
            moveCinematicOn(game);
            game.app().advance(50);
            return score >= 0;
        },
        std::chrono::seconds(60));
    bus->removeEventListener(game::core::events::GameEvent::POINTS_EARNED, owner, "score");
    if (!finished) shoot(game, "hidden_object_" + id + "_no_result");
    EXPECT_TRUE(finished) << id << ": no result after " << finds << " finds";
    return finished ? score : -1;
}

/// Puts an open session of the local social network's player `socialId` on the device in
/// `dataFolder`, as the phone's social login leaves it: the next run of the game logs in with it.
inline void openSocialSession(RunningBackend& server, const std::filesystem::path& dataFolder,
                              const std::string& socialId) {
    const auto session = server.control(
        platform::Object{{"command", "social"}, {"action", "openSession"}, {"fbId", socialId}});
    platform::backends::headless::HeadlessHostOptions options;
    options.dataFolder = dataFolder;
    platform::backends::headless::HeadlessHost keeper(options);
    auto stored = keeper.storage().object("social_session");
    stored->set("accessToken", session["accessToken"]);
    stored->set("expiresAt", session["expiresAt"]);
    ASSERT_TRUE(stored->flush());
}

} // namespace test_support
