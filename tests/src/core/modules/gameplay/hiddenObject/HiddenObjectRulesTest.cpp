// The hidden-object mode's rules without a screen: the difficulty entry, the labels refill, the
// small-phone rule, the choice of targets (the one-time story objects, the collectables, a
// challenge, a difficulty that asks for more than the scene has), the items translation and the
// revealer's fitting.

#include "core/modules/gameplay/hiddenObject/HiddenObjectController.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectModel.h"
#include "core/modules/gameplay/hiddenObject/SmallPhone.h"
#include "core/modules/gameplay/hiddenObject/states/HiddenObjectSetUpState.h"
#include "core/modules/gameplay/hiddenObject/subviews/HiddenObjectBottomSubview.h"
#include "platform/display/TextureAtlas.h"
#include "platform/host/ImageDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

namespace gameplay = game::core::modules::gameplay;
using gameplay::HiddenObjectModel;
using gameplay::HiddenObjectSetUpState;
using platform::Object;

// Level 00_02's difficulty list.
Object difficulty0002() {
    // Position in "objects" is the difficulty class, the value is how many targets of that class
    // to ask for. The thresholds rise from entry to entry, and the entry for 850000 asks for 6 + 4
    // + 2 = 12 targets over classes 0 to 2.
    return Object::parse(R"([{"points":0,"objects":[6,0,0,0,0]},{"points":6000,"objects":[8,0,0,0,0]},
        {"points":200000,"objects":[8,2,0,0,0]},{"points":400000,"objects":[6,4,0,0,0]},
        {"points":850000,"objects":[6,4,2,0,0]},{"points":1500000,"objects":[5,4,4,0,0]},
        {"points":2000000,"objects":[6,4,4,1,0]},{"points":3500000,"objects":[4,4,4,2,1]}])");
}

// Each call builds a fresh model, so the counts, labels and targets one case sets cannot leak into
// the next.
HiddenObjectModel model(const Object& difficulty = difficulty0002(), bool challenge = false) {
    return HiddenObjectModel("00", "02", difficulty, "Town hall", "", "ho", challenge);
}

// An item record: name, difficulty (-1 for none), type.
gameplay::HiddenObjectItem item(const std::string& name, int difficulty, const std::string& type = {}) {
    gameplay::HiddenObjectItem o;
    o.item.name = name;
    // A negative argument leaves the optional empty, which is not the same as class 0. The target
    // tests read it back with value_or(-1) to tell the two apart.
    if (difficulty >= 0) o.item.difficulty = difficulty;
    o.item.type = type;
    return o;
}

// A fraction source that walks the list in order, again and again (every index is drawn).
std::function<double()> cycling(std::size_t n) {
    // The position sits behind a shared pointer so that copies of the function go on from the same
    // place. The added half keeps a value in the middle of its slot: for n = 4 the draws are
    // 0.125, 0.375, 0.625, 0.875, then 0.125 again, so scaling by 4 and cutting gives 0, 1, 2, 3
    // with no rounding trouble at the edges.
    auto at = std::make_shared<std::size_t>(0);
    return [at, n] { return (double((*at)++ % n) + 0.5) / double(n); };
}

TEST(HiddenObjectDifficulty, TheLastEntryTheScoreReachesGivesTheTargets) {
    // 5999 and 6000 stand on either side of a threshold, and a score equal to it already counts as
    // reached. The total is the sum of the classes, such as 4 + 4 + 4 + 2 + 1 = 15, and a score
    // beyond the last threshold keeps the last entry.
    const struct {
        double score;
        int toFind;
        std::array<int, 5> counts;
    } cases[] = {
        {0, 6, {6, 0, 0, 0, 0}},        {5999, 6, {6, 0, 0, 0, 0}},
        {6000, 8, {8, 0, 0, 0, 0}},     {400000, 10, {6, 4, 0, 0, 0}},
        {3500000, 15, {4, 4, 4, 2, 1}}, {HiddenObjectSetUpState::MAX_LEVEL_SCORE, 15, {4, 4, 4, 2, 1}},
    };
    for (const auto& c : cases) {
        auto m = model();
        m.calculateObjectsToFind(c.score);
        EXPECT_EQ(m.getNumObjectsToFind(), c.toFind) << c.score;
        EXPECT_EQ(m.objectsDifficulty, c.counts) << c.score;
    }
}

TEST(HiddenObjectDifficulty, AListAboveTheScoreOrBrokenEntriesAskForNothingOrArePassedOver) {
    // The single entry needs 100 points, so a score of 0 reaches no entry and the count stays at
    // zero.
    auto above = model(Object::parse(R"([{"points":100,"objects":[3]}])"));
    above.calculateObjectsToFind(0);
    EXPECT_EQ(above.getNumObjectsToFind(), 0);
    // A score of 50 reaches both entries, so the second would win if its "objects" were a list.
    // The count of 2 shows that the search keeps the last usable entry.
    auto broken = model(Object::parse(R"([{"points":0,"objects":[2]},{"points":10,"objects":"many"}])"));
    broken.calculateObjectsToFind(50);
    EXPECT_EQ(broken.getNumObjectsToFind(), 2) << "the broken entry is passed over";
    auto none = model(Object());
    none.calculateObjectsToFind(0);
    EXPECT_EQ(none.getNumObjectsToFind(), 0);
}

TEST(HiddenObjectLabels, AFreedLabelTakesTheNextTargetWhileEnoughRemain) {
    auto m = model();
    m.setNumObjectsToFind(10);
    m.setNumLabels(6);
    std::vector<bool> refills;
    // The find is counted before the question is asked. With 10 targets and 6 labels, 4 finds
    // leave 6 targets, just enough to fill the labels; a fifth leaves 5, so one label has nothing
    // to show.
    for (int found = 1; found <= 10; ++found) {
        m.incObjectsFound();
        refills.push_back(m.hasMoreLabelsToShow());
    }
    // After the 4th find the 10th target still goes on a label; from the 5th the label is hidden.
    EXPECT_EQ(refills, (std::vector<bool>{true, true, true, true, false, false, false, false, false, false}));
    EXPECT_TRUE(m.hasCompleted());

    m.setNumObjectsToFind(4);
    // The number of labels is capped by the number of targets, so the targets are set first:
    // asking for 6 labels with 4 targets gives 4.
    m.setNumLabels(6);
    EXPECT_EQ(m.getNumLabels(), 4) << "never more labels than targets";
}

TEST(HiddenObjectLabels, TheNextActiveTargetFollowsTheTargetOrder) {
    auto m = model();
    m.objects = {item("a", 0), item("b", 0), item("c", 0)};
    // The values are indexes into objects, in target order: 2, 0, 1 reads as c, a, b. The expected
    // names below follow this order and not the order of the scene's list.
    m.randomObjects = {2, 0, 1};
    for (auto& o : m.objects)
        o.active = true;
    EXPECT_EQ(m.getNextActiveObject()->item.name, "c");
    m.deactivateObject("c");
    m.deactivateObject("a");
    EXPECT_EQ(m.getNextActiveObject()->item.name, "b");
    m.deactivateObject("b");
    EXPECT_EQ(m.getNextActiveObject(), nullptr) << "every labelled target found";
    EXPECT_EQ(m.getObjectByName("nothing"), nullptr);
}

TEST(HiddenObjectSmallPhone, TheDiagonalBelowFiveInchesAndNoIpadMakeASmallPhone) {
    // The first diagonal is about 979.65 pixels: over 200 dpi it is 4.898 inches, over 196 it is
    // 4.998. The value is rounded to two decimals before it is compared with five, so the second
    // is no longer small. A zero-sized screen would come out at 0 inches, yet it must not count as
    // a small phone.
    const struct {
        const char* os;
        double w, h, dpi;
        bool small;
    } cases[] = {
        {"Android 13", 480, 854, 200, true},    // 4.90 inches
        {"Android 13", 480, 854, 196, false},   // 4.998 rounds to 5.00
        {"iPhone OS 16", 640, 1136, 326, true}, // 4.00 inches
        {"iPad OS 16", 640, 1136, 326, false},  // an iPad of any size
        {"Linux 6.1", 1920, 1080, 72, false},   // a desktop screen
        {"Linux 6.1", 0, 0, 96, false},         // a screen that says nothing of itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(gameplay::SmallPhone::isSmallPhone(c.os, c.w, c.h, c.dpi), c.small) << c.os << " " << c.dpi;
    EXPECT_DOUBLE_EQ(gameplay::SmallPhone::screenInches(480, 854, 200), 4.90);
}

TEST(HiddenObjectTargets, ADifficultyAskingForMoreThanTheSceneHasTakesWhatExists) {
    // The time-attack street: four items of each class; its first entry asks for 50 of class 0.
    auto m = model();
    // i / 4 is a whole-number division, so o0 to o3 get class 0 and o16 to o19 get class 4.
    for (int i = 0; i < 20; ++i)
        m.objects.push_back(item("o" + std::to_string(i), i / 4));
    // These two have no difficulty and types of their own. They make the list 22 long, while the
    // widest request below still yields 20.
    m.objects.push_back(item("bird", -1, "animation"));
    m.objects.push_back(item("cup", -1, "notouch"));
    // The arguments after the model are the counts for each class, their total, the player's stars
    // and the source of draws. The choice has to end once class 0 runs out, even though 46 of the
    // 50 wanted targets are still open.
    const auto chosen =
        HiddenObjectSetUpState::chooseTargets(m, {50, 0, 0, 0, 0}, 50, 0, cycling(m.objects.size()));
    ASSERT_EQ(chosen.size(), 4u);
    for (const auto at : chosen)
        EXPECT_EQ(m.objects[at].item.difficulty.value_or(-1), 0);
    EXPECT_EQ(std::set<std::size_t>(chosen.begin(), chosen.end()).size(), 4u) << "no target twice";

    // 250 at the top entry: every drawable item of the classes the stars reach, once.
    const auto all =
        HiddenObjectSetUpState::chooseTargets(m, {50, 50, 50, 50, 50}, 250, 4, cycling(m.objects.size()));
    EXPECT_EQ(all.size(), 20u);
}

TEST(HiddenObjectTargets, OneTimeStoryObjectsComeFirstWhenTheStarsReachThem) {
    // The plot object is of class 3, so 2.6 stars miss it and 3.0 reach it. Once used it stays
    // out, and a challenge leaves it out even at 4 stars.
    const struct {
        double stars;
        bool used;
        bool challenge;
        bool first;
    } cases[] = {{2.6, false, false, false},
                 {3.0, false, false, true},
                 {3.0, true, false, false},
                 {4, false, true, false}};
    for (const auto& c : cases) {
        auto m = model(difficulty0002(), c.challenge);
        m.objects = {item("a", 0), item("b", 0), item("c", 0), item("plot", 3, "specialPlot"),
                     item("coin", 0, "special")};
        if (!c.challenge) {
            m.specialObjects[m.specialObjectId("plot")] = {3, c.used, false};
            m.specialObjects[m.specialObjectId("coin")] = {4, false, false};
        }
        // The total stays at 3 in each case: when the plot object is taken first, two ordinary
        // items fill the rest. The coin is of class 0 and so within reach of the stars, which
        // means its type is what keeps it out.
        const auto chosen = HiddenObjectSetUpState::chooseTargets(m, {3, 0, 0, 0, 0}, 3, c.stars, cycling(5));
        ASSERT_FALSE(chosen.empty());
        EXPECT_EQ(chosen.front() == 3, c.first) << c.stars << " used " << c.used;
        EXPECT_EQ(chosen.size(), 3u);
        EXPECT_EQ(std::count(chosen.begin(), chosen.end(), 4u), 0) << "a collectable is never a target";
        EXPECT_EQ(std::count(chosen.begin(), chosen.end(), 3u), c.first ? 1 : 0);
    }
}

TEST(HiddenObjectTargets, ItemsTheSceneDoesNotDrawAreNeverChosen) {
    // Classes with counts above the stars: the scene draws no item above the stars, so none of
    // them may become a target the player could never find.
    auto m = model();
    m.objects = {item("easy", 0), item("hard", 2), item("harder", 3)};
    // With 1.5 stars, classes 2 and 3 are out of reach, so one target comes back for the three
    // asked. The shortfall is not made up from elsewhere.
    const auto chosen = HiddenObjectSetUpState::chooseTargets(m, {1, 0, 1, 1, 0}, 3, 1.5, cycling(3));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(m.objects[chosen[0]].item.name, "easy");
}

TEST(HiddenObjectTargets, AnItemWithoutAHitAreaIsNeverATarget) {
    // Two 2 x 2 pictures side by side; the mask has "solid" inside (green 0), "ghost" all outside.
    auto atlas = std::make_shared<platform::display::TextureAtlas>(nullptr);
    // The regions are given in atlas pixels, and the mask below uses the same coordinates: "solid"
    // covers columns 0 and 1, "ghost" columns 2 and 3.
    atlas->addRegion("solid", {0, 0, 2, 2});
    atlas->addRegion("ghost", {2, 0, 2, 2});
    auto mask = std::make_shared<platform::host::Bitmap>();
    mask->width = 4;
    mask->height = 2;
    mask->pixels.assign(std::size_t{32}, 255); // 4 x 2 pixels of 4 bytes
    // Offset 1 in a pixel's four bytes is green. For x = 1, y = 1 the index is (1 * 4 + 1) * 4 + 1
    // = 21. Columns 2 and 3 keep 255, so "ghost" has no pixel that can be hit.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            mask->pixels[(std::size_t(y) * 4 + std::size_t(x)) * 4 + 1] = 0;
    auto m = model();
    m.objects = {item("ghost", 0), item("solid", 0)};
    // The marking has to come before the choice, which passes over items that are not findable.
    HiddenObjectSetUpState::markUnfindable(m, atlas, mask);
    EXPECT_FALSE(m.objects[0].findable);
    EXPECT_TRUE(m.objects[1].findable);
    const auto chosen = HiddenObjectSetUpState::chooseTargets(m, {2, 0, 0, 0, 0}, 2, 0, cycling(2));
    EXPECT_EQ(chosen, (std::vector<std::size_t>{1})) << "the level asks for what can be found";
}

TEST(HiddenObjectTargets, TheTutorialTakesTheFirstFourTutorialItemsInListOrder) {
    auto m = model();
    m.objects = {item("a", 0),
                 item("t1", 0, "tutorial"),
                 item("t2", 0, "tutorial"),
                 item("b", 0),
                 item("t3", 0, "tutorial"),
                 item("t4", 0, "tutorial"),
                 item("t5", 0, "tutorial")};
    // The result holds positions in the objects list, so the plain items at 0 and 3 leave gaps.
    // The fifth tutorial item, at 6, is beyond the limit of four.
    EXPECT_EQ(HiddenObjectSetUpState::generateTutorialObjectsVector(m, 4),
              (std::vector<std::size_t>{1, 2, 4, 5}));
    EXPECT_EQ(HiddenObjectSetUpState::generateTutorialObjectsVector(m, 9).size(), 5u);
}

TEST(HiddenObjectTranslation, ItemsTakeTheirLocaleOrEnglishNames) {
    auto m = model();
    m.objects = {item("cup", 0), item("key", 0)};
    // The message is a key into the same locale table as the names, looked up apart from the
    // item's own name.
    m.objects[1].item.message = "key_message";
    const auto doc = Object::parse(R"({"en_EN":{"cup":"Cup","key":"Key","key_message":"Found it"},
                                       "es_ES":{"cup":"Taza"}})");
    // English stands in for a locale that is absent as a whole, not for a single missing name.
    // es_ES exists but lacks "key", so that label stays empty; fr_FR is absent, so the English
    // table is used.
    ASSERT_TRUE(HiddenObjectSetUpState::applyTranslation(m, doc, "es_ES"));
    EXPECT_EQ(m.objects[0].label, "Taza");
    EXPECT_EQ(m.objects[1].label, "") << "no name in the locale: the label falls back to the item's name";
    ASSERT_TRUE(HiddenObjectSetUpState::applyTranslation(m, doc, "fr_FR"));
    EXPECT_EQ(m.objects[1].label, "Key");
    EXPECT_EQ(m.objects[1].messageTranslated, "Found it");
    // With neither the asked locale nor en_EN there is nothing to apply, and a document that is a
    // list is refused the same way.
    EXPECT_FALSE(HiddenObjectSetUpState::applyTranslation(m, Object::parse(R"({"de_DE":{}})"), "es_ES"));
    EXPECT_FALSE(HiddenObjectSetUpState::applyTranslation(m, Object::parse("[1,2]"), "es_ES"));
}

TEST(HiddenObjectRevealer, PicturesAreFittedIntoTheWindow) {
    using B = gameplay::HiddenObjectBottomSubview;
    // The longer side becomes 150 and the other follows in proportion, so small pictures grow: 50
    // x 25 is scaled by 3. The sides come out whole: 100 x 301 would give a width of 49.83 and
    // yields 50.
    const struct {
        double w, h;
        double rw, rh;
    } cases[] = {{50, 25, 150, 75},
                 {25, 50, 75, 150},
                 {300, 100, 150, 50},
                 {100, 301, 50, 150},
                 {200, 199.9, 150, 150}};
    for (const auto& c : cases) {
        const auto r = B::getResizeDimensions(c.w, c.h, 150);
        EXPECT_DOUBLE_EQ(r.width, c.rw) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(r.height, c.rh) << c.w << "x" << c.h;
    }
}

TEST(HiddenObjectBoosters, TheModeTakesItsTwentyFourCards) {
    // The exact size is checked as well as two names, so adding or dropping a card in the
    // controller's set needs a change here too.
    const auto& accepted = gameplay::HiddenObjectController::acceptedBoosters;
    EXPECT_EQ(accepted.size(), 24u);
    EXPECT_TRUE(accepted.count("BOOSTER_HOVERGLOW_5_1"));
    EXPECT_FALSE(accepted.count("BOOSTER_ANTIPENALTY_20_1"));
}

} // namespace
