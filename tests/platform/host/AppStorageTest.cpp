/*
 * Runs AppStorage on a temporary folder to check that relative paths are kept below its root, that
 * writes create the folders they need and that reads return the same bytes. It also checks how a
 * path is taken out of an app-storage URL.
 */
#include "platform/host/AppStorage.h"
#include "platform/host/Log.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;
using namespace platform::host;
using test_support::TempFolder;

TEST(AppStorage, ConfinesEveryPathUnderItsRoot) {
    TempFolder dir;
    // The folder "store" does not exist yet, so its absence at the end proves that a refused write
    // creates nothing, not even the root.
    AppStorage storage(dir / "store");
    platform::host::log::Capture logs;
    // Refused are absolute paths, climbs above the root and paths that end on the root itself:
    // "a/.." goes one level down and one up, which leaves no file to name.
    const std::vector<std::string> refused = {
        "", "/etc/passwd", "../outside.txt", "data/../../outside.txt", "data/../..", ".", "a/..", "./../x",
    };
    for (const auto& path : refused) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(storage.resolve(path));
        EXPECT_FALSE(storage.write(path, std::string_view("x")));
        EXPECT_FALSE(storage.exists(path));
        EXPECT_FALSE(storage.read(path));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "outside.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "store")); // nothing written at all

    // ".." that stays inside is fine and lands where the words say.
    ASSERT_TRUE(storage.write("data/levels/../music/bg_loop.mp3", std::string_view("ID3")));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "store/data/music/bg_loop.mp3"));
}

TEST(AppStorage, WriteCreatesFoldersAndReadsBack) {
    TempFolder dir;
    AppStorage storage(dir.path());
    // Zero and values above 127 would be lost or changed if the content were handled as text.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 250, 255};
    EXPECT_FALSE(storage.exists("data/levels/01/01/level.qmm"));
    ASSERT_TRUE(storage.write("data/levels/01/01/level.qmm", bytes));
    EXPECT_TRUE(storage.exists("data/levels/01/01/level.qmm"));
    EXPECT_FALSE(storage.exists("data/levels/01/01")); // a folder is not a file
    EXPECT_EQ(storage.read("data/levels/01/01/level.qmm"), bytes);
    EXPECT_EQ(AppStorage::pathOfUrl("app-storage:data/x.bin"), "data/x.bin");
    // Without the scheme prefix there is no path to return, so the result is empty.
    EXPECT_FALSE(AppStorage::pathOfUrl("data/x.bin"));
}
