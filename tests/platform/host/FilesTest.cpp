/*
 * Checks that writeAtomically either puts the complete new content in place or leaves the folder
 * as it was. Both tests list the files afterwards, so a forgotten temporary file shows up as an
 * extra entry.
 */
#include "platform/host/Files.h"
#include "platform/host/Log.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::host;
using test_support::TempFolder;
using test_support::writeRaw;

namespace {

// Lists regular files at any depth, relative to the folder. Sorted because directory iteration has
// no fixed order.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) names.push_back(std::filesystem::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(Files, AtomicWriteLeavesOnlyTheFinalFile) {
    TempFolder dir;
    // Neither parent folder exists yet, so the first write has to create them; the second replaces
    // an existing file.
    const auto target = dir / "nested/deeper/file.json";
    ASSERT_TRUE(files::writeAtomically(target, std::string_view("first")));
    ASSERT_TRUE(files::writeAtomically(target, std::string_view("second, longer")));
    EXPECT_EQ(files::readText(target), "second, longer");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"nested/deeper/file.json"});
}

TEST(Files, FailedWriteKeepsTheOldStateAndNoTemporaryFile) {
    TempFolder dir;
    // The target is a folder that is not empty: the final rename must fail.
    const auto target = dir / "occupied";
    // Having a file inside makes the target a folder that a rename cannot replace.
    writeRaw(target / "inside.txt", "keep");
    platform::host::log::Capture logs;
    EXPECT_FALSE(files::writeAtomically(target, std::string_view("new content")));
    EXPECT_GE(logs.count(platform::host::log::Level::Error), 1u);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"occupied/inside.txt"});
    EXPECT_EQ(files::readText(target / "inside.txt"), "keep");
}
