/*
 * Chooses the item record that hides the star and keeps the time of the find. `chooseCoverObject`
 * works on `objects`, which must be filled first, and filters both its random draws and its
 * fallback through `canCover`.
 */
#include "core/modules/gameplay/hiddenStars/HiddenStarsModel.h"

#include "content/LevelMovie.h"
#include "core/bootstrap/Runtime.h"
#include "platform/host/Host.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game::core::modules::gameplay {

HiddenStarsModel::HiddenStarsModel(std::string chapter, std::string level, std::string levelName,
                                   std::string levelScreenshot, const std::string& gameType, bool isChallenge)
    : GameplayModel(std::move(chapter), std::move(level), std::move(levelName), std::move(levelScreenshot),
                    gameType, isChallenge),
      random([] {
          // Looked up on each draw, not once at construction; with no runtime each draw is 0 and
          // so lands on index 0.
          const auto* runtime = bootstrap::Runtime::current();
          return runtime ? runtime->host().random().next() : 0.0;
      }) {}

bool HiddenStarsModel::canCover(const platform::Object& item, double stars) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) return false;
    const std::string type =
        item.contains("type") && item["type"].is_string() ? item["type"].get<std::string>() : std::string();
    if (type == content::LevelItemType::NOTOUCH || type == content::LevelItemType::ANIMATION) return false;
    const auto difficulty = item.find("difficulty");
    // Equality passes: on a level of 2 stars a difficulty of 2 can cover and 2.5 cannot.
    return difficulty == item.end() || !difficulty->is_number() || difficulty->get<double>() <= stars;
}

bool HiddenStarsModel::chooseCoverObject(double stars) {
    // Cleared first, so a failed choice does not leave the cover of an earlier call.
    coverObject = nullptr;
    if (!objects.is_array()) return false;
    // Found before drawing: it proves that a draw can succeed, and it is the fallback when none
    // does.
    const auto first = std::find_if(objects.begin(), objects.end(),
                                    [stars](const platform::Object& item) { return canCover(item, stars); });
    if (first == objects.end()) return false;
    const double last = double(objects.size() - 1);
    for (int draw = 0; draw < MAX_COVER_DRAWS; ++draw) {
        const double r = std::clamp(random ? random() : 0.0, 0.0, 1.0);
        // With 4 items `last` is 3: r = 0.1 gives 0.3 and index 0, r = 0.5 gives 1.5 and index 2,
        // r = 0.9 gives 2.7 and index 3.
        const auto index = std::size_t(std::lround(r * last));
        if (index < objects.size() && canCover(objects[index], stars)) {
            coverObject = objects[index];
            return true;
        }
    }
    coverObject = *first;
    return true;
}

std::string HiddenStarsModel::coverName() const {
    return coverObject.is_object() ? coverObject.value("name", std::string()) : std::string();
}

void HiddenStarsModel::setTimeStarFound() {
    starFoundTime = std::max(0.0, getTime()) + accumulatedTime;
    starFound = true;
}

} // namespace game::core::modules::gameplay
