// The stored files in IndexedDB: written by a sync, read back by a fresh mount.
#include "WebTestSupport.h"

#include "platform/backends/web/IdbfsStorage.h"
#include "platform/host/AppStorage.h"
#include "platform/host/KeyValueStore.h"
#include "platform/host/Log.h"

#include <gtest/gtest.h>

#include <emscripten.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::backends::web::IdbfsStorage;

// A folder (and so a database) of its own for each test and run.
fs::path freshFolder(const char* what) {
    return fs::path("/qmtest-") += std::string(what) + "-" + std::to_string(int(emscripten_random() * 1e9));
}

// Runs an asynchronous step to its callback; the answer, or nothing after 10 s.
template <class Start> std::optional<bool> await(Start start) {
    std::optional<bool> answer;
    start([&](bool value) { answer = value; });
    webtest::waitUntil([&] { return answer.has_value(); }, 10000);
    return answer;
}

void removeDatabase(const fs::path& folder) {
    (void)await([&](auto done) { IdbfsStorage::deleteDatabase(folder, done); });
}

TEST(IdbfsStorage, AFlushedObjectAndAStoredFileSurviveARemount) {
    const fs::path folder = freshFolder("remount");
    const std::vector<std::uint8_t> level = {0, 1, 2, 3, 254, 255};
    {
        IdbfsStorage storage(folder);
        bool called = false;
        storage.load([&](bool) { called = true; });
        EXPECT_FALSE(called); // from the event loop, never inside load()
        ASSERT_TRUE(webtest::waitUntil([&] { return called; }));
        EXPECT_TRUE(storage.persistent());

        platform::host::KeyValueStore store(folder / "local");
        auto settings = store.object("settings");
        settings->set("soundStatus", 1);
        settings->set("name", "Ñandú");
        ASSERT_TRUE(store.flushAll());
        platform::host::AppStorage files(folder / "storage");
        ASSERT_TRUE(files.write("levels/01/level.qmm", level));

        EXPECT_EQ(await([&](auto done) { storage.sync(done); }), std::optional<bool>(true));
        EXPECT_FALSE(storage.syncIfChanged()); // everything is written already
        storage.unmount();
        EXPECT_FALSE(fs::exists(folder / "local" / "settings.json")); // gone from memory
    }
    {
        IdbfsStorage again(folder);
        EXPECT_EQ(await([&](auto done) { again.load(done); }), std::optional<bool>(true));
        platform::host::KeyValueStore fresh(folder / "local");
        auto settings = fresh.object("settings");
        EXPECT_EQ(settings->get("soundStatus"), 1);
        EXPECT_EQ(settings->get("name"), "Ñandú");
        platform::host::AppStorage files(folder / "storage");
        EXPECT_EQ(files.read("levels/01/level.qmm"), std::optional<std::vector<std::uint8_t>>(level));
        again.unmount();
    }
    removeDatabase(folder);
}

TEST(IdbfsStorage, OnlyChangesAreWrittenAndWritesQueueBehindEachOther) {
    const fs::path folder = freshFolder("changes");
    IdbfsStorage storage(folder);
    ASSERT_EQ(await([&](auto done) { storage.load(done); }), std::optional<bool>(true));
    EXPECT_FALSE(storage.syncIfChanged()); // an empty folder, as loaded

    platform::host::KeyValueStore store(folder / "local");
    store.object("a")->set("x", 1);
    store.flushAll();
    EXPECT_TRUE(storage.syncIfChanged());
    // A second write asked for while the first runs follows it; both report success.
    store.object("a")->set("x", 2);
    store.flushAll();
    int finished = 0;
    bool allOk = true;
    storage.sync([&](bool ok) { ++finished, allOk = allOk && ok; });
    storage.sync([&](bool ok) { ++finished, allOk = allOk && ok; });
    ASSERT_TRUE(webtest::waitUntil([&] { return finished == 2; }));
    EXPECT_TRUE(allOk);
    EXPECT_FALSE(storage.syncIfChanged());

    storage.unmount();
    IdbfsStorage again(folder);
    ASSERT_EQ(await([&](auto done) { again.load(done); }), std::optional<bool>(true));
    platform::host::KeyValueStore fresh(folder / "local");
    EXPECT_EQ(fresh.object("a")->get("x"), 2);
    again.unmount();
    removeDatabase(folder);
}

TEST(IdbfsStorage, AFailingIndexedDbLeavesStorageInMemory) {
    const fs::path folder = freshFolder("private");
    // As in a private window of some browsers: opening a database throws.
    // clang-format off
    EM_ASM({
        Module.qmSavedOpen = IDBFactory.prototype.open;
        IDBFactory.prototype.open = function () { throw new DOMException("denied", "SecurityError"); };
    });
    // clang-format on
    platform::host::log::Capture log;
    IdbfsStorage storage(folder);
    const auto loaded = await([&](auto done) { storage.load(done); });
    // clang-format off
    EM_ASM({ IDBFactory.prototype.open = Module.qmSavedOpen; });
    // clang-format on
    EXPECT_EQ(loaded, std::optional<bool>(false));
    EXPECT_FALSE(storage.persistent());
    EXPECT_EQ(log.count(platform::host::log::Level::Warn), 1u);
    EXPECT_TRUE(log.contains("memory only"));

    // The files work all the same, for this page's life.
    platform::host::KeyValueStore store(folder / "local");
    store.object("settings")->set("musicStatus", 0);
    ASSERT_TRUE(store.flushAll());
    platform::host::KeyValueStore reread(folder / "local");
    EXPECT_EQ(reread.object("settings")->get("musicStatus"), 0);
    EXPECT_FALSE(storage.syncIfChanged());
    EXPECT_EQ(await([&](auto done) { storage.sync(done); }), std::optional<bool>(false));
    storage.unmount();
}

} // namespace
