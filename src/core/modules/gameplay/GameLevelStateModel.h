#pragma once

#include "core/services/backend/Card.h"
#include "platform/host/Object.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::movie {
class MovieClass;
}

namespace game::core::modules::gameplay {

/// What a level run takes from its "Load level" payload `levelInfoAndBoosters` ({levelData: the
/// level entry of the configuration, boosters, and for a challenge isChallenge}). Each field is
/// read on its own: a missing, empty or mistyped field stays unset (or takes its default), it
/// never stops the others.
class GameLevelStateModel {
public:
    /// The class a level movie defines when its entry names none.
    static constexpr char DEFAULT_CLASS_NAME[] = "LevelData";

    explicit GameLevelStateModel(const platform::Object& levelInfoAndBoosters);

    std::optional<int> chapter;
    std::optional<int> level;
    std::optional<std::string> levelName;
    /// Content-server paths of the opening and the closing cinematic movies.
    std::optional<std::string> cinematic;
    std::optional<std::string> postCinematic;
    /// The level movie's path under the content base.
    std::optional<std::string> assets;
    /// "ho", "7Diff", "hstars", "puzzle".
    std::optional<std::string> type;
    /// The entry's difficulty (null when it has none).
    platform::Object difficulty;
    std::optional<std::string> levelScreenshot;
    bool timeAttack = false;
    bool isChallenge = false;
    /// The challenge record (null outside a challenge).
    platform::Object challengeData;
    platform::Object extraData = platform::Object::object();
    /// Whole-star count to a good's short code (null when the entry has none).
    platform::Object virtualGoodsRewards;
    std::string className = DEFAULT_CLASS_NAME;
    /// The boosters chosen before the play, in slot order.
    std::vector<services::Card> selectedBoosters;
    bool tutorialMode = false;
    int tutorialNumber = 0;
    /// The level movie's class once it has arrived.
    std::shared_ptr<const platform::movie::MovieClass> levelClass;

    /// Two-digit texts: "00", "07"; from 10 on as written ("10"); "" while unset.
    [[nodiscard]] std::string getChapter() const;
    [[nodiscard]] std::string getLevel() const;
    /// chapter "_" level ("00_01"); "" unless both are set.
    [[nodiscard]] std::string levelId() const;
    [[nodiscard]] bool hasCinematic() const { return cinematic && !cinematic->empty(); }
    [[nodiscard]] bool hasPostCinematic() const { return postCinematic && !postCinematic->empty(); }

    /// The tutorial of the next play, from the tutorials done (id to true): the first of
    /// "game_play_1", "game_play_2" and (only with a booster chosen) "game_play_3" not done.
    /// None due leaves `tutorialNumber` as it was.
    void setTutorial(const std::map<std::string, bool>& tutorialState);

    /// A booster of the payload: a card record (its "shortCode" at least) or a bare short code.
    /// Null for anything else.
    [[nodiscard]] static std::optional<services::Card> boosterOf(const platform::Object& entry);
};

} // namespace game::core::modules::gameplay
