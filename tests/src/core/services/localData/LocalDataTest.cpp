/*
 * Checks that LocalData keeps the sound status and the last chapter in the host's storage from one
 * run to the next. A test opens a ProgramRun on a temporary folder and builds a LocalData while
 * that run is alive; ending both and opening new ones on the same folder acts as a restart.
 * Settings written by hand beforehand show how stored values, wrong types and broken JSON combine
 * with the defaults.
 */
#include "core/services/localData/LocalData.h"

#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "platform/animation/Juggler.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/display/Stage.h"
#include "platform/host/KeyValueStore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

namespace game::core::services {
namespace {

namespace fs = std::filesystem;

// One run of the program on a data folder that outlives it.
class ProgramRun {
public:
    explicit ProgramRun(const fs::path& dataFolder)
        : host_(options(dataFolder)), stage_(platform::display::Stage::create(1500, 844)),
          runtime_(host_, stage_, stage_, std::make_shared<platform::animation::Juggler>()),
          scope_(runtime_) {}
    [[nodiscard]] platform::backends::headless::HeadlessHost& host() { return host_; }

private:
    static platform::backends::headless::HeadlessHostOptions options(const fs::path& dataFolder) {
        platform::backends::headless::HeadlessHostOptions o;
        o.dataFolder = dataFolder;
        return o;
    }
    // The order of these members matters: the runtime takes the host and the stage, and the scope
    // takes the runtime. Destruction goes in reverse, so the scope closes while the runtime and
    // its host still exist.
    platform::backends::headless::HeadlessHost host_;
    std::shared_ptr<platform::display::Stage> stage_;
    bootstrap::Runtime runtime_;
    bootstrap::RuntimeScope scope_;
};

class LocalDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Test name and process id keep tests that run side by side out of each other's folder.
        folder =
            fs::temp_directory_path() /
            ("qm-localdata-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // Puts `text` where the host keeps the storage object "settings", as a former run left it.
    void writeSettings(const std::string& text) const {
        fs::path file;
        {
            // A short run serves only to learn the storage folder. The block ends it before the
            // file is written, so no host is open on the folder at that moment.
            ProgramRun run(folder);
            file = run.host().storage().folder() / "settings.json";
        }
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the next run finds the
        // whole text. An existing file is truncated, which lets a loop call this once per case.
        std::ofstream(file) << text;
    }

    fs::path folder;
};

TEST_F(LocalDataTest, WithoutStoredSettingsSoundIsOnAndTheLastChapterIsTheFirst) {
    ProgramRun run(folder);
    LocalData data;
    EXPECT_EQ(data.getSoundStatus(), 1);
    EXPECT_EQ(data.getLastChapterPlayed(), "00");
}

TEST_F(LocalDataTest, StoredKeysReplaceTheDefaultsOneByOne) {
    struct Case {
        const char* stored;
        int sound;
        const char* chapter;
    };
    for (const Case& c :
         {Case{R"({"soundStatus": 0, "lastChapterPlayed": "03"})", 0, "03"},
          Case{R"({"soundStatus": 0})", 0, "00"}, Case{R"({"lastChapterPlayed": "01"})", 1, "01"},
          Case{R"({"soundStatus": "0", "lastChapterPlayed": 2})", 1, "00"}, // wrong types: ignored
          Case{R"(not json at all)", 1, "00"}}) {
        writeSettings(c.stored);
        ProgramRun run(folder);
        LocalData data;
        EXPECT_EQ(data.getSoundStatus(), c.sound) << c.stored;
        EXPECT_EQ(data.getLastChapterPlayed(), c.chapter) << c.stored;
    }
}

TEST_F(LocalDataTest, SettingsSurviveARestart) {
    {
        ProgramRun run(folder);
        LocalData data;
        data.setSoundStatus(0);
        data.setLastChapterPlayed("02");
        EXPECT_EQ(data.getSoundStatus(), 0);
        EXPECT_EQ(data.getLastChapterPlayed(), "02");
    }
    {
        ProgramRun run(folder);
        LocalData data;
        EXPECT_EQ(data.getSoundStatus(), 0);
        EXPECT_EQ(data.getLastChapterPlayed(), "02");
        // Changes one key only; the chapter "02" from the first run must still be in the object
        // checked below.
        data.setSoundStatus(1);
        // Both keys live in the one storage object "settings".
        const auto settings = run.host().storage().object(LocalData::STORAGE_NAME);
        EXPECT_EQ(std::as_const(*settings).data(),
                  (platform::Object{{"soundStatus", 1}, {"lastChapterPlayed", "02"}}));
    }
    ProgramRun run(folder);
    LocalData data;
    EXPECT_EQ(data.getSoundStatus(), 1);
}

// A plain TEST without ProgramRun, so the values can live only in the LocalData object itself.
TEST(LocalDataWithoutRuntime, KeepsValuesForTheRun) {
    LocalData data;
    data.setLastChapterPlayed("04");
    EXPECT_EQ(data.getLastChapterPlayed(), "04");
    EXPECT_EQ(data.getSoundStatus(), 1);
}

} // namespace
} // namespace game::core::services
