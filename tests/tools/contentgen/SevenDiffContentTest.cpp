// The seven-differences levels' scenes: every difference the configuration can ask for lies
// wholly in the window, where a tap reaches it, apart from every other.
#include "tools/contentgen/Generator.h"
#include "tools/contentgen/SevenDiffArt.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

// Searches every chapter's plan for the id and gives back the matching level, or null for an id no
// chapter has. The test asserts on the pointer before it reads anything through it.
const contentgen::LevelPlan* level(const std::string& id) {
    for (const auto& chapter : contentgen::chapterPlans())
        for (const auto& l : chapter.levels)
            if (l.id == id) return &l;
    return nullptr;
}

TEST(SevenDiffContentTest, TheWindowHoldsWhatEveryDifficultyEntryAsksFor) {
    for (const auto& [id, className] : std::vector<std::pair<std::string, std::string>>{
             {"00_04", "LevelData_DIFF_MESA"}, {"01_04", "LevelData_DIFF_CALLE"}}) {
        SCOPED_TRACE(id);
        const auto* l = level(id);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->type, "7Diff");
        ASSERT_TRUE(l->movie);
        EXPECT_EQ(l->movie->className, className) << "its own movie, apart from the hidden-object scenes";
        ASSERT_EQ(l->extraData["bgXOffset"], contentgen::sevendiff::WINDOW_LEFT);
        const double left = contentgen::sevendiff::WINDOW_LEFT;
        const double right = left + contentgen::sevendiff::WINDOW_WIDTH;

        std::array<int, 5> perClass{};
        std::vector<const contentgen::ItemPlan*> inWindow;
        std::set<std::string> names;
        // Set once at least one piece of scenery starts left of the window's right edge and ends
        // beyond it. With a right edge at 700, an item at x 650 of size 80 would count, one
        // starting at 700 would not.
        bool sceneryPastTheEdge = false;
        for (const auto& item : l->movie->items) {
            // The insert fails on a repeated name. It runs before the filters below, so scenery
            // and items outside the window need unique names too.
            EXPECT_TRUE(names.insert(item.name).second) << "a repeated name: " << item.name;
            if (item.type == "notouch") {
                sceneryPastTheEdge = sceneryPastTheEdge || (item.x < right && item.x + item.size > right);
                continue;
            }
            // An item that crosses a side edge or lies beyond it is left out of the counts; one
            // that exactly touches an edge still counts as inside.
            if (item.x < left || item.x + item.size > right) continue;
            // The difficulty is optional and is dereferenced below as the index into perClass, so
            // an item without one has to end the test here.
            ASSERT_TRUE(item.difficulty) << item.name;
            EXPECT_GE(item.y, contentgen::sevendiff::PLAY_TOP) << item.name << " under the top bar";
            EXPECT_LE(item.y + item.size, contentgen::sevendiff::PLAY_BOTTOM)
                << item.name << " under the bottom bar";
            ++perClass[std::size_t(*item.difficulty)];
            inWindow.push_back(&item);
        }
        EXPECT_TRUE(sceneryPastTheEdge) << "scenery drawn clipped at the window's edge";
        for (std::size_t i = 0; i < inWindow.size(); ++i)
            for (std::size_t k = i + 1; k < inWindow.size(); ++k) {
                const auto &a = *inWindow[i], &b = *inWindow[k];
                // Each item is a square of side size, and two overlap only if their ranges cross
                // on both axes. The comparisons are strict, so a at x 10 of size 20 may touch b at
                // x 30.
                EXPECT_FALSE(a.x < b.x + b.size && b.x < a.x + a.size && a.y < b.y + b.size &&
                             b.y < a.y + a.size)
                    << a.name << " over " << b.name;
            }
        // The first movie plays every entry with class 0 only (as many as an entry's total asks for,
        // at most 10 here); the street has what each entry asks of every class.
        for (const auto& entry : l->difficulty) {
            const auto& counts = entry["objects"];
            if (id == "00_04") {
                // An entry asking for 14 needs 10 items of class 0 here, one asking for 6 needs 6.
                // The continue then skips the per-class check.
                EXPECT_GE(perClass[0], std::min(10, counts[0].get<int>())) << entry.dump();
                continue;
            }
            for (std::size_t c = 0; c < 5; ++c)
                EXPECT_GE(perClass[c], counts[c].get<int>()) << entry.dump() << " class " << c;
        }
    }
}

} // namespace
