#pragma once

#include "content/LevelMovie.h"
#include "core/modules/gameplay/genericGameplay/GameplayModel.h"
#include "platform/host/Object.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::display {
class TextureAtlas;
}

namespace game::core::modules::gameplay {

/// The data of one seven-differences play: the difficulty entry chosen from the level score, the
/// scene's items inside the window, and the two difference sets.
///
/// Set 0 holds the items the left picture (0) lacks, drawn only in the right one; set 1 the items
/// the right picture (1) lacks. Each set is a JSON object keyed by item name (in the order the
/// items were picked) whose value is the item's record with `active` (true until found). A name is
/// in at most one set; `numObjectsToFind` is the number of records in both.
class SevenDiffModel : public GameplayModel {
public:
    /// The width of one picture: half the view's 1129.
    static constexpr double WINDOW_WIDTH = 564.5;
    /// Attempts of one draw before the picking gives up.
    static constexpr int MAX_DRAW_ATTEMPTS = 999;
    /// Difficulty classes of an entry's `objects`.
    static constexpr int CLASSES = 5;

    /// Base fields from the arguments; `difficulty` is the level entry's list, `extraData` gives
    /// `bgXOffset` (0 when absent or not a number).
    SevenDiffModel(std::string chapter, std::string level, platform::Object difficulty, std::string levelName,
                   std::string levelScreenshot, const platform::Object& extraData,
                   const std::string& gameType = {}, bool isChallenge = false);

    /// The window's left edge of a level entry's extraData: its numeric, finite `bgXOffset`, else 0.
    [[nodiscard]] static double offsetOf(const platform::Object& extraData);

    /// Chooses the last `difficulty` entry whose `points` the score reaches (the list ascends);
    /// `objectsDifficulty` and `numObjectsToFind` follow from it. No entry reached (or a list
    /// without usable entries) chooses nothing and leaves both as they are.
    void calculateObjectsToFind(double levelScore);
    /// Keeps the items of `items` that take part: those with a picture in `atlas` whose picture
    /// lies wholly in the window, of a type other than "specialPlot", "special" and "animation";
    /// a "notouch" item stays wherever it lies (it is scenery, drawn clipped). Order is kept.
    void filterToWindow(const std::vector<content::LevelItem>& items,
                        const platform::display::TextureAtlas& atlas);
    /// Picks `numObjectsToFind` differences from `objects` into the two sets, alternating
    /// (first, third... into set 0). A draw that fails lowers `numObjectsToFind` to the differences
    /// placed so far.
    void initializeDifferences();

    /// Whether the candidate {name, background} names an item of the set the other picture lacks
    /// (set (background + 1) mod 2), found or not.
    [[nodiscard]] bool isDifference(const platform::Object& candidate) const;
    /// Whether that item is a difference not found yet.
    [[nodiscard]] bool isActiveDifference(const platform::Object& candidate) const;
    /// Marks found the record of `name` in the set of the other picture (background 0: set 1).
    void deactivateObject(const std::string& name, int background);
    void incObjectsFound() { ++numObjectsFound; }
    [[nodiscard]] bool hasCompleted() const override { return numObjectsFound == numObjectsToFind; }

    /// The first record still active, in set 0 then set 1: {name, set index}; none when all are found.
    [[nodiscard]] std::optional<std::pair<std::string, int>> firstActiveDifference() const;

    /// The scene items as records for the render data (name, x, y, difficulty, type).
    [[nodiscard]] platform::Object objectsRecord() const;
    /// Both sets as a JSON array of two objects.
    [[nodiscard]] platform::Object differencesRecord() const;

    /// The level entry's difficulty list.
    platform::Object difficulty;
    /// The chosen entry's five counts; empty while none was chosen.
    std::vector<int> objectsDifficulty;
    int numObjectsToFind = 0;
    int numObjectsFound = 0;
    /// The items after the window filter.
    std::vector<content::LevelItem> objects;
    /// The two sets (see the class comment).
    std::array<platform::Object, 2> differences{platform::Object::object(), platform::Object::object()};
    /// Left edge of the window in scene pixels.
    double bgXOffset = 0;
    /// Uniform in [0, 1): the picking's random source (tests replace it).
    std::function<double()> random;

private:
    [[nodiscard]] bool inEitherSet(const std::string& name) const;
    [[nodiscard]] const content::LevelItem* draw(std::array<int, CLASSES>& quotas);
};

} // namespace game::core::modules::gameplay
