/*
 * Holds the state of one play: the difficulty entry a score reaches, the number to find, the label
 * count and the active flags of the targets. `randomObjects` stores places in `objects`, so target
 * lookups go through both lists and check each place against the size of `objects`. The number to
 * find has to be set before `setNumLabels`, which caps its argument against it.
 */
#include "core/modules/gameplay/hiddenObject/HiddenObjectModel.h"

#include "platform/host/Log.h"

#include <algorithm>
#include <utility>

namespace game::core::modules::gameplay {

HiddenObjectModel::HiddenObjectModel(std::string chapter, std::string level, platform::Object difficulty,
                                     std::string levelName, std::string levelScreenshot,
                                     const std::string& gameType, bool isChallenge)
    : GameplayModel(std::move(chapter), std::move(level), std::move(levelName), std::move(levelScreenshot),
                    gameType, isChallenge),
      difficulty_(std::move(difficulty)) {}

std::string HiddenObjectModel::specialObjectId(const std::string& name) const {
    return chapter + "_" + level + "_" + name;
}

void HiddenObjectModel::calculateObjectsToFind(double levelScore) {
    objectsDifficulty = {};
    std::optional<std::array<int, CLASSES>> reached;
    if (difficulty_.is_array())
        for (const auto& entry : difficulty_) {
            const double points = entry.is_object() && entry.contains("points") && entry["points"].is_number()
                                      ? entry["points"].get<double>()
                                      : 0;
            // The walk ends here, so the list has to be in ascending order of `points`; an entry
            // without a numeric `points` counts as 0. With entries at 0, 100 and 300 and a score
            // of 150, the second replaces the first and the third stops the walk.
            if (points > levelScore) break;
            const auto& counts =
                entry.is_object() && entry.contains("objects") ? entry["objects"] : platform::Object();
            // `taken` has room for `CLASSES` counts, so a longer list must not get past this
            // check. An empty list does pass, and gives an entry reached with nothing to find.
            if (!counts.is_array() || counts.size() > CLASSES ||
                !std::all_of(counts.begin(), counts.end(), [](const auto& v) { return v.is_number(); })) {
                platform::host::log::warn("hiddenObject",
                                          "a difficulty entry without its counts is passed over");
                continue;
            }
            std::array<int, CLASSES> taken{};
            // Classes missing from a short list stay 0 and negative counts become 0: {3, -1, 2}
            // gives 3, 0, 2, 0, 0, so 5 to find.
            for (std::size_t i = 0; i < counts.size(); ++i)
                taken[i] = std::max(0, counts[i].template get<int>());
            reached = taken;
        }
    if (!reached) {
        numToFind_ = 0;
        return;
    }
    objectsDifficulty = *reached;
    numToFind_ = 0;
    for (const int count : objectsDifficulty)
        numToFind_ += count;
}

void HiddenObjectModel::setNumLabels(int n) {
    // With 4 to find, asking for 6 labels gives 4; a negative `n` gives 0. The cap is not applied
    // again if the number to find changes later.
    numLabels_ = std::max(0, std::min(n, numToFind_));
}

void HiddenObjectModel::deactivateObject(const std::string& name) {
    // Targets already inactive are skipped, so when two targets share a name, each call takes the
    // next one that is still active.
    for (const auto at : randomObjects)
        if (at < objects.size() && objects[at].item.name == name && objects[at].active) {
            objects[at].active = false;
            return;
        }
}

HiddenObjectItem* HiddenObjectModel::getNextActiveObject() {
    for (const auto at : randomObjects)
        if (at < objects.size() && objects[at].active) return &objects[at];
    return nullptr;
}

HiddenObjectItem* HiddenObjectModel::getObjectByName(const std::string& name) {
    for (auto& o : objects)
        if (o.item.name == name) return &o;
    return nullptr;
}

// The pointer leads into the `objects` vector, so it must not be kept across a change that adds or
// removes items.
HiddenObjectItem* HiddenObjectModel::target(std::size_t position) {
    if (position >= randomObjects.size() || randomObjects[position] >= objects.size()) return nullptr;
    return &objects[randomObjects[position]];
}

} // namespace game::core::modules::gameplay
