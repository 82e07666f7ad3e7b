
#include "platform/movie/ZipArchive.h"

#include <gtest/gtest.h>

using namespace platform::movie;

TEST(ZipArchive, EntryPathSafety) {
    for (const char* good : {"a", "img/a.png", "a/b/c.json", "Símbolo 30.png"})
        EXPECT_TRUE(isSafeEntryPath(good)) << good;
    for (const char* bad : {"", "/a", "../a", "a/../b", "a//b", "a/", "./a", "a\\b", "C:/a", "a\nb"})
        EXPECT_FALSE(isSafeEntryPath(bad)) << bad;
}
