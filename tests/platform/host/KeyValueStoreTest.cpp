/*
 * Checks that KeyValueStore keeps named JSON objects in a folder, one file for each name, and
 * writes them only when flushed. Tests reopen the folder with a second store, because the first
 * one would answer from memory. Damaged files and invalid names are reported in the log, which a
 * Capture object counts.
 */
#include "platform/host/KeyValueStore.h"
#include "platform/host/Log.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::host;
using test_support::TempFolder;
using test_support::writeRaw;

TEST(KeyValueStore, ValuesSurviveANewStoreAndKeepKeyOrder) {
    TempFolder dir;
    {
        KeyValueStore store(dir.path());
        auto settings = store.object("settings");
        ASSERT_TRUE(settings);
        settings->set("soundStatus", 1);
        settings->set("lastChapterPlayed", "02");
        // The inner keys are out of alphabetical order on purpose, so a container that sorts its
        // keys would fail the checks below.
        settings->set("alpha", Object{{"z", 1}, {"a", 2}});
        EXPECT_TRUE(settings->hasUnsavedChanges());
        // Compares pointers: two callers asking for one name share the same object and see each
        // other's changes.
        EXPECT_EQ(store.object("settings"), settings); // one object per name
        EXPECT_TRUE(store.flushAll());
        EXPECT_FALSE(settings->hasUnsavedChanges());
    }
    KeyValueStore again(dir.path());
    auto settings = again.object("settings");
    EXPECT_EQ(settings->get("soundStatus"), 1);
    EXPECT_EQ(settings->get("lastChapterPlayed"), "02");
    EXPECT_TRUE(settings->get("missing").is_null());
    std::vector<std::string> keys;
    for (const auto& [k, v] : settings->data().items())
        keys.push_back(k);
    // The order of insertion survives the file, as does the nested one, where "z" still comes
    // first.
    EXPECT_EQ(keys, (std::vector<std::string>{"soundStatus", "lastChapterPlayed", "alpha"}));
    EXPECT_EQ(settings->get("alpha").begin().key(), "z");
}

TEST(KeyValueStore, UnflushedChangesAreNotWritten) {
    TempFolder dir;
    {
        KeyValueStore store(dir.path());
        // Nothing flushes here, and the store goes out of scope with the change pending:
        // destroying it must not save.
        store.object("settings")->set("soundStatus", 0);
    }
    KeyValueStore again(dir.path());
    EXPECT_FALSE(again.object("settings")->contains("soundStatus"));
}

// Every kind of damaged file is reported once and replaced by a fresh object; the next write is good.
TEST(KeyValueStore, CorruptFileIsReportedAndStartedAfresh) {
    // The entry with a leading zero byte passes its length of 11, since the text would otherwise
    // end at that byte and repeat the empty file case.
    const std::vector<std::string> damaged = {
        "{\"soundStatus\": 1, \"last", // truncated mid-write
        "[1, 2, 3]",                   // JSON, but not an object
        "\"text\"",                    // a bare value
        std::string("\x00\xff\xfe garbage", 11),
        "", // empty file
        // Nested deeper than anything the game writes: copying or writing it again would run
        // out of stack.
        "{\"soundStatus\": " + std::string(200000, '[') + std::string(200000, ']') + "}",
    };
    for (const auto& content : damaged) {
        SCOPED_TRACE(testing::PrintToString(content));
        TempFolder dir;
        writeRaw(dir / "settings.json", content);
        // Has to exist before the object is requested, because loading the file is what logs the
        // error.
        platform::host::log::Capture logs;
        KeyValueStore store(dir.path());
        auto settings = store.object("settings");
        ASSERT_TRUE(settings);
        EXPECT_TRUE(settings->data().is_object());
        // Nothing is salvaged, not even from the truncated text whose first value was complete.
        EXPECT_TRUE(settings->data().empty());
        EXPECT_EQ(logs.count(platform::host::log::Level::Error), 1u);
        EXPECT_TRUE(logs.contains("settings"));
        (void)store.object("settings"); // asked again: no second report
        EXPECT_EQ(logs.count(platform::host::log::Level::Error), 1u);

        settings->set("soundStatus", 1);
        ASSERT_TRUE(settings->flush());
        // Reads the file again to show that the flush replaced the damaged content.
        KeyValueStore reread(dir.path());
        EXPECT_EQ(reread.object("settings")->get("soundStatus"), 1);
    }
}

TEST(KeyValueStore, InvalidNamesAreRefused) {
    TempFolder dir;
    KeyValueStore store(dir.path());
    platform::host::log::Capture logs;
    // Covers empty names, path separators, a leading dot, a space and a name of 65 characters.
    // Each refusal gives null and one error, hence the six counted below.
    for (const std::string& name :
         std::vector<std::string>{"", "../settings", "a/b", ".hidden", "sp ace", std::string(65, 'x')}) {
        EXPECT_EQ(store.object(name), nullptr) << name;
    }
    EXPECT_EQ(logs.count(platform::host::log::Level::Error), 6u);
    // Dots are fine inside a name, as are hyphens, underscores and digits.
    EXPECT_NE(store.object("user-1.profile_2"), nullptr);
}
