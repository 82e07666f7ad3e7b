// The game in `make play`'s set-up: certificates and settings made by scripts/dev-certs.sh, the
// local backend serving the build's content-server folder over HTTPS, and the trust store that
// the program takes from the settings' "trustStore" (or --ca-file). The game's loader fetches a
// level document from the content server; without the development CA the same fetch is refused.
#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/preferences/Preferences.h"
#include "core/services/loader/LoaderManager.h"
#include "core/settings/Settings.h"
#include "platform/animation/Juggler.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/display/Stage.h"
#include "platform/host/Files.h"

#include "tests/support/LocalBackendFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using game::core::preferences::Preferences;
using game::core::services::LoaderManager;
using game::core::services::LoaderResult;
using game::core::settings::Settings;

constexpr const char* kLevelDocument = "levels/00/03/locale/post_cinematic_en_EN.json";

TEST(DevelopmentSetUp, TheGameFetchesFromTheContentServerOverHttpsWithTheDevelopmentCa) {
    const auto& certs = test_support::sharedCerts();
    auto serverSettings = certs.serverSettings();
    serverSettings.contentDir = std::string(QM_BINARY_DIR) + "/server";
    test_support::RunningBackend server(serverSettings);
    const auto expected =
        platform::host::files::readText(serverSettings.contentDir + "/qmk/assets/" + kLevelDocument);
    ASSERT_TRUE(expected) << "the content generator wrote no " << kLevelDocument;

    // The development settings file, its content server moved to the test's port by the
    // environment override, as a user would.
    const std::string contentServer = "https://127.0.0.1:" + std::to_string(server.ports().content) + "/";
    const auto settings = std::make_shared<const Settings>(
        Settings::fromFile((certs.dir() / "game-settings.json").string(), [&](const std::string& name) {
            return name == "QUILLMARK_CONTENT_SERVER_URL" ? std::optional<std::string>(contentServer)
                                                          : std::nullopt;
        }));
    const auto trustStore = settings->getString("trustStore");
    ASSERT_TRUE(trustStore);
    EXPECT_EQ(*trustStore, certs.caFile().string());

    const auto previous = Settings::current();
    for (const bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "with the development CA" : "without it");
        platform::backends::headless::HeadlessHostOptions options;
        if (trusted) options.caFile = *trustStore;
        platform::backends::headless::HeadlessHost host(options);
        game::core::bootstrap::Runtime runtime(host, platform::display::Stage::create(1500, 844),
                                               platform::display::Stage::create(1500, 844),
                                               std::make_shared<platform::animation::Juggler>());
        game::core::bootstrap::RuntimeScope scope(runtime, {.settings = settings});
        ASSERT_EQ(Preferences::LEVELS_EXTERNAL_URL, contentServer + "qmk/assets/");

        LoaderManager loader;
        loader.setAnalyticsSender([](const std::string&, const std::string&, const std::string&) {});
        std::optional<LoaderResult> answer;
        ASSERT_TRUE(loader.load(LoaderManager::TEXT_BINARY_RESOURCE,
                                Preferences::LEVELS_EXTERNAL_URL + kLevelDocument,
                                [&](const LoaderResult& result, const std::any&) { answer = result; }));
        ASSERT_TRUE(test_support::pollUntil([&] { host.pump(); }, [&] { return answer.has_value(); }));
        if (trusted) {
            EXPECT_EQ(answer->text(), *expected);
        } else {
            EXPECT_TRUE(answer->isNull());
        }
    }
    Settings::setCurrent(previous);
    Preferences::applySettings(Settings(platform::Object::object(), nullptr));
}

} // namespace
