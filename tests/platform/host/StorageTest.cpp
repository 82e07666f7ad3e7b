/*
 * Exercises how settings, whole files, app data and the device id reach the disk and come back.
 * Tests work in a temporary folder of their own, so they share no files and can run in any order.
 * Persistence is checked by letting one KeyValueStore go out of scope and opening a second on the
 * same folder, which can only know what was written to disk. Where input is refused or damaged, a
 * log Capture counts the reports, so a silent refusal and a repeated report both fail the test.
 */
#include "platform/host/AppStorage.h"
#include "platform/host/DeviceId.h"
#include "platform/host/Files.h"
#include "platform/host/KeyValueStore.h"
#include "platform/host/Log.h"

#include "tests/platform/host/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;
using namespace platform::host;
using testing_support::TempFolder;

namespace {

// Writes past the code under test, so a test can plant any content it needs. The stream is a
// temporary that closes at the end of its statement, so the text has reached the file before the
// caller goes on.
void writeRaw(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Returns regular files at any depth as paths relative to the folder. Folders are left out, so an
// empty one goes unnoticed. Directory iteration has no defined order, hence the sort; without it a
// comparison with a fixed list could fail by chance.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) names.push_back(std::filesystem::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(KeyValueStore, ValuesSurviveANewStoreAndKeepKeyOrder) {
    TempFolder dir;
    {
        KeyValueStore store(dir.path());
        auto settings = store.object("settings");
        ASSERT_TRUE(settings);
        settings->set("soundStatus", 1);
        settings->set("lastChapterPlayed", "02");
        // "z" goes in before "a" on purpose: an object that sorts its keys would give "a" back
        // first, so the last check of this test shows that nested objects keep insertion order
        // too.
        settings->set("alpha", Object{{"z", 1}, {"a", 2}});
        EXPECT_TRUE(settings->hasUnsavedChanges());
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
    EXPECT_EQ(keys, (std::vector<std::string>{"soundStatus", "lastChapterPlayed", "alpha"}));
    EXPECT_EQ(settings->get("alpha").begin().key(), "z");
}

TEST(KeyValueStore, UnflushedChangesAreNotWritten) {
    TempFolder dir;
    {
        KeyValueStore store(dir.path());
        // Neither flush() nor flushAll() is called, so the store's destruction at the end of this
        // scope must drop the change, not save it.
        store.object("settings")->set("soundStatus", 0);
    }
    KeyValueStore again(dir.path());
    EXPECT_FALSE(again.object("settings")->contains("soundStatus"));
}

// Every kind of damaged file is reported once and replaced by a fresh object; the next write is good.
TEST(KeyValueStore, CorruptFileIsReportedAndStartedAfresh) {
    // The entry with an explicit length of 11 begins with a zero byte, at which a plain C string
    // would end.
    const std::vector<std::string> damaged = {
        "{\"soundStatus\": 1, \"last", // truncated mid-write
        "[1, 2, 3]",                   // JSON, but not an object
        "\"text\"",                    // a bare value
        std::string("\x00\xff\xfe garbage", 11),
        "", // empty file
    };
    for (const auto& content : damaged) {
        SCOPED_TRACE(testing::PrintToString(content));
        TempFolder dir;
        writeRaw(dir / "settings.json", content);
        // Capturing starts before the store exists, so the report is counted whether it comes from
        // the constructor or from object().
        platform::host::log::Capture logs;
        KeyValueStore store(dir.path());
        auto settings = store.object("settings");
        ASSERT_TRUE(settings);
        EXPECT_TRUE(settings->data().is_object());
        EXPECT_TRUE(settings->data().empty());
        EXPECT_EQ(logs.count(platform::host::log::Level::Error), 1u);
        EXPECT_TRUE(logs.contains("settings"));
        (void)store.object("settings"); // asked again: no second report
        EXPECT_EQ(logs.count(platform::host::log::Level::Error), 1u);

        settings->set("soundStatus", 1);
        ASSERT_TRUE(settings->flush());
        // The first store is still alive here, so the value has to come from the file that flush()
        // wrote, not from shared memory.
        KeyValueStore reread(dir.path());
        EXPECT_EQ(reread.object("settings")->get("soundStatus"), 1);
    }
}

TEST(KeyValueStore, InvalidNamesAreRefused) {
    TempFolder dir;
    KeyValueStore store(dir.path());
    platform::host::log::Capture logs;
    for (const std::string& name :
         std::vector<std::string>{"", "../settings", "a/b", ".hidden", "sp ace", std::string(65, 'x')}) {
        EXPECT_EQ(store.object(name), nullptr) << name;
    }
    // One error for each of the six refused names. The accepted name below holds a hyphen, a dot
    // and an underscore: a dot is refused at the start of a name but not further in.
    EXPECT_EQ(logs.count(platform::host::log::Level::Error), 6u);
    EXPECT_NE(store.object("user-1.profile_2"), nullptr);
}

TEST(Files, AtomicWriteLeavesOnlyTheFinalFile) {
    TempFolder dir;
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
    writeRaw(target / "inside.txt", "keep");
    platform::host::log::Capture logs;
    EXPECT_FALSE(files::writeAtomically(target, std::string_view("new content")));
    EXPECT_GE(logs.count(platform::host::log::Level::Error), 1u);
    // The exact listing checks two things at once: the old content stayed in place, and no
    // temporary file was left beside it.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"occupied/inside.txt"});
    EXPECT_EQ(files::readText(target / "inside.txt"), "keep");
}

TEST(AppStorage, ConfinesEveryPathUnderItsRoot) {
    TempFolder dir;
    AppStorage storage(dir / "store");
    platform::host::log::Capture logs;
    // Paths are judged by where they end up. "data/../../outside.txt" enters data, returns to the
    // root and then climbs above it; "a/.." never leaves, but names the root itself, which is
    // refused as well.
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
    // This has to stay ahead of the valid write below, which creates the folder. It also shows
    // that constructing an AppStorage creates nothing.
    EXPECT_FALSE(std::filesystem::exists(dir / "store")); // nothing written at all

    // ".." that stays inside is fine and lands where the words say.
    ASSERT_TRUE(storage.write("data/levels/../music/bg_loop.mp3", std::string_view("ID3")));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "store/data/music/bg_loop.mp3"));
}

TEST(AppStorage, WriteCreatesFoldersAndReadsBack) {
    TempFolder dir;
    AppStorage storage(dir.path());
    // Zero and values above 127 would reveal any handling of the content as text.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 250, 255};
    EXPECT_FALSE(storage.exists("data/levels/01/01/level.qmm"));
    ASSERT_TRUE(storage.write("data/levels/01/01/level.qmm", bytes));
    EXPECT_TRUE(storage.exists("data/levels/01/01/level.qmm"));
    EXPECT_FALSE(storage.exists("data/levels/01/01")); // a folder is not a file
    EXPECT_EQ(storage.read("data/levels/01/01/level.qmm"), bytes);
    EXPECT_EQ(AppStorage::pathOfUrl("app-storage:data/x.bin"), "data/x.bin");
    EXPECT_FALSE(AppStorage::pathOfUrl("data/x.bin"));
}

TEST(DeviceId, MadeOnceAndKept) {
    TempFolder dir;
    SeededRandom random(7);
    std::string first;
    {
        KeyValueStore store(dir.path());
        // The scope ends without a flush, and unflushed changes are lost, so deviceId() has to
        // save a new id itself for the later check to hold.
        first = deviceId(store, random);
        EXPECT_EQ(first.size(), 36u);
        // Index 14 is the version digit of a UUID: 8 digits, a hyphen, 4 digits and a hyphen come
        // before it.
        EXPECT_EQ(first[14], '4');
        EXPECT_EQ(deviceId(store, random), first);
    }
    KeyValueStore again(dir.path());
    // A different seed, so an id made anew could not match the first by repeating the same random
    // sequence.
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
