
#include "platform/movie/ZipArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace platform::movie;

TEST(ZipArchive, EntryPathSafety) {
    for (const char* good : {"a", "img/a.png", "a/b/c.json", "Símbolo 30.png"})
        EXPECT_TRUE(isSafeEntryPath(good)) << good;
    for (const char* bad : {"", "/a", "../a", "a/../b", "a//b", "a/", "./a", "a\\b", "C:/a", "a\nb"})
        EXPECT_FALSE(isSafeEntryPath(bad)) << bad;
}

TEST(ZipArchive, ReadsWhatItsWriterWritesAndCountsOnlyFiles) {
    // Paths with bytes beyond ASCII (UTF-8, as the writer flags them) read back as written.
    ZipWriter z;
    for (const char* path : {"Símbolo 30.png", "ñandú/año.json", "日本/絵.png", "dir9"})
        EXPECT_TRUE(z.add(path, std::string_view(std::strcmp(path, "dir9") == 0 ? "" : path)));
    auto bytes = z.finish();
    // The local and the central name of "dir9" become "dir/": an empty directory entry.
    const std::string_view from = "dir9";
    for (auto it = bytes.begin();
         (it = std::search(it, bytes.end(), from.begin(), from.end())) != bytes.end();)
        it[3] = '/';
    ZipLimits limits;
    limits.maxEntries = 3; // three files: the directory does not count
    auto archive = ZipArchive::fromMemory(bytes, limits);
    ASSERT_TRUE(archive.ok()) << archive.error();
    for (const char* path : {"Símbolo 30.png", "ñandú/año.json", "日本/絵.png"}) {
        const auto* entry = archive->find(path);
        ASSERT_NE(entry, nullptr) << path;
        const auto data = archive->data(*entry);
        EXPECT_EQ(std::string(data.begin(), data.end()), path);
    }
    EXPECT_EQ(archive->find("dir/"), nullptr);
    limits.maxEntries = 2;
    EXPECT_FALSE(ZipArchive::fromMemory(bytes, limits).ok());
}
