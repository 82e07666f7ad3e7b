/*
 * Connects the events of a mode's view, and two bus events, to calls on the mode controller,
 * unpacking each payload into the argument that call takes. The payload helpers try the C++ type a
 * sender may have stored, then a host `Object`, and end in a fallback value, so a missing or odd
 * payload still leads to a call. Most view listeners go through `listenOnView`, which records
 * their types in `viewTypes_` for `dispose` to remove; START_GAME and the two bus listeners are
 * removed by name. View and bus are held weakly, so when one is gone its steps are skipped.
 */
#include "core/modules/gameplay/genericGameplay/GameplayViewController.h"

#include "core/events/BusEvents.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/services/events/EventManager.h"
#include "core/services/popup/Popup.h"
#include "platform/host/Object.h"

#include <cmath>
#include <utility>

namespace game::core::modules::gameplay {

namespace {

using platform::events::Event;

// The same tag is passed when a bus listener is added and when `dispose` removes it, so the two
// places have to change together.
constexpr char TAG_LEADERBOARD[] = "gameplay.leaderboard";
constexpr char TAG_UPDATED_ENERGY[] = "gameplay.updated_energy";

// A payload of another type, or none, gives a default-built `Object`.
platform::Object objectOf(const Event& e) {
    if (const auto* o = e.dataAs<platform::Object>()) return *o;
    return {};
}

std::shared_ptr<platform::display::DisplayObject> displayObjectOf(const Event& e) {
    if (const auto* o = e.dataAs<std::shared_ptr<platform::display::DisplayObject>>()) return *o;
    return nullptr;
}

// Whole seconds from a payload of any numeric kind (5 when there is none).
int secondsOf(const Event& e) {
    if (const auto* i = e.dataAs<int>()) return *i;
    if (const auto* l = e.dataAs<long>()) return int(*l);
    // The conversion drops the fraction, so 4.9 gives 4. NaN and infinity are caught first because
    // converting them to int is undefined behaviour.
    if (const auto* d = e.dataAs<double>()) return std::isfinite(*d) ? int(*d) : 5;
    if (const auto* o = e.dataAs<platform::Object>(); o && o->is_number()) return o->get<int>();
    return 5;
}

// A number held in an `Object` is written out as text, so 42 becomes "42"; any other kind gives an
// empty string.
std::string textOf(const Event& e) {
    if (const auto* s = e.dataAs<std::string>()) return *s;
    if (const auto* o = e.dataAs<platform::Object>()) {
        if (o->is_string()) return o->get<std::string>();
        if (o->is_number()) return o->dump();
    }
    return {};
}

// Only a real boolean counts: a payload of 1 or "true" gives false.
bool flagOf(const Event& e) {
    if (const auto* b = e.dataAs<bool>()) return *b;
    if (const auto* o = e.dataAs<platform::Object>(); o && o->is_boolean()) return o->get<bool>();
    return false;
}

} // namespace

GameplayViewController::GameplayViewController(GameplayController& controller) : myController(&controller) {
    // Has to be set before the subscriptions, which lock it to find the view.
    view_ = controller.view;
    // During construction a virtual call reaches this class's version and not a subclass's; the
    // qualified name makes that plain.
    GameplayViewController::setUpListeners();
}

GameplayViewController::~GameplayViewController() = default;

void GameplayViewController::listenOnView(const std::string& type,
                                          std::function<void(GameplayController&, Event&)> call) {
    const auto view = view_.lock();
    // Returns before the type is recorded, so `viewTypes_` lists only listeners that were really
    // added.
    if (!view) return;
    viewTypes_.push_back(type);
    view->addEventListener(type, *this, type, [this, call = std::move(call)](Event& e) {
        // The strong reference is taken when the event arrives, not captured: a captured one would
        // let the listener itself keep this object alive.
        const auto keep = weak_from_this().lock();
        if (myController) call(*myController, e);
    });
}

void GameplayViewController::setUpListeners() {
    using C = GameplayController;
    // Added apart from the others because it runs a method of this object, which also removes the
    // listener; its type is therefore not in `viewTypes_`.
    if (const auto view = view_.lock())
        view->addEventListener(GameplayEvent::START_GAME, *this, GameplayEvent::START_GAME,
                               [this] { onStartGame(); });
    listenOnView(GameplayEvent::SHOW_START_POPUP,
                 [](C& c, Event& e) { c.showStartPopup(displayObjectOf(e)); });
    listenOnView(GameplayEvent::SHOW_CLOSE_POPUP,
                 [](C& c, Event& e) { c.showClosePopup(displayObjectOf(e)); });
    listenOnView(GameplayEvent::REPLAY, [](C& c, Event&) { c.replay(); });
    listenOnView(GameplayEvent::GO_TO_MAP, [](C& c, Event&) { c.backToMap(); });
    listenOnView(GameplayEvent::SHARE_SCENE_ENDED, [](C& c, Event& e) { c.shareSceneEnded(objectOf(e)); });
    listenOnView(GameplayEvent::SHARE_CHALLENGE_SCENE_ENDED,
                 [](C& c, Event& e) { c.shareChallengeSceneEnded(objectOf(e)); });
    listenOnView(events::GameEvent::TOOGLE_FULL_SCREEN, [](C& c, Event&) { c.toogleFullScreen(); });
    listenOnView(events::GameEvent::SET_FULL_SCREEN, [](C& c, Event& e) { c.playWithFullScreen(flagOf(e)); });
    listenOnView(GameplayEvent::SHOW_HINT, [](C& c, Event&) { c.showHint(); });
    listenOnView(GameplayEvent::COMBO_MULTIPLIER_ENDED, [](C& c, Event&) { c.comboEnd(); });
    listenOnView(GameplayEvent::TIME_ATTACK_ENDED, [](C& c, Event&) { c.timeAttackEnd(); });
    listenOnView(GameplayEvent::TIME_ATTACK_LAST_SECONDS,
                 [](C& c, Event& e) { c.showRedLights(secondsOf(e)); });
    // This forward and the shop one below read `bus_` when the event arrives, so it does not
    // matter that `bus_` is assigned later in this method.
    listenOnView(events::GameEvent::TOOGLE_MUSIC_ON, [this](C&, Event&) {
        if (auto bus = bus_.lock()) bus->dispatchEventWith(events::GameEvent::TOOGLE_MUSIC_ON);
    });
    listenOnView(MAP_SHOW_SHOP, [this](C&, Event& e) {
        if (auto bus = bus_.lock())
            bus->dispatchEventWith(events::BusEvents::SHOP_SHOW_POPUP, false, e.data());
    });
    listenOnView(GameplayEvent::INVITE_FRIENDS, [](C& c, Event&) { c.inviteFriends(); });
    listenOnView(GameplayEvent::SEND_ENERGY, [](C& c, Event& e) { c.sendEnergy(textOf(e)); });
    listenOnView(GameplayEvent::RESTART_TIMER, [](C& c, Event&) { c.reStartTimer(); });
    listenOnView(GameplayEvent::GOTO_FINISH_STATE, [](C& c, Event&) { c.goFinishState(); });

    const auto bus = getServiceAs<services::EventManager>("event_manager");
    // Without the event service the view listeners stay in place, but `bus_` remains empty and the
    // two forwards above do nothing.
    if (!bus) return;
    bus_ = bus;
    bus->addEventListener(events::BusEvents::PLAYER_LEADERBOARD, *this, TAG_LEADERBOARD, [this](Event& e) {
        const auto keep = weak_from_this().lock();
        if (myController) myController->showLeaderboard(objectOf(e));
    });
    bus->addEventListener(events::BusEvents::PLAYER_UPDATED_ENERGY, *this, TAG_UPDATED_ENERGY,
                          [this](Event& e) {
                              const auto keep = weak_from_this().lock();
                              // Hands over the whole event, where the leaderboard listener passes
                              // only the unpacked payload.
                              if (myController) myController->breakDownOnUpdatedPlayerData(e);
                          });
}

// Removes its own listener before anything else, so a second START_GAME sent while the popup
// closes or the game starts is not handled again.
void GameplayViewController::onStartGame() {
    const auto keep = weak_from_this().lock();
    if (const auto view = view_.lock())
        view->removeEventListener(GameplayEvent::START_GAME, *this, GameplayEvent::START_GAME);
    if (!myController) return;
    if (const auto popup = getServiceAs<services::Popup>("popup")) popup->close();
    // Tested again in case closing the popup led to `dispose`, which clears the pointer.
    if (myController) myController->startGame();
}

void GameplayViewController::badClick() {
    const auto keep = weak_from_this().lock();
    if (myController) myController->badClick();
}

void GameplayViewController::dispose() {
    // Listeners are removed while `view_` and `bus_` can still be locked; resetting either one
    // earlier would leave its listeners attached.
    if (const auto view = view_.lock()) {
        view->removeEventListener(GameplayEvent::START_GAME, *this, GameplayEvent::START_GAME);
        for (const auto& type : viewTypes_)
            view->removeEventListener(type, *this, type);
    }
    viewTypes_.clear();
    if (const auto bus = bus_.lock()) {
        bus->removeEventListener(events::BusEvents::PLAYER_LEADERBOARD, *this, TAG_LEADERBOARD);
        bus->removeEventListener(events::BusEvents::PLAYER_UPDATED_ENERGY, *this, TAG_UPDATED_ENERGY);
    }
    bus_.reset();
    view_.reset();
    // A listener that is still running when this happens sees null at its next check and makes no
    // further call.
    myController = nullptr;
    Controller::dispose();
}

} // namespace game::core::modules::gameplay
