/*
 * Checks that deviceId creates an identifier once, returns the stored one from then on and
 * replaces a damaged one with a warning.
 */
#include "platform/host/DeviceId.h"
#include "platform/host/KeyValueStore.h"
#include "platform/host/Log.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;
using namespace platform::host;
using test_support::TempFolder;

TEST(DeviceId, MadeOnceAndKept) {
    TempFolder dir;
    SeededRandom random(7);
    std::string first;
    {
        KeyValueStore store(dir.path());
        first = deviceId(store, random);
        EXPECT_EQ(first.size(), 36u);
        // In the 36 character text form of a UUID this position holds the version, and 4 means
        // random.
        EXPECT_EQ(first[14], '4');
        EXPECT_EQ(deviceId(store, random), first);
    }
    KeyValueStore again(dir.path());
    // Another seed would produce another id, so the match below proves that it was read from disk.
    SeededRandom other(99);
    EXPECT_EQ(deviceId(again, other), first);
    // A damaged id is replaced by a new valid one.
    again.object("device")->set("id", "not-a-uuid");
    platform::host::log::Capture logs;
    const std::string replaced = deviceId(again, other);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(replaced.size(), 36u);
    EXPECT_EQ(logs.count(platform::host::log::Level::Warn), 1u);
}
