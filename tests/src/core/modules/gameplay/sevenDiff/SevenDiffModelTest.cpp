// The seven-differences model: the difficulty entry, the window filter, the picking of the two
// difference sets and the find rules.
#include "core/modules/gameplay/sevenDiff/SevenDiffModel.h"
#include "content/LevelMovie.h"
#include "platform/display/TextureAtlas.h"
#include "tests/support/SevenDiffTestLevel.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace gameplay = game::core::modules::gameplay;
using gameplay::SevenDiffModel;
using platform::Object;
using test_support::sevendiff::difficulty;
using test_support::sevendiff::picks;

// The configuration's list of the seven-differences levels.
Object sharedSteps() {
    // Each pair is a score threshold and the quotas for classes 0 to 4, listed by rising score.
    // The total to find is the sum of the quotas: the last entry gives 4 + 4 + 4 + 2 + 1 = 15.
    return difficulty({{0, {6, 0, 0, 0, 0}},
                       {6000, {8, 0, 0, 0, 0}},
                       {200000, {8, 2, 0, 0, 0}},
                       {400000, {6, 4, 0, 0, 0}},
                       {3500000, {4, 4, 4, 2, 1}}});
}

// Fixed names with two variable inputs: the difficulty list and the extra data, whose bgXOffset of
// 200 sets the left edge of the window in the filter test.
SevenDiffModel model(Object list = sharedSteps(), const Object& extraData = {{"bgXOffset", 200}}) {
    return {"00", "04", std::move(list), "Spot", "shot.jpg", extraData, "7Diff"};
}

// An item is class 0 unless told otherwise; std::nullopt as difficulty makes it scenery, which has
// no class and cannot be a difference. The height is always 300 because these tests vary the
// horizontal position alone.
game::content::LevelItem item(const std::string& name, double x, std::optional<int> difficulty = 0,
                              std::string type = {}) {
    game::content::LevelItem i;
    i.name = name;
    i.x = x;
    i.y = 300;
    i.difficulty = difficulty;
    i.type = std::move(type);
    return i;
}

TEST(SevenDiffModelTest, TheLastEntryTheScoreReachesChoosesTheCounts) {
    struct Case {
        double score;
        int toFind;
        std::vector<int> counts;
    };
    // The scores sit on both sides of a threshold: 5999 still gets the first entry's 6, while 6000
    // already gets 8. A score far past the last threshold stays on the last entry.
    for (const auto& c : std::vector<Case>{{0, 6, {6, 0, 0, 0, 0}},
                                           {5999, 6, {6, 0, 0, 0, 0}},
                                           {6000, 8, {8, 0, 0, 0, 0}}, // exactly the entry's points
                                           {200000, 10, {8, 2, 0, 0, 0}},
                                           {9e9, 15, {4, 4, 4, 2, 1}}}) {
        auto m = model();
        m.calculateObjectsToFind(c.score);
        EXPECT_EQ(m.numObjectsToFind, c.toFind) << c.score;
        EXPECT_EQ(m.objectsDifficulty, c.counts) << c.score;
    }
    // A list that starts above the score, or no list, chooses nothing.
    auto above = model(difficulty({{100, {3}}}));
    // Score 0 lies below the single threshold of 100, so no entry is reached and the counts stay
    // empty instead of falling back to the first entry.
    above.calculateObjectsToFind(0);
    EXPECT_EQ(above.numObjectsToFind, 0);
    EXPECT_TRUE(above.objectsDifficulty.empty());
    auto none = model(Object());
    none.calculateObjectsToFind(1000);
    EXPECT_EQ(none.numObjectsToFind, 0);
}

TEST(SevenDiffModelTest, TheWindowOffsetComesFromTheExtraDataOrIsZero) {
    EXPECT_EQ(model(sharedSteps(), {{"bgXOffset", 200}}).bgXOffset, 200);
    EXPECT_EQ(model(sharedSteps(), Object::object()).bgXOffset, 0);
    EXPECT_EQ(model(sharedSteps(), Object()).bgXOffset, 0);
    // A number written as text is not converted: "200" gives 0, the same as a missing key or null
    // extra data.
    EXPECT_EQ(model(sharedSteps(), {{"bgXOffset", "200"}}).bgXOffset, 0);
}

TEST(SevenDiffModelTest, TheWindowKeepsWholeTouchableItemsAndAllScenery) {
    platform::display::TextureAtlas atlas(nullptr);
    // Regions are 50 wide, which the filter needs to find an item's right edge. "bird" and
    // "noPicture" are left out of the atlas on purpose, so they have no size to test.
    for (const char* name : {"inside", "edgeLeft", "edgeRight", "pastRight", "beforeLeft", "special", "plot",
                             "decor", "decorOutside"})
        atlas.addRegion(name, {0, 0, 50, 50});
    auto m = model();
    // With the offset at 200, a left edge at 200 is in and 199.5 is out. On the right, 714.5 + 50
    // = 764.5 still fits and 715 + 50 = 765 does not. "decorOutside" reaches 740 + 50 = 790 and is
    // kept all the same, because scenery is not held to the edges.
    m.filterToWindow({item("inside", 400), item("edgeLeft", 200), item("edgeRight", 714.5),
                      item("pastRight", 715), item("beforeLeft", 199.5), item("special", 400, 0, "special"),
                      item("plot", 400, 0, "specialPlot"), item("bird", 400, std::nullopt, "animation"),
                      item("noPicture", 400), item("decor", 400, std::nullopt, "notouch"),
                      item("decorOutside", 740, std::nullopt, "notouch")},
                     atlas);
    std::vector<std::string> kept;
    for (const auto& i : m.objects)
        kept.push_back(i.name);
    // The comparison is of whole lists, so it also checks that the kept items stay in the order
    // they were given.
    EXPECT_EQ(kept, (std::vector<std::string>{"inside", "edgeLeft", "edgeRight", "decor", "decorOutside"}));
}

TEST(SevenDiffModelTest, DifferencesAlternateBetweenThePicturesWithinTheQuotas) {
    auto m = model(difficulty({{0, {3, 1, 0, 0, 0}}}));
    m.calculateObjectsToFind(0);
    m.objects = {item("a", 300, 0),
                 item("b", 300, 1),
                 item("c", 300, 0),
                 item("d", 300, 0),
                 item("n", 300, std::nullopt, "notouch"),
                 item("e", 300, 1)};
    // Tries: a; a again (in a set); n (scenery); b (class 1); e (class 1, quota used up); c; d.
    m.random = picks({0, 0, 4, 1, 5, 2, 3}, 6);
    // Accepted picks go left, right, left, right: a, b, c, d. Rejected tries must not advance the
    // alternation; if the repeated "a" did, b would land in the left picture.
    m.initializeDifferences();
    ASSERT_EQ(m.numObjectsToFind, 4);
    // Comparing the dumped text fixes the record's exact form: coordinates are stored as
    // floating-point numbers, and a new difference starts with active set to true.
    EXPECT_EQ(
        m.differences[0].dump(),
        Object({{"a", {{"name", "a"}, {"x", 300.0}, {"y", 300.0}, {"difficulty", 0}, {"active", true}}},
                {"c", {{"name", "c"}, {"x", 300.0}, {"y", 300.0}, {"difficulty", 0}, {"active", true}}}})
            .dump());
    std::vector<std::string> right;
    for (const auto& [name, record] : m.differences[1].items())
        right.push_back(name);
    EXPECT_EQ(right, (std::vector<std::string>{"b", "d"}));
}

TEST(SevenDiffModelTest, WhenTheDrawsRunOutThePlayHasTheDifferencesPlacedSoFar) {
    // The first movie's window holds only class-0 items: an entry that asks for two of class 1
    // plays with its eight of class 0.
    auto m = model();
    // This score asks for 8 of class 0 and 2 of class 1, but the nine items below are all class 0.
    // The ninth exceeds its quota and the class 1 quota cannot be filled, so picking has to give
    // up by itself.
    m.calculateObjectsToFind(200000);
    ASSERT_EQ(m.numObjectsToFind, 10);
    for (int i = 0; i < 9; ++i)
        m.objects.push_back(item("i" + std::to_string(i), 300, 0));
    m.initializeDifferences();
    // The target drops from 10 to the 8 really placed; otherwise hasCompleted() could not become
    // true. Alternation splits them four and four.
    EXPECT_EQ(m.numObjectsToFind, 8);
    EXPECT_EQ(m.differences[0].size() + m.differences[1].size(), 8u);
    EXPECT_EQ(m.differences[0].size(), 4u);
    // Nothing to pick from at all.
    auto empty = model();
    // The entry promises 6, but objects is empty, so initializeDifferences() has to end without a
    // draw and bring the target down to 0.
    empty.calculateObjectsToFind(0);
    empty.initializeDifferences();
    EXPECT_EQ(empty.numObjectsToFind, 0);
}

TEST(SevenDiffModelTest, ACandidateIsADifferenceOfTheOtherPictureUntilFound) {
    auto m = model(difficulty({{0, {2}}}));
    m.calculateObjectsToFind(0);
    m.objects = {item("left", 300), item("right", 400), item("both", 500)};
    m.random = picks({0, 1}, 3);
    m.initializeDifferences(); // "left" missing from the left picture, "right" from the right one
    // A candidate names an item and the picture it was touched in: 0 is left, 1 is right. An item
    // missing from one picture is visible in the other, so it counts when touched there.
    const auto c = [](const char* name, int background) {
        return Object{{"name", name}, {"background", background}};
    };
    EXPECT_TRUE(m.isDifference(c("left", 1))) << "shown on the right";
    EXPECT_TRUE(m.isDifference(c("right", 0)));
    EXPECT_FALSE(m.isDifference(c("left", 0)));
    EXPECT_FALSE(m.isDifference(c("both", 0)));
    EXPECT_FALSE(m.isDifference(c("both", 1)));
    // Malformed candidates are answered with false, not an error: an unknown picture number, a
    // missing name, or a value that is not an object.
    EXPECT_FALSE(m.isDifference(Object{{"name", "left"}, {"background", 7}}));
    EXPECT_FALSE(m.isDifference(Object{{"background", 1}}));
    EXPECT_FALSE(m.isDifference(Object("left")));

    ASSERT_TRUE(m.firstActiveDifference());
    // The pair holds the name and the picture the item is missing from, so "left" comes with 0
    // even though the player touches it in picture 1.
    EXPECT_EQ(*m.firstActiveDifference(), (std::pair<std::string, int>{"left", 0}));
    // The second argument is the picture touched, as in a candidate, not the set that holds the
    // record. Deactivating and counting are separate steps, and a find needs both.
    m.deactivateObject("left", 1);
    m.incObjectsFound();
    // A found record stays in its set with active cleared. That lets a second touch on a found
    // difference be told apart from a touch on an ordinary item.
    EXPECT_TRUE(m.isDifference(c("left", 1)));
    EXPECT_FALSE(m.isActiveDifference(c("left", 1))) << "found once";
    EXPECT_EQ(*m.firstActiveDifference(), (std::pair<std::string, int>{"right", 1}));
    EXPECT_FALSE(m.hasCompleted());
    m.deactivateObject("right", 0);
    m.incObjectsFound();
    EXPECT_TRUE(m.hasCompleted());
    EXPECT_FALSE(m.firstActiveDifference());
}

} // namespace
