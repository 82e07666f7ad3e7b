/*
 * Runs one level from its entry to the played game and its replays. `start` refuses an entry that
 * cannot work, then asks for the theme extension, any story cinematics due and the level movie. As
 * the answers arrive, `tryGate` holds the game back until the theme has answered, the level class
 * is accepted and no opening cinematic is pending. `play` then makes the game mode from the model;
 * replays return to it and reuse the class kept there. `refuse` ends a level that cannot be played
 * and leads back to the map, while `dispose` ends the run itself.
 */
#include "core/modules/gameplay/GameLevelController.h"

#include "content/LevelMovie.h"
#include "core/bootstrap/Runtime.h"
#include "core/events/GameEvent.h"
#include "core/events/ViewEvent.h"
#include "core/modules/boostersSelection/BoostersSelectionController.h"
#include "core/modules/boostersSelection/events/BoostersSelectionEvent.h"
#include "core/modules/gameplay/cinematics/CinematicController.h"
#include "core/modules/gameplay/cinematics/CinematicEvent.h"
#include "core/modules/gameplay/events/GamePlayEvent.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/ModeStartData.h"
#include "core/modules/loadingAnimation/LoadingAnimationManager.h"
#include "core/modules/map/events/MapEvent.h"
#include "core/modules/map/popups/PrePlayView.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/loader/LoaderManager.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/player/Player.h"
#include "core/services/popup/Popup.h"
#include "core/services/popup/PopupServiceEvents.h"
#include "core/view/ThemeExtensions.h"
#include "platform/animation/DelayedCall.h"
#include "platform/animation/Juggler.h"
#include "platform/controls/Alert.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/host/AppStorage.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/host/UrlLoader.h"
#include "platform/movie/MoviePackage.h"
#include "platform/movie/TimelineMovie.h"

#include <utility>
#include <vector>

namespace game::core::modules::gameplay {

namespace {

constexpr char TAG[] = "gameplay";

using platform::Object;
using services::LoaderManager;
using services::LoaderResult;

// Null while no runtime exists, so callers check the result before they use storage or the loader.
platform::host::Host* currentHost() {
    auto* runtime = bootstrap::Runtime::current();
    return runtime ? &runtime->host() : nullptr;
}

// An alert of the theme's "negative" style.
std::shared_ptr<platform::controls::Alert> negativeAlert() {
    // The factory set for the whole application comes first, so this alert is built like the
    // others; a plain `Alert` stands in when none is set. The style name is added before the alert
    // is handed over to be shown.
    const auto& factory = platform::controls::Alert::defaultAlertFactory();
    auto alert = factory ? factory() : std::make_shared<platform::controls::Alert>();
    alert->styleNameList().add("negative");
    return alert;
}

} // namespace

GameLevelController::GameLevelController(Object levelInfoAndBoosters)
    : GameLevelController(std::move(levelInfoAndBoosters), Options{}) {}

// Nothing is loaded here: the loads in `start` need `shared_from_this`, which works only once a
// shared pointer owns the object. The entry is kept beside the model built from it because `play`
// later sends it with `LEVEL_STARTED`.
GameLevelController::GameLevelController(Object levelInfoAndBoosters, Options options)
    : levelInfoAndBoosters_(std::move(levelInfoAndBoosters)), options_(options) {
    // Announces the popup area under the queue name that the pre-play popup, the booster selection
    // and the shop request use later in this run.
    if (auto popup = getServiceAs<services::Popup>("popup"))
        popup->dispatchEventWith(services::PopupServiceEvents::POPUP_AREA_LOADED, true,
                                 std::string(GAMEPLAY_QUEUE));
    listenForNewControllerInCharge();
    model_ = std::make_shared<GameLevelStateModel>(levelInfoAndBoosters_);
}

// Only a waiting retry is cancelled here; the game, the alerts and the listeners are taken down in
// `dispose`, which has to run before the last reference goes.
GameLevelController::~GameLevelController() {
    if (retry_) retry_->cancel();
}

// The model is gone after `dispose`, so a late caller gets an empty id instead of a null access.
std::string GameLevelController::levelId() const {
    if (model_) return model_->levelId();
    return {};
}

// Turns the movie path of a level entry into a path below "data" in the application storage, or
// none when it could point elsewhere. The same path is used to read the stored copy and to write
// the server's file, so both must come from this one function.
std::optional<std::string> GameLevelController::storagePathOf(std::string_view assets) {
    const std::string joined = std::string(preferences::Preferences::LEVELS_INNER_URL) + std::string(assets);
    // Refuses absolute paths, and any colon or backslash, so that neither a scheme, a drive nor a
    // second kind of separator gets past the split on "/" below. `assets` is tested first, which
    // also guarantees that `joined` has a first character to look at.
    if (assets.empty() || joined.front() == '/' || joined.front() == '\\' ||
        joined.find(':') != std::string::npos || joined.find('\\') != std::string::npos)
        return std::nullopt;
    std::vector<std::string> parts;
    std::size_t from = 0;
    // Splits by hand on "/". The last part ends at the string's size, which sets `from` to size +
    // 1 and ends the loop. A trailing "/" gives one more round with an empty part, which is
    // skipped.
    while (from <= joined.size()) {
        const auto cut = std::min(joined.find('/', from), joined.size());
        const std::string part = joined.substr(from, cut - from);
        from = cut + 1;
        // Empty and "." parts are dropped and a ".." refuses the whole path, even where it would
        // stay inside. For example, a joined path "x//y/./z.swf" leaves x, y and z.swf and gives
        // "data/x/y/z.swf", while "x/../z.swf" gives none.
        if (part.empty() || part == ".") continue;
        if (part == "..") return std::nullopt;
        parts.push_back(part);
    }
    if (parts.empty()) return std::nullopt;
    std::string path = "data";
    for (const auto& part : parts)
        path += "/" + part;
    return path;
}

// Runs once: a second call, or one after a refusal or `dispose`, does nothing until `started_` is
// set or the run has ended. The order counts: the checks come first, then the theme, the
// cinematics and, last, the level movie.
void GameLevelController::start() {
    if (disposed_ || started_ || refusal_) return;
    keepUntilDisposed();
    // Holds the object through the whole function, because a callback that answers at once could
    // otherwise drop the last reference while members are still in use.
    const auto keep = shared_from_this();
    const std::string id = levelId();
    platform::host::log::info(TAG, "level run for " + (id.empty() ? std::string("an unnamed level") : id));

    // What can be told from the entry alone is refused before anything loads.
    auto gameState = getServiceAs<services::GameState>("gameState");
    if (id.empty()) return refuse("the level entry has no id of the form CC_LL");
    // Without the game-state service the level cannot be looked up, so the run goes on and relies
    // on the checks that follow.
    if (gameState && !gameState->getLevelData(id)) return refuse("the level is not in the configuration");
    if (!model_->type || GAMEPLAY_TYPES.find(*model_->type) == GAMEPLAY_TYPES.end())
        return refuse("the level type \"" + model_->type.value_or("") + "\" names no game mode");
    if (!model_->assets) return refuse("the level entry names no level movie");
    // Kept for the whole run: `loadLevelMovie` looks for a stored copy there and `storeServerCopy`
    // writes to it.
    storagePath_ = storagePathOf(*model_->assets);
    if (!storagePath_)
        return refuse("the level movie's path \"" + *model_->assets + "\" is not a plain relative path");

    loading_ = std::make_shared<loadingAnimation::LoadingAnimationManager>();
    // The callback may come before `use` returns. The gate stays shut even then, since no level
    // class has been loaded yet.
    view::ThemeExtensions::use(GAMEPLAY_EXTENSION, [weak = std::weak_ptr(keep)](bool ready) {
        if (auto self = std::static_pointer_cast<GameLevelController>(weak.lock())) self->themeReady(ready);
    });
    if (disposed_ || refusal_) return;

    // The story cinematics belong to a level's first completion, never to a challenge.
    const bool cinematics = cinematicsDue();
    // The closing cinematic is only kept for later and never holds up the start. If it fails to
    // load, `postCinematic_` stays null and `showPostCinematic` goes straight on to the results.
    if (cinematics && model_->hasPostCinematic())
        loadCinematic(*model_->postCinematic, [this](std::shared_ptr<platform::movie::TimelineMovie> movie) {
            postCinematic_ = std::move(movie);
        });
    if (cinematics && model_->hasCinematic()) {
        // Set before the load, because the answer may come at once and `openingArrived` ignores a
        // movie while this flag is false. The flag also keeps the gate shut until the cinematic
        // has ended or failed.
        cinematicOn_ = true;
        loadCinematic(
            *model_->cinematic,
            [this](const std::shared_ptr<platform::movie::TimelineMovie>& movie) { openingArrived(movie); });
    }
    if (disposed_ || refusal_) return;
    // Asked for last, so that `cinematicOn_` is already settled when the level class arrives.
    // Asked for earlier, a class answered at once from the cache could start the game ahead of its
    // opening cinematic.
    loadLevelMovie();
}

// Decided by the accumulated score: 0 counts as not yet completed, and a missing game-state
// service counts the same way. It is asked again when the closing cinematic is due, so the answer
// must not be kept from `start`.
bool GameLevelController::cinematicsDue() const {
    if (!model_ || model_->isChallenge) return false;
    auto gameState = getServiceAs<services::GameState>("gameState");
    return !gameState || gameState->getLevelScore(levelId()) == 0;
}

// --- the cinematics ----------------------------------------------------------------------------

void GameLevelController::loadCinematic(
    const std::string& path, std::function<void(std::shared_ptr<platform::movie::TimelineMovie>)> done) {
    auto loader = getServiceAs<LoaderManager>("loader");
    if (!loader) {
        done(nullptr);
        return;
    }
    const auto weak = std::weak_ptr(shared_from_this());
    // The `done` callbacks capture a bare `this`. They may do so only because this answer first
    // locks the weak reference and holds `self` while `done` runs; a `done` called from anywhere
    // else would need the same guard.
    loader->load(
        LoaderManager::SWF_IMAGE_RESOURCE, preferences::Preferences::LEVELS_EXTERNAL_URL + path,
        [weak, done = std::move(done), path](const LoaderResult& result, const std::any&) {
            const auto self = std::static_pointer_cast<GameLevelController>(weak.lock());
            if (!self || self->disposed_) return;
            // A failed load and a file that is not a timeline movie both give null here, and
            // `done` still runs. The opening cinematic depends on that: without the call the gate
            // would stay shut for good.
            auto movie = std::dynamic_pointer_cast<platform::movie::TimelineMovie>(result.displayObject());
            if (!movie)
                platform::host::log::warn(TAG, "the cinematic " + path + " did not load: it is left out");
            done(std::move(movie));
        });
}

// With a movie, the loading animation gives way to the cinematic and the gate waits for
// `openingEnded`. Without one, the flag is cleared and the gate tried at once, in case the theme
// and the level class are already there.
void GameLevelController::openingArrived(const std::shared_ptr<platform::movie::TimelineMovie>& movie) {
    if (disposed_ || refusal_ || !cinematicOn_) return;
    if (!movie) {
        stopLoadingAnimation();
        cinematicOn_ = false;
        tryGate();
        return;
    }
    cinematic_ = std::make_shared<CinematicController>(movie, model_->getChapter(), model_->getLevel(),
                                                       CinematicController::PRE_CINEMATIC_TYPE);
    const auto weak = std::weak_ptr(shared_from_this());
    cinematic_->addEventListener(
        CinematicEvent::CINEMATIC_END, *this, "cinematic", [weak](platform::events::Event&) {
            if (auto self = std::static_pointer_cast<GameLevelController>(weak.lock())) self->openingEnded();
        });
    stopLoadingAnimation();
}

void GameLevelController::openingEnded() {
    if (disposed_) return;
    dropCinematic();
    cinematicOn_ = false;
    tryGate();
}

void GameLevelController::closingEnded() {
    if (disposed_) return;
    dropCinematic();
    // The local pointer keeps the game alive during the call, even if `postCinematicEnd` leads to
    // a replay that replaces `game_`.
    if (const auto game = game_) game->postCinematicEnd();
}

void GameLevelController::dropCinematic() {
    if (!cinematic_) return;
    // The member is emptied before the listener is removed and the cinematic disposed, so a call
    // that comes back here during the disposal finds nothing left to do. The local pointer keeps
    // the object alive until then. The other teardown methods follow the same pattern.
    const auto cinematic = std::move(cinematic_);
    cinematic_.reset();
    cinematic->removeEventListener(CinematicEvent::CINEMATIC_END, *this, "cinematic");
    cinematic->dispose();
}

// Only the first answer counts. `theme_loaded` means that the theme has answered, not that it
// succeeded: a failed extension costs the look of the bars but must not keep the level from
// starting.
void GameLevelController::themeReady(bool ready) {
    if (disposed_ || loadedInfo_.theme_loaded) return;
    if (!ready)
        platform::host::log::warn(TAG, "the gameplay extension did not load: the bars keep their plain look");
    loadedInfo_.theme_loaded = true;
    tryGate();
}

// --- the level movie ---------------------------------------------------------------------------

std::string GameLevelController::serverUrl() const {
    return preferences::Preferences::LEVELS_EXTERNAL_URL + model_->assets.value_or("");
}

void GameLevelController::loadLevelMovie() {
    auto loader = getServiceAs<LoaderManager>("loader");
    if (!loader) return refuse("no loader to fetch the level movie with");
    // A null host is allowed: the stored copy is then passed over and the movie comes from the
    // content server.
    auto* host = currentHost();
    // A stored copy is read through the loader (whose cache answers a second run at once); none
    // stored means the content server straight away, without a failed load to report.
    if (host && host->appStorage().exists(*storagePath_)) {
        const auto weak = std::weak_ptr(shared_from_this());
        loader->load(LoaderManager::SWF_EMBEDDED_RESOURCE,
                     std::string(platform::host::AppStorage::kUrlScheme) + *storagePath_,
                     [weak](const LoaderResult& result, const std::any&) {
                         if (auto self = std::static_pointer_cast<GameLevelController>(weak.lock()))
                             self->levelFromStorage(result);
                     },
                     {.className = model_->className, .cache = true});
        return;
    }
    loadFromServer();
}

// A stored copy that is missing its class or fails the level check does not end the run; the
// server is asked instead, and a good answer from there is written over the same path.
void GameLevelController::levelFromStorage(const LoaderResult& result) {
    if (disposed_ || refusal_ || loadedInfo_.level_loaded) return;
    std::string why;
    if (acceptLevelClass(result.movieClass(), why)) return tryGate();
    platform::host::log::warn(TAG, "the stored copy of " + *model_->assets + " is of no use (" + why +
                                       "): it comes from the content server");
    loadFromServer();
}

void GameLevelController::loadFromServer() {
    if (disposed_ || refusal_) return;
    auto loader = getServiceAs<LoaderManager>("loader");
    if (!loader) return refuse("no loader to fetch the level movie with");
    // Counted before the request, so the first answer already sees 1. `levelFromServer` compares
    // this count with `SERVER_ATTEMPTS`; the attempt to read the stored copy is not part of it.
    ++serverAttempts_;
    const auto weak = std::weak_ptr(shared_from_this());
    loader->load(LoaderManager::SWF_EMBEDDED_RESOURCE, serverUrl(),
                 [weak](const LoaderResult& result, const std::any&) {
                     if (auto self = std::static_pointer_cast<GameLevelController>(weak.lock()))
                         self->levelFromServer(result);
                 },
                 {.className = model_->className, .cache = true});
}

void GameLevelController::levelFromServer(const LoaderResult& result) {
    if (disposed_ || refusal_ || loadedInfo_.level_loaded) return;
    const auto cls = result.movieClass();
    std::string why;
    // The game is started first and the file stored afterwards. The start can end in `dispose`,
    // which drops the model that `serverUrl` reads, hence the test in between.
    if (acceptLevelClass(cls, why)) {
        tryGate();
        if (!disposed_) storeServerCopy();
        return;
    }
    // A class that is there but breaks the rules is no better the second time.
    if (cls || serverAttempts_ >= SERVER_ATTEMPTS)
        return refuse("the level movie " + serverUrl() + " could not be had (" + why + ")");
    platform::host::log::warn(TAG, "the level movie " + serverUrl() + " did not arrive (" + why +
                                       "): asked again");
    if (auto* runtime = bootstrap::Runtime::current()) {
        const auto weak = std::weak_ptr(shared_from_this());
        // The pause goes through the juggler, and the handle is kept so that `refuse` and
        // `dispose` can cancel it. Once the call has fired, the handle is dropped before the new
        // request. Without a runtime there is no juggler and the next request goes out at once,
        // still limited by the attempt count.
        retry_ = runtime->juggler().delayedCall(
            [weak] {
                if (auto self = std::static_pointer_cast<GameLevelController>(weak.lock())) {
                    self->retry_.reset();
                    self->loadFromServer();
                }
            },
            RETRY_SECONDS, *this);
    } else {
        loadFromServer();
    }
}

// The one place where a level class enters the run, whether from storage or from the server. On
// failure it fills `why` for the log and changes nothing else.
bool GameLevelController::acceptLevelClass(const std::shared_ptr<const platform::movie::MovieClass>& cls,
                                           std::string& why) {
    if (!cls) {
        why = "no movie package with the class " + model_->className;
        return false;
    }
    if (auto checked = content::checkLevelMovie(*cls); !checked) {
        why = checked.error();
        return false;
    }
    // Both places are needed: `loadedInfo_` opens the gate and makes later answers return early,
    // while the model's copy is what replays start from.
    loadedInfo_.level_loaded = cls;
    model_->levelClass = cls;
    return true;
}

// Fetches the file a second time as raw bytes, because the loader's answer holds a parsed movie
// and not the file. A failure here is only logged: the level is already running, and the next run
// simply asks the server again.
void GameLevelController::storeServerCopy() {
    auto* host = currentHost();
    if (!host || !storagePath_) return;
    const auto weak = std::weak_ptr(shared_from_this());
    const std::string path = *storagePath_;
    // The plain address: the stored bytes are the server's file itself.
    host->loader().load(
        platform::host::UrlRequest(serverUrl()), platform::events::Owner(*this),
        [weak, path](platform::host::UrlResponse response) {
            const auto self = std::static_pointer_cast<GameLevelController>(weak.lock());
            if (!self || self->disposed_) return;
            // An empty body counts as a failure, so no empty file is left where `loadLevelMovie`
            // would find it and take it for a stored copy.
            if (!response.ok() || response.body.empty()) {
                platform::host::log::warn(TAG, "the level movie was not stored (" + response.errorText + ")");
                return;
            }
            // Looked up again instead of captured, because the runtime may have gone by the time
            // the answer arrives.
            auto* host = currentHost();
            if (!host || !host->appStorage().write(path, response.body))
                platform::host::log::warn(TAG, "the level movie could not be written to " + path);
        });
}

// --- the start ---------------------------------------------------------------------------------

void GameLevelController::tryGate() {
    if (disposed_ || refusal_ || started_) return;
    if (!loadedInfo_.theme_loaded || !loadedInfo_.level_loaded || cinematicOn_) return;
    // Set before `play`, so that an answer arriving while the game is being set up cannot start it
    // twice. It is not cleared again; replays call `play` directly and do not pass the gate.
    started_ = true;
    play(loadedInfo_.level_loaded);
}

// Makes and starts one play. The first call passes the accepted class; replays pass null and use
// the one in the model. The previous game is disposed before the new one is made, so at most one
// game exists at a time.
void GameLevelController::play(const std::shared_ptr<const platform::movie::MovieClass>& levelClass) {
    if (disposed_ || !model_) return;
    const auto keep = shared_from_this();
    if (auto gameState = getServiceAs<services::GameState>("gameState"))
        model_->setTutorial(gameState->getTutorialState());
    if (levelClass) model_->levelClass = levelClass;
    disposeGame();

    ModeStartData data;
    data.chapter = model_->getChapter();
    data.level = model_->getLevel();
    data.difficulty = model_->difficulty;
    data.levelName = model_->levelName.value_or("");
    data.levelScreenshot = model_->levelScreenshot.value_or("");
    data.boosters = model_->selectedBoosters;
    data.tutorialMode = model_->tutorialMode;
    data.tutorialNumber = model_->tutorialNumber;
    data.extraData = model_->extraData;
    // The time-attack flag changes only the name handed to the game; the mode itself is still
    // looked up by the level type. A "puzzle" level with the flag set is thus made by the "puzzle"
    // entry but receives "timeAttack" as its game type.
    data.gametype = model_->timeAttack ? "timeAttack" : model_->type.value_or("");
    data.virtualGoodsRewards = model_->virtualGoodsRewards;
    data.isChallenge = model_->isChallenge;
    data.challengeData = model_->challengeData;

    const auto type = model_->type ? GAMEPLAY_TYPES.find(*model_->type) : GAMEPLAY_TYPES.end();
    if (type == GAMEPLAY_TYPES.end() || !type->second.create)
        return refuse("the level type names no game mode");
    game_ = type->second.create(data);
    if (!game_) return refuse("the game mode could not be made");
    // Counts the games made in this run, so the first play has 1 and a replay 2 or more; the
    // `LEVEL_STARTED` test at the end relies on it.
    ++plays_;
    const auto weak = std::weak_ptr(keep);
    // Both listeners are in place before `start`, so that a request sent during the set-up is not
    // lost. `disposeGame` removes them by the same names, "replay" and "postCinematic", which
    // therefore have to match.
    game_->addEventListener(GamePlayEvent::REPLAY_GAME, *this, "replay", [weak](platform::events::Event&) {
        if (auto self = std::static_pointer_cast<GameLevelController>(weak.lock())) self->replay();
    });
    game_->addEventListener(GamePlayEvent::SHOW_POST_CINEMATIC, *this, "postCinematic",
                            [weak](platform::events::Event&) {
                                if (auto self = std::static_pointer_cast<GameLevelController>(weak.lock()))
                                    self->showPostCinematic();
                            });
    stopLoadingAnimation();
    if (auto display = getServiceAs<services::Display>("display"); display && game_->view)
        display->cleanAndShow(game_->view);
    // `start` can lead to `dispose`, or to another play that replaces `game_`. The local pointer
    // keeps this game alive until it returns, and the comparison stops the checks below from
    // judging a game that is no longer the current one.
    const auto game = game_;
    game->start(model_->levelClass);
    if (disposed_ || game_ != game) return;
    if (!game->unplayableReason.empty())
        return refuse("the level's data cannot be played: " + game->unplayableReason);

    // The set-up registers the level under its namespace; a picture that does not decode leaves
    // nothing there, and the level cannot be played.
    auto assets = getServiceAs<services::AssetsManager>("asset_manager");
    const auto ns = content::LevelMovie::levelNamespace(data.chapter, data.level);
    if (assets && !assets->getResource(content::LevelMovie::key(ns, content::LevelMovie::texture_background))
                       .has_value())
        return refuse("the level movie's assets could not be made");

    // Sent only after the checks above, so a level that turns out unplayable announces nothing.
    // Challenges and replays are left out, as are runs whose options do not charge the first play.
    if (plays_ == 1 && options_.chargesFirstPlay && !model_->isChallenge)
        if (auto bus = getServiceAs<services::EventManager>("event_manager"))
            bus->dispatchEventWith(GamePlayEvent::LEVEL_STARTED, false, levelInfoAndBoosters_);
}

// --- after play --------------------------------------------------------------------------------

void GameLevelController::showPostCinematic() {
    // A second request while a cinematic is on is ignored. On the other paths the game gets
    // exactly one `postCinematicEnd`, either directly below or from `closingEnded`.
    if (disposed_ || !game_ || cinematic_) return;
    const auto keep = shared_from_this();
    // The result of this play is not recorded yet: a first completion still reads no score.
    if (model_->hasPostCinematic() && postCinematic_ && cinematicsDue()) {
        auto movie = std::exchange(postCinematic_, nullptr); // a movie plays once
        cinematic_ = std::make_shared<CinematicController>(
            movie, model_->getChapter(), model_->getLevel(), CinematicController::POST_CINEMATIC_TYPE,
            CinematicController::Options{.cleanBgView = false});
        const auto weak = std::weak_ptr(keep);
        cinematic_->addEventListener(
            CinematicEvent::CINEMATIC_END, *this, "cinematic", [weak](platform::events::Event&) {
                if (auto self = std::static_pointer_cast<GameLevelController>(weak.lock()))
                    self->closingEnded();
            });
        return;
    }
    const auto game = game_;
    game->postCinematicEnd();
}

void GameLevelController::replay() {
    if (disposed_ || !game_) return;
    auto player = getServiceAs<services::Player>("player");
    if (!player) return replayWithEnergy();
    const auto weak = std::weak_ptr(shared_from_this());
    // The answer may come later, after the player has left the level, so it holds the controller
    // weakly and checks it again. Without a player service the replay goes ahead unchecked.
    player->isThereEnoughEnergy([weak](bool enough) {
        const auto self = std::static_pointer_cast<GameLevelController>(weak.lock());
        if (!self || self->disposed_) return;
        if (enough)
            self->replayWithEnergy();
        else
            self->showNoEnergyAlert();
    });
}

void GameLevelController::replayWithEnergy() {
    if (disposed_ || !model_) return;
    const auto keep = shared_from_this();
    // The boosters chosen for the last play do not carry over. The model stays without any unless
    // the player picks new ones in the selection.
    model_->selectedBoosters.clear();
    auto player = getServiceAs<services::Player>("player");
    const auto choosable = player ? boostersSelection::BoostersSelectionController::filterChoosableBoosters(
                                        player->getPlayerBoosters(), acceptedBoosters())
                                  : services::Player::CardList{};
    // With nothing to offer, whether for lack of a player service or of boosters this mode
    // accepts, the pre-play popup is skipped.
    if (choosable.empty()) return replayNow();

    // Boosters the mode takes: the pre-play popup offers them first.
    disposePrePlay();
    prePlay_ = std::make_shared<map::PrePlayView>(levelId());
    const auto weak = std::weak_ptr(keep);
    // Ties one popup event to one follow-up. The view is disposed first, which also removes the
    // other two listeners, so a single popup leads to a single follow-up.
    const auto on = [this, weak](const char* type, void (*then)(GameLevelController&)) {
        prePlay_->addEventListener(type, *this, "replay", [weak, then](platform::events::Event&) {
            const auto self = std::static_pointer_cast<GameLevelController>(weak.lock());
            if (!self || self->disposed_) return;
            self->disposePrePlay();
            then(*self);
        });
    };
    on(map::MapEvent::LOAD_LEVEL, [](GameLevelController& self) { self.replayNow(); });
    on(map::MapEvent::SELECT_BOOSTERS, [](GameLevelController& self) { self.openBoostersSelection(); });
    on(events::ViewEvent::CLOSE_POPUP, [](GameLevelController&) {}); // the results stay; no energy taken
    if (auto popup = getServiceAs<services::Popup>("popup")) {
        popup->close();
        popup->show(prePlay_,
                    {.x = -1, .y = -1, .animate = false, .autoClose = true, .queue = GAMEPLAY_QUEUE});
    }
}

void GameLevelController::replayNow() {
    if (disposed_) return;
    const auto keep = shared_from_this();
    // The energy of the replay is taken as it starts: a pre-play popup or a selection closed
    // without a play costs nothing.
    if (auto bus = getServiceAs<services::EventManager>("event_manager"))
        bus->dispatchEventWith(GamePlayEvent::REPLAY_GAME);
    // The event above runs its listeners at once and one of them may dispose this controller, so
    // the flag is checked again. Null makes `play` take the class already in the model, with no
    // new load.
    if (!disposed_) play(nullptr);
}

const AcceptedBoosters& GameLevelController::acceptedBoosters() const {
    auto gameState = getServiceAs<services::GameState>("gameState");
    // The type in the configuration goes before the one in the level entry, which is used only
    // when no record is found. A record without a "type" gives an empty type and does not fall
    // back.
    const Object* entry = gameState ? gameState->getLevelData(levelId()) : nullptr;
    const std::string type =
        entry && entry->is_object() ? entry->value("type", std::string()) : model_->type.value_or("");
    return acceptedBoostersOf(type);
}

void GameLevelController::disposePrePlay() {
    if (!prePlay_) return;
    const auto view = std::move(prePlay_);
    prePlay_.reset();
    for (const char* type :
         {map::MapEvent::LOAD_LEVEL, map::MapEvent::SELECT_BOOSTERS, events::ViewEvent::CLOSE_POPUP})
        view->removeEventListener(type, *this, "replay");
    view->dispose();
}

void GameLevelController::openBoostersSelection() {
    auto player = getServiceAs<services::Player>("player");
    auto gameState = getServiceAs<services::GameState>("gameState");
    const auto cards = player ? player->getPlayerBoosters() : services::Player::CardList{};
    using boostersSelection::BoostersSelectionController;
    // While the "boosters_1" tutorial is not done, the selection opens in its tutorial form. Both
    // forms take the same arguments and report through the same event, so the code below serves
    // either.
    if (gameState && !gameState->isTutorialDone("boosters_1"))
        selection_ = std::make_shared<boostersSelection::BoostersSelectionTutorialController>(
            cards, acceptedBoosters(), levelId(), GAMEPLAY_QUEUE);
    else
        selection_ = std::make_shared<BoostersSelectionController>(cards, acceptedBoosters(), levelId(),
                                                                   GAMEPLAY_QUEUE);
    const auto weak = std::weak_ptr(shared_from_this());
    selection_->addEventListener(
        boostersSelection::BoostersSelectionEvent::BOOSTERS_SELECTED, *this, "replay",
        [weak](platform::events::Event& e) {
            const auto self = std::static_pointer_cast<GameLevelController>(weak.lock());
            const auto* chosen = e.dataAs<boostersSelection::BoostersSelected>();
            if (!self || self->disposed_ || !chosen) return;
            if (auto popup = self->getServiceAs<services::Popup>("popup")) popup->close();
            // The model is filled before `play`, because `play` copies `selectedBoosters` into the
            // start data. Null cards are skipped, and the rest are copied by value so that they do
            // not depend on the event's data.
            self->model_->selectedBoosters.clear();
            for (const auto& card : chosen->boosters)
                if (card) self->model_->selectedBoosters.push_back(*card);
            const auto selection = std::move(self->selection_);
            self->selection_.reset();
            if (selection)
                selection->removeEventListener(boostersSelection::BoostersSelectionEvent::BOOSTERS_SELECTED,
                                               *self, "replay");
            self->play(nullptr);
        });
}

void GameLevelController::showNoEnergyAlert() {
    auto display = getServiceAs<services::Display>("display");
    auto* stage =
        display && display->getDisplayContainer() ? display->getDisplayContainer()->stage() : nullptr;
    // Without a stage there is nothing to put the alert on, so the request ends here and the
    // results of the last play stay as they are.
    if (!stage) return;
    auto localization = getServiceAs<services::LocalizationService>("localization");
    // An empty translation, or no localization service at all, gives the English text, so the
    // alert is not shown blank.
    const auto text = [&localization](const char* key, const char* fallback) {
        std::string t = localization ? localization->translate(key) : std::string();
        return t.empty() ? std::string(fallback) : t;
    };
    const auto toShop = [weak = std::weak_ptr(shared_from_this())] {
        const auto self = std::static_pointer_cast<GameLevelController>(weak.lock());
        if (!self || self->disposed_) return;
        self->energyAlert_.reset();
        if (auto popup = self->getServiceAs<services::Popup>("popup")) popup->close(1);
        if (auto bus = self->getServiceAs<services::EventManager>("event_manager"))
            bus->dispatchEventWith(
                events::BusEvents::SHOP_SHOW_POPUP, false,
                Object{{"tab", "energyScreen"}, {"animation", true}, {"popupQueue", GAMEPLAY_QUEUE}});
    };
    // Kept in a member so that `dispose` can close an alert that is still open; the button's
    // callback empties the member when the player answers.
    energyAlert_ =
        platform::controls::Alert::show(*stage, text(NO_ENERGY_MESSAGE_KEY, "You don't have enough energy."),
                                        text(NO_ENERGY_TITLE_KEY, "Sorry!"), {{"OK", toShop}}, nullptr,
                                        {.factory = [] { return negativeAlert(); }});
}

// --- the end -----------------------------------------------------------------------------------

void GameLevelController::stopLoadingAnimation() {
    if (!loading_) return;
    const auto loading = std::move(loading_);
    loading_.reset();
    loading->stop();
    loading->dispose();
}

void GameLevelController::refuse(const std::string& reason) {
    if (disposed_ || refusal_) return;
    // Set before anything is torn down: the load callbacks and `tryGate` test it, so none of them
    // can start the game while the parts are being removed. The first reason stays, as later calls
    // return above.
    refusal_ = reason;
    const std::string id = levelId().empty() ? std::string("?") : levelId();
    platform::host::log::error(TAG, "level " + id + " cannot be played: " + reason);
    services::Analytics::sendAnalyticsEvent(services::Analytics::EVENT_TYPE_ERROR,
                                            "Level not playable: " + id + ": " + reason, "warning");
    // A waiting retry would otherwise fetch the movie for a level that has already been given up.
    if (retry_) retry_->cancel();
    retry_.reset();
    stopLoadingAnimation();
    dropCinematic();
    cinematicOn_ = false;
    disposeGame();

    auto display = getServiceAs<services::Display>("display");
    auto* stage =
        display && display->getDisplayContainer() ? display->getDisplayContainer()->stage() : nullptr;
    // Runs from the alert's button, or directly when there is no stage, so a refused level leads
    // to the map either way. The controller does not dispose itself here; it only sends
    // `LOAD_MAP`.
    const auto goToMap = [weak = std::weak_ptr(shared_from_this())] {
        const auto self = std::static_pointer_cast<GameLevelController>(weak.lock());
        if (!self || self->disposed_) return;
        self->refusalAlert_.reset();
        if (auto bus = self->getServiceAs<services::EventManager>("event_manager"))
            bus->dispatchEventWith(events::GameEvent::LOAD_MAP);
    };
    if (!stage) {
        platform::host::log::warn(TAG, "no stage for the alert: back to the map");
        goToMap();
        return;
    }
    auto localization = getServiceAs<services::LocalizationService>("localization");
    const auto text = [&localization](const char* key, const char* fallback) {
        std::string t = localization ? localization->translate(key) : std::string();
        return t.empty() ? std::string(fallback) : t;
    };
    refusalAlert_ = platform::controls::Alert::show(
        *stage, text(REFUSAL_MESSAGE_KEY, "This level cannot be played now. Please try again later."),
        text(REFUSAL_TITLE_KEY, "Sorry!"), {{"OK", goToMap}}, nullptr,
        {.factory = [] { return negativeAlert(); }});
}

void GameLevelController::disposeGame() {
    if (!game_) return;
    const auto game = std::move(game_);
    game_.reset();
    game->removeEventListener(GamePlayEvent::REPLAY_GAME, *this, "replay");
    game->removeEventListener(GamePlayEvent::SHOW_POST_CINEMATIC, *this, "postCinematic");
    game->dispose();
}

void GameLevelController::dispose() {
    if (disposed_) return;
    // Set first, because the steps below can call back into this object and its methods test the
    // flag before they touch anything.
    disposed_ = true;
    // Keeps the object alive to the end of the function, even if a step drops the last outside
    // reference. Locking the weak pointer gives null when no shared pointer owns the object, where
    // `shared_from_this` would throw.
    const auto keep = weak_from_this().lock();
    if (retry_) retry_->cancel();
    retry_.reset();
    stopLoadingAnimation();
    dropCinematic();
    disposePrePlay();
    if (selection_) {
        const auto selection = std::move(selection_);
        selection_.reset();
        selection->removeEventListener(boostersSelection::BoostersSelectionEvent::BOOSTERS_SELECTED, *this,
                                       "replay");
        selection->dispose();
    }
    disposeGame();
    postCinematic_.reset();
    // Each alert is moved out of its member before it is closed, so anything that closing sets off
    // finds the member already empty.
    for (auto* alert : {&refusalAlert_, &energyAlert_})
        if (*alert) {
            const auto shown = std::move(*alert);
            alert->reset();
            shown->close();
        }
    // From here on `levelId` answers an empty string. The model and `loadedInfo_` both hold the
    // level class, so both have to let go of it. The base class comes last, when nothing of this
    // class is left to use.
    model_.reset();
    loadedInfo_ = {};
    Controller::dispose();
}

} // namespace game::core::modules::gameplay
