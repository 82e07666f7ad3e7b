#pragma once

#include "core/controller/Controller.h"
#include "core/modules/gameState/GameStateModel.h"
#include "platform/host/Object.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::core::services {
class Backend;
}

namespace game::core::modules::gameState {

/// The game progress: the chapters and levels of the configuration document and how far the
/// player has come through them. Start-up makes it once and hands it to the "gameState" service;
/// it lives for the whole run.
///
/// The progress lives on the backend. This controller keeps a working copy: scores, tutorials,
/// special objects and shared levels are added as they happen and each change is reported to the
/// backend ("FINISH_TUTORIAL", "SHARED_LEVEL", "SPECIAL_OBJ_FOUND", no reply read); at every
/// "backend_user_logged" the backend's game-state record replaces the copy, member by member.
///
/// Listens to, from its constructor: the backend's "backend_user_logged" and
/// "backend_variables_received", and on the bus "Earned Points", "Tutorial Finish" and
/// "Special ObjectFound". The constructor also starts loading the configuration document
/// (`CONFIGURATION_URL`, a text, not cached); until it has arrived every chapter and level
/// lookup finds nothing.
///
/// Bad input keeps the state as it was, with an error logged: a configuration document that is
/// not a chapter list of the expected form (an unknown level type, a level id that does not
/// follow its chapter and position, a missing difficulty or unlock rule) is refused whole; a
/// game-state member of the wrong form leaves that map unchanged; a score for a level the
/// configuration does not list, or a score that is not a finite number of at least 0, is not
/// added. Frame thread only.
class GameStateController : public controller::Controller {
public:
    static constexpr char CONFIGURATION_URL[] = "../global/conf/configuration.json";
    /// The class a level run takes from the level movie when the level names none.
    static constexpr char DEFAULT_LEVEL_CLASS[] = "LevelData";
    /// The level types and the game mode each names.
    static constexpr std::array<const char*, 4> LEVEL_TYPES = {"ho", "7Diff", "puzzle", "hstars"};
    /// The accumulated scores at which a level's stars are whole, in order.
    static constexpr std::array<double, 5> STAR_THRESHOLDS = {200000, 850000, 2000000, 3500000, 5800000};

    GameStateController();

    /// The progress record.
    [[nodiscard]] GameStateModel& model() { return model_; }
    [[nodiscard]] const GameStateModel& model() const { return model_; }

    /// Takes the text of the configuration document (the loader's answer): stores its chapters
    /// and answers true, or logs why it refuses the document and answers false, keeping the
    /// chapters as they were.
    bool readConfiguration(const std::string& text);
    /// Why `chapters` is not a configuration document's chapter list, or none when it is one.
    [[nodiscard]] static std::optional<std::string> configurationProblem(const platform::Object& chapters);

    /// Fractional stars, 0 to 5, of an accumulated score (see `getLevelStars`).
    [[nodiscard]] static double starsForScore(double score);
    /// The class to take from the level's movie: its "className", or `DEFAULT_LEVEL_CLASS` when
    /// it names none.
    [[nodiscard]] static std::string levelClassName(const platform::Object& level);

    /// The level's accumulated score; 0 when it has none.
    [[nodiscard]] double getLevelScore(const std::string& levelId) const;
    /// The stars of the level's score plus `extraPoints`: one per threshold passed, plus the
    /// fraction of the way to the next, at most 5. Callers take the whole part for whole stars.
    [[nodiscard]] double getLevelStars(const std::string& levelId, double extraPoints = 0) const;
    /// The sum of the whole stars of the chapter's levels; 0 for a chapter the document lacks.
    [[nodiscard]] int getChapterStars(const std::string& chapterId) const;
    /// Each chapter's stars, in document order.
    [[nodiscard]] std::vector<int> getChaptersStars() const;
    /// The sum of the whole stars of every scored level, listed in the configuration or not.
    [[nodiscard]] int calculateGlobalStars() const;
    /// How many levels of the chapter, counted from its first, are playable: 0 for a chapter
    /// the document lacks, or while the previous chapter's last level has no score; otherwise up
    /// to the first level whose predecessor has never been scored or whose minimum stars the
    /// global stars do not reach.
    [[nodiscard]] int getChapterLastAllowedLevel(const std::string& chapterId) const;

    /// The chapter list itself (the document's own objects: what callers write on them stays).
    [[nodiscard]] platform::Object& getAllChaptersData() { return model_.chapters; }
    /// The first chapter with that id, or null.
    [[nodiscard]] platform::Object* getChapterData(const std::string& id);
    [[nodiscard]] const platform::Object* getChapterData(const std::string& id) const;
    /// The level record of that level id (its chapter is the part before the first "_"), or null.
    [[nodiscard]] platform::Object* getLevelData(const std::string& id);
    [[nodiscard]] const platform::Object* getLevelData(const std::string& id) const;

    [[nodiscard]] bool isTutorialDone(const std::string& id) const;
    /// Marks the tutorial done and reports it; an empty id does nothing.
    void setTutorialDone(const std::string& id);
    [[nodiscard]] bool isSpecialObjectFound(const std::string& id) const;
    /// Marks the special object found and reports it; an empty id does nothing.
    void setSpecialObjectFound(const std::string& id);
    /// True while the level has not been shared.
    [[nodiscard]] bool isLevelShareable(const std::string& id) const { return !model_.isLevelShared(id); }
    /// Marks the level shared and reports it; an empty id does nothing.
    void setSharedLevel(const std::string& id);
    /// Adds a finished level's score to its accumulated score (the local copy; the backend keeps
    /// its own total). False, with an error logged, for a level the configuration does not list
    /// or a score that is not a finite number of at least 0.
    bool addLevelScore(const std::string& levelId, double score);

    /// Replaces the progress from an account-details record (see the class comment).
    void takeAccount(const platform::Object& account);
    /// Stores the server variables of a game-variables reply, each only when present and not 0.
    void takeVariables(const platform::Object& reply);

private:
    void onEarnedPoints(const platform::Object& data);
    [[nodiscard]] std::shared_ptr<services::Backend> backend() const;

    GameStateModel model_;
};

} // namespace game::core::modules::gameState
