#pragma once

#include "core/controller/Controller.h"
#include "core/modules/gameplay/GameLevelStateModel.h"
#include "core/modules/gameplay/GameplayTypes.h"
#include "platform/host/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::animation {
class DelayedCall;
}
namespace platform::controls {
class Alert;
}
namespace platform::movie {
class MovieClass;
class TimelineMovie;
} // namespace platform::movie
namespace game::core::services {
class LoaderResult;
}
namespace game::core::modules::loadingAnimation {
class LoadingAnimationManager;
}
namespace game::core::modules::map {
class PrePlayView;
}
namespace game::core::modules::boostersSelection {
class BoostersSelectionController;
}

namespace game::core::modules::gameplay {

class CinematicController;
class GameplayController;

/// One level, from the main flow's hand-over until the next one takes the screen away.
///
/// Made with the "Load level" payload `levelInfoAndBoosters` ({levelData: the level entry,
/// boosters, and for a challenge isChallenge}) and started once with `start()`. It makes the
/// gameplay queue the popup service's active one, asks the theme for the gameplay extension and
/// loads the level movie (the stored copy under the application storage first, else the content
/// server, after which the copy is stored); when both are there it makes the mode controller that
/// `GAMEPLAY_TYPES` names for the level's type, shows its view and starts it with the level class.
/// A replay asked for by the finish state makes a new mode controller with the same class.
///
/// Nobody keeps a reference to a run: it keeps itself from construction until it is disposed,
/// which happens at the next "New Controller In Charge". Every answer that arrives later (loads,
/// downloads, delays, alerts) finds the run disposed and does nothing.
///
/// A level that cannot be played — its id not in the configuration, its type naming no mode, no
/// or an unsafe movie path, a movie that is missing on the content server, is no movie package,
/// lacks its class or breaks the level movie's rules — is refused: the loading animation stops,
/// one analytics error is sent, and an alert tells the player, whose OK sends "Load Map". A
/// refused level never started, so it costs no energy (see `Options::chargesFirstPlay`).
class GameLevelController : public controller::Controller {
public:
    static constexpr char GAMEPLAY_QUEUE[] = "gameplay_queue";
    static constexpr char GAMEPLAY_EXTENSION[] = "gameplay_extension";
    /// Requests of the level movie to the content server before the level is refused.
    static constexpr int SERVER_ATTEMPTS = 3;
    /// Pause between two of them.
    static constexpr double RETRY_SECONDS = 1.0;
    /// Translation keys of the refusal alert.
    static constexpr char REFUSAL_TITLE_KEY[] = "SORRY";
    static constexpr char REFUSAL_MESSAGE_KEY[] = "LEVEL_NOT_AVAILABLE";
    /// Translation keys of the no-energy alert of a replay.
    static constexpr char NO_ENERGY_TITLE_KEY[] = "SORRY";
    static constexpr char NO_ENERGY_MESSAGE_KEY[] = "BUY_BURGER";

    /// Level type to the mode it plays and the boosters that mode accepts; read by the map too.
    /// A type without an entry plays no mode. The game's modes fill it (GameplayTypes.cpp).
    static GameplayTypeTable GAMEPLAY_TYPES;

    /// The `acceptedBoosters` of the mode that `GAMEPLAY_TYPES` names for `type`; an empty table
    /// for a type without an entry.
    [[nodiscard]] static const AcceptedBoosters& acceptedBoostersOf(std::string_view type);

    struct Options {
        /// The first play takes the energy of a level: when it starts, the run sends
        /// `GamePlayEvent::LEVEL_STARTED` on the bus (the player module charges it; never a
        /// challenge). Runs from the map's "Load level" do; the first-level tutorial does not.
        bool chargesFirstPlay = false;
    };

    /// Activates the gameplay popup queue, opts into the hand-over and reads the payload.
    explicit GameLevelController(platform::Object levelInfoAndBoosters, Options options);
    explicit GameLevelController(platform::Object levelInfoAndBoosters);
    ~GameLevelController() override;

    /// Begins the loads; the game may start before it returns (everything already at hand).
    void start();
    /// Frees the mode controller (its listeners first), the loads' answers and the loading
    /// animation, then lets go of the run. A second call does nothing.
    void dispose() override;

    /// The stored copy of a level movie: "data/" + `Preferences::LEVELS_INNER_URL` + `assets`,
    /// normalised. Nothing for a path that is empty, absolute, carries a scheme or a "..".
    [[nodiscard]] static std::optional<std::string> storagePathOf(std::string_view assets);

    [[nodiscard]] const platform::Object& levelInfoAndBoosters() const { return levelInfoAndBoosters_; }
    /// The payload as read; null after `dispose`.
    [[nodiscard]] const std::shared_ptr<GameLevelStateModel>& stateModel() const { return model_; }
    /// The level's id ("00_01"), "" when the entry names none.
    [[nodiscard]] std::string levelId() const;
    /// The current play's mode controller; null before the first play and after `dispose`.
    [[nodiscard]] const std::shared_ptr<GameplayController>& gameController() const { return game_; }
    [[nodiscard]] const std::shared_ptr<loadingAnimation::LoadingAnimationManager>& loadingAnimation() const {
        return loading_;
    }
    [[nodiscard]] bool isDisposed() const { return disposed_; }
    /// True while the opening cinematic runs (or its movie is on its way).
    [[nodiscard]] bool isCinematicOn() const { return cinematicOn_; }
    /// The cinematic on show (opening or closing); null otherwise.
    [[nodiscard]] const std::shared_ptr<CinematicController>& cinematic() const { return cinematic_; }
    /// The closing cinematic's movie once it has arrived.
    [[nodiscard]] const std::shared_ptr<platform::movie::TimelineMovie>& postCinematic() const {
        return postCinematic_;
    }
    /// Set once the level was refused (the reason, for the log and the analytics).
    [[nodiscard]] const std::optional<std::string>& refusal() const { return refusal_; }
    /// The alert that tells the player the level was refused, while it shows.
    [[nodiscard]] const std::shared_ptr<platform::controls::Alert>& refusalAlert() const {
        return refusalAlert_;
    }
    /// The replay's pre-play popup and boosters selection, while they show.
    [[nodiscard]] const std::shared_ptr<map::PrePlayView>& prePlayView() const { return prePlay_; }
    [[nodiscard]] const std::shared_ptr<boostersSelection::BoostersSelectionController>&
    boostersSelection() const {
        return selection_;
    }
    /// How many plays started (first play and replays).
    [[nodiscard]] int plays() const { return plays_; }

protected:
    void newControllerInCharge() override { dispose(); }

private:
    struct LoadedInfo {
        bool theme_loaded = false;
        std::shared_ptr<const platform::movie::MovieClass> level_loaded;
    };

    void themeReady(bool ready);
    /// Loads a cinematic movie from the content server; `done` gets it, or null.
    void loadCinematic(const std::string& path,
                       std::function<void(std::shared_ptr<platform::movie::TimelineMovie>)> done);
    void openingArrived(const std::shared_ptr<platform::movie::TimelineMovie>& movie);
    void openingEnded();
    void closingEnded();
    /// Ends and drops the cinematic on show (its end listener first).
    void dropCinematic();
    /// Whether the level has no recorded score and this is no challenge: its cinematics play.
    [[nodiscard]] bool cinematicsDue() const;
    void loadLevelMovie();
    void loadFromServer();
    void levelFromStorage(const services::LoaderResult& result);
    void levelFromServer(const services::LoaderResult& result);
    /// Takes a class that keeps the level movie's rules; false (with the reason in `why`) else.
    bool acceptLevelClass(const std::shared_ptr<const platform::movie::MovieClass>& cls, std::string& why);
    void storeServerCopy();
    void tryGate();
    void play(const std::shared_ptr<const platform::movie::MovieClass>& levelClass);
    void disposeGame();
    /// The finish state asks for the closing cinematic; without one the results follow at once.
    void showPostCinematic();
    /// Another play: the energy, then the pre-play popup or the boosters selection when the player
    /// owns boosters the mode accepts, else at once.
    void replay();
    void replayWithEnergy();
    /// Charges the replay ("replay_game" on the bus) and plays.
    void replayNow();
    void showNoEnergyAlert();
    void disposePrePlay();
    void openBoostersSelection();
    /// The boosters the level's mode accepts (its type read again from the configuration).
    [[nodiscard]] const AcceptedBoosters& acceptedBoosters() const;
    void stopLoadingAnimation();
    void refuse(const std::string& reason);
    [[nodiscard]] std::string serverUrl() const;

    platform::Object levelInfoAndBoosters_;
    Options options_;
    std::shared_ptr<GameLevelStateModel> model_;
    std::shared_ptr<GameplayController> game_;
    std::shared_ptr<loadingAnimation::LoadingAnimationManager> loading_;
    std::shared_ptr<CinematicController> cinematic_;
    std::shared_ptr<platform::movie::TimelineMovie> postCinematic_;
    std::shared_ptr<platform::animation::DelayedCall> retry_;
    std::shared_ptr<platform::controls::Alert> refusalAlert_;
    std::shared_ptr<platform::controls::Alert> energyAlert_;
    std::shared_ptr<map::PrePlayView> prePlay_;
    std::shared_ptr<boostersSelection::BoostersSelectionController> selection_;
    LoadedInfo loadedInfo_;
    std::optional<std::string> storagePath_;
    std::optional<std::string> refusal_;
    bool cinematicOn_ = false;
    bool started_ = false;
    bool disposed_ = false;
    int serverAttempts_ = 0;
    int plays_ = 0;
};

} // namespace game::core::modules::gameplay
