#pragma once

#include "content/LevelMovie.h"
#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "platform/host/Object.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game::core::modules::gameplay {

/// One record of the level's items list with what a play adds to it.
struct HiddenObjectItem {
    content::LevelItem item;
    /// True while the target sits on a label and can be found.
    bool active = false;
    /// The item's translated name; empty until the items translation arrives.
    std::string label;
    /// The translated text of the item's `message`; empty when it has none.
    std::string messageTranslated;
    /// False for an item whose picture has no pixel inside the hit mask: no tap could find it,
    /// so it is never offered as a target.
    bool findable = true;
};

/// A "special" or "specialPlot" item of the level, by its special-object id.
struct HiddenObjectSpecial {
    /// Its place in the model's `objects`.
    std::size_t index = 0;
    /// Found in an earlier play (the progress state says so).
    bool used = false;
    /// Found in this play.
    bool justFound = false;
};

/// The data of one hidden-object play: the level's items, the targets in the order they are
/// offered, the finds, the difficulty entry reached and the special objects.
class HiddenObjectModel : public GameplayModel {
public:
    static constexpr char SPECIAL_ONE_TIME[] = "specialPlot";
    static constexpr char SPECIAL[] = "special";
    static constexpr char ANIMATION[] = "animation";
    /// The difficulty classes of an entry.
    static constexpr std::size_t CLASSES = 5;

    /// The base fields; keeps the level entry's `difficulty` list ({points, objects} records).
    HiddenObjectModel(std::string chapter, std::string level, platform::Object difficulty,
                      std::string levelName, std::string levelScreenshot, const std::string& gameType = {},
                      bool isChallenge = false);

    /// The special-object id of an item: chapter "_" level "_" name.
    [[nodiscard]] std::string specialObjectId(const std::string& name) const;

    /// Picks the last entry, in list order, whose `points` the score reaches (the walk stops at the
    /// first entry above it) and sets `objectsDifficulty` and the number to find (the sum of its
    /// counts). An entry whose `objects` is not a list of numbers is passed over (logged); with no
    /// entry reached the number to find is 0.
    void calculateObjectsToFind(double levelScore);
    void setNumObjectsToFind(int n) { numToFind_ = n; }
    [[nodiscard]] int getNumObjectsToFind() const { return numToFind_; }
    /// The label count is `n`, never more than the number to find.
    void setNumLabels(int n);
    [[nodiscard]] int getNumLabels() const { return numLabels_; }
    void incObjectsFound() { ++numObjectsFound; }
    [[nodiscard]] bool hasCompleted() const override { return numObjectsFound == numToFind_; }
    /// True while a freed label takes the next target: to find minus found is at least the label count.
    [[nodiscard]] bool hasMoreLabelsToShow() const { return numToFind_ - numObjectsFound >= numLabels_; }
    /// The first target with that name is no longer active.
    void deactivateObject(const std::string& name);
    /// The first active target in target order, or null.
    [[nodiscard]] HiddenObjectItem* getNextActiveObject();
    /// The first record of `objects` with that name, or null.
    [[nodiscard]] HiddenObjectItem* getObjectByName(const std::string& name);
    /// The target at `position` of the target order, or null.
    [[nodiscard]] HiddenObjectItem* target(std::size_t position);

    /// The level's items, as the list has them.
    std::vector<HiddenObjectItem> objects;
    /// The targets, as places in `objects`, in the order they are offered.
    std::vector<std::size_t> randomObjects;
    int numObjectsFound = 0;
    /// The counts of the difficulty entry reached, per class.
    std::array<int, CLASSES> objectsDifficulty{};
    /// Special-object id to the special item; stays empty in a challenge.
    std::map<std::string, HiddenObjectSpecial> specialObjects;

private:
    platform::Object difficulty_;
    int numToFind_ = 0;
    int numLabels_ = 0;
};

} // namespace game::core::modules::gameplay
