/*
 * Decides which items differ between the two pictures and tracks which have been found. The calls
 * build on each other: calculateObjectsToFind sets the counts, filterToWindow fills the item list,
 * and initializeDifferences draws from that list within those counts. Later queries and
 * deactivateObject work on the two resulting sets, whose active flags tell what is still to be
 * found.
 */
#include "core/modules/gameplay/sevenDiff/SevenDiffModel.h"

#include "platform/display/TextureAtlas.h"

#include <cmath>
#include <random>
#include <utility>

namespace game::core::modules::gameplay {

namespace {

// The engine is shared, so copies of the returned function continue one sequence instead of each
// repeating it.
std::function<double()> defaultRandom() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); };
}

// Difficulty and type are left out when the item has none, so a reader must test for the keys.
platform::Object itemRecord(const content::LevelItem& item) {
    platform::Object r = {{"name", item.name}, {"x", item.x}, {"y", item.y}};
    if (item.difficulty) r["difficulty"] = *item.difficulty;
    if (!item.type.empty()) r["type"] = item.type;
    return r;
}

} // namespace

SevenDiffModel::SevenDiffModel(std::string chapter, std::string level, platform::Object difficulty,
                               std::string levelName, std::string levelScreenshot,
                               const platform::Object& extraData, const std::string& gameType,
                               bool isChallenge)
    : GameplayModel(std::move(chapter), std::move(level), std::move(levelName), std::move(levelScreenshot),
                    gameType, isChallenge),
      difficulty(std::move(difficulty)), bgXOffset(offsetOf(extraData)), random(defaultRandom()) {}

double SevenDiffModel::offsetOf(const platform::Object& extraData) {
    if (!extraData.is_object() || !extraData.contains("bgXOffset")) return 0;
    const auto& value = extraData["bgXOffset"];
    if (!value.is_number()) return 0;
    const double offset = value.get<double>();
    return std::isfinite(offset) ? offset : 0;
}

void SevenDiffModel::calculateObjectsToFind(double levelScore) {
    if (!difficulty.is_array()) return;
    const platform::Object* chosen = nullptr;
    for (const auto& entry : difficulty) {
        if (!entry.is_object() || !entry.contains("points") || !entry["points"].is_number()) continue;
        // Stops at the first entry out of reach. With points 0, 100 and 300 and a score of 150,
        // the entry with 100 is chosen; its objects [3, 2, 1, 0, 0] would ask for 6 items.
        if (levelScore < entry["points"].get<double>()) break;
        chosen = &entry;
    }
    if (!chosen || !chosen->contains("objects") || !(*chosen)["objects"].is_array()) return;
    objectsDifficulty.assign(CLASSES, 0);
    int total = 0;
    const auto& counts = (*chosen)["objects"];
    for (std::size_t c = 0; c < counts.size() && c < std::size_t(CLASSES); ++c) {
        // A count that is not a whole non-negative number asks for nothing of its class.
        const int n = counts[c].is_number_integer() ? std::max(0, counts[c].get<int>()) : 0;
        objectsDifficulty[c] = n;
        total += n;
    }
    numObjectsToFind = total;
}

void SevenDiffModel::filterToWindow(const std::vector<content::LevelItem>& items,
                                    const platform::display::TextureAtlas& atlas) {
    objects.clear();
    for (const auto& item : items) {
        const auto entry = atlas.getEntry(item.name);
        if (!entry) continue;
        using T = content::LevelItemType;
        bool valid = item.type != T::SPECIAL_PLOT && item.type != T::SPECIAL && item.type != T::ANIMATION;
        const double width = entry->frame ? entry->frame->width : entry->region.width;
        // Only the horizontal extent counts. With an offset of 100 the window ends at 664.5, so an
        // item at x 600 and 80 wide is left out.
        if (item.x < bgXOffset || item.x + width > bgXOffset + WINDOW_WIDTH) valid = false;
        // Must follow the other tests, since it overrides them for scenery.
        if (item.type == T::NOTOUCH) valid = true;
        if (valid) objects.push_back(item);
    }
}

bool SevenDiffModel::inEitherSet(const std::string& name) const {
    return differences[0].contains(name) || differences[1].contains(name);
}

// Tries random items until one is untouched by earlier draws and its class has quota left; an item
// without difficulty uses no quota. A difficulty must lie between 0 and CLASSES - 1, as it indexes
// the array. The result points into objects and lasts only while that list is unchanged.
const content::LevelItem* SevenDiffModel::draw(std::array<int, CLASSES>& quotas) {
    if (objects.empty()) return nullptr;
    const double last = double(objects.size() - 1);
    for (int attempt = 0; attempt < MAX_DRAW_ATTEMPTS; ++attempt) {
        const double r = random ? random() : 0;
        // Rounding gives the first and last item half the chance of the others: with 5 items,
        // index 0 needs r below 0.125, while index 1 takes 0.125 to 0.375.
        const auto index = std::size_t(std::clamp(std::lround(r * last), 0L, long(objects.size() - 1)));
        const auto& item = objects[index];
        if (item.type == content::LevelItemType::NOTOUCH || inEitherSet(item.name)) continue;
        if (item.difficulty) {
            auto& quota = quotas[std::size_t(*item.difficulty)];
            if (quota == 0) continue;
            --quota;
        }
        return &item;
    }
    return nullptr;
}

void SevenDiffModel::initializeDifferences() {
    differences = {platform::Object::object(), platform::Object::object()};
    std::array<int, CLASSES> quotas{};
    for (std::size_t c = 0; c < objectsDifficulty.size() && c < quotas.size(); ++c)
        quotas[c] = objectsDifficulty[c];
    for (int k = 0; k < numObjectsToFind; ++k) {
        const auto* item = draw(quotas);
        if (!item) {
            // Lowered so that hasCompleted can still be reached. If 5 are wanted and the fourth
            // draw fails, 3 remain: two in set 0 and one in set 1.
            numObjectsToFind = k;
            break;
        }
        auto record = itemRecord(*item);
        record["active"] = true;
        differences[std::size_t(k % 2)][item->name] = std::move(record);
    }
}

bool SevenDiffModel::isDifference(const platform::Object& candidate) const {
    if (!candidate.is_object() || !candidate.contains("name") || !candidate["name"].is_string() ||
        !candidate.contains("background") || !candidate["background"].is_number_integer())
        return false;
    const int background = candidate["background"].get<int>();
    if (background != 0 && background != 1) return false;
    return differences[std::size_t((background + 1) % 2)].contains(candidate["name"].get<std::string>());
}

bool SevenDiffModel::isActiveDifference(const platform::Object& candidate) const {
    // Runs first because the reads below rely on the fields and the key being present.
    if (!isDifference(candidate)) return false;
    const auto& set = differences[std::size_t((candidate["background"].get<int>() + 1) % 2)];
    const auto& record = set[candidate["name"].get<std::string>()];
    return record.value("active", false);
}

void SevenDiffModel::deactivateObject(const std::string& name, int background) {
    if (background != 0 && background != 1) return;
    auto& set = differences[background == 0 ? 1 : 0];
    // The test keeps an unknown name from being added as a new record. The found count is not
    // touched here; incObjectsFound raises it.
    if (set.contains(name)) set[name]["active"] = false;
}

// The number returned is a set index, not a picture: an item of set 0 is drawn in picture 1, so
// deactivateObject needs background 1 for it.
std::optional<std::pair<std::string, int>> SevenDiffModel::firstActiveDifference() const {
    for (int s = 0; s < 2; ++s)
        for (const auto& [name, record] : differences[std::size_t(s)].items())
            if (record.value("active", false)) return std::pair{name, s};
    return std::nullopt;
}

platform::Object SevenDiffModel::objectsRecord() const {
    auto list = platform::Object::array();
    for (const auto& item : objects)
        list.push_back(itemRecord(item));
    return list;
}

// Holds copies, so items found later do not show in a record already handed out.
platform::Object SevenDiffModel::differencesRecord() const {
    return platform::Object::array({differences[0], differences[1]});
}

} // namespace game::core::modules::gameplay
