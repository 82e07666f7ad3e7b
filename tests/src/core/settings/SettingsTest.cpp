/*
 * Checks how Settings finds the value for a key: in a tree of values given directly or read from
 * JSON files, with environment variables taking precedence. The environment is passed in as a
 * lookup function, so each test sees just the variables it lists. Files are written to the build
 * folder and removed at the end of the test. A file that cannot be read gives empty settings and
 * one logged error, which the tests catch with a log capture.
 */
#include "core/settings/Settings.h"

#include "platform/host/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using game::core::settings::Settings;
using platform::Object;

namespace {

// The returned function owns the map, so it stays usable after this call returns. A name that is
// not in the map gives nullopt, like a variable that is not set.
Settings::EnvironmentLookup fakeEnvironment(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

// The stream is a temporary that closes at the end of its statement, so the text is completely
// written before the path is handed out.
std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = std::string(QM_BINARY_DIR) + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace

TEST(Settings, KeysReachNestedOrDottedMembersAndTheEnvironmentOverrides) {
    // "social.app_id" is present both as a dotted member and as a nested one, and the dotted
    // member wins. The number 8443 is read as the text "8443", while lists and objects give no
    // string at all.
    const Object values = {{"content", {{"server_url", "https://file.test/"}, {"port", 8443}}},
                           {"social.app_id", "flat-key"},
                           {"social", {{"app_id", "nested-loses"}}},
                           {"list", {1, 2}}};
    const Settings settings(values, fakeEnvironment({{"QUILLMARK_CONTENT_SERVER_URL", "https://env.test/"}}));
    EXPECT_EQ(settings.getString("content.server_url"), "https://env.test/");
    EXPECT_EQ(settings.getString("content.port"), "8443");
    EXPECT_EQ(settings.getString("social.app_id"), "flat-key");
    EXPECT_EQ(settings.getString("list"), std::nullopt);
    EXPECT_EQ(settings.getString("content"), std::nullopt);
    EXPECT_EQ(settings.getString("missing.key"), std::nullopt);
    EXPECT_EQ(settings.getString("missing.key", "fallback"), "fallback");
    // Letters become capitals, dots and hyphens become underscores, and underscores stay, all
    // behind the fixed prefix.
    EXPECT_EQ(Settings::environmentName("social.energy_object-id"), "QUILLMARK_SOCIAL_ENERGY_OBJECT_ID");
}

TEST(Settings, DefaultLocationComesFromTheEnvironment) {
    const auto path = writeFile("h8core_settings.json", R"({"container": {"username": "dev"}})");
    const auto settings = Settings::fromDefaultLocation(fakeEnvironment({{Settings::FILE_VARIABLE, path}}));
    EXPECT_EQ(settings.getString("container.username"), "dev");
    EXPECT_FALSE(Settings::fromDefaultLocation(fakeEnvironment({})).has("container.username"));

    // Several files: merged in order, a later file's keys winning, nested objects kept.
    const auto second =
        writeFile("h8core_settings2.json",
                  R"({"container": {"password": "abcdefgh"}, "content": {"server_url": "https://b/"}})");
    const auto third = writeFile("h8core_settings3.json", R"({"content": {"server_url": "https://c/"}})");
    // The double colon leaves an empty entry in the list, which is skipped. The container object
    // ends up with members from two files, while server_url comes from the third because it is
    // read last.
    const auto merged = Settings::fromDefaultLocation(
        fakeEnvironment({{Settings::FILE_VARIABLE, path + ":" + second + "::" + third}}));
    EXPECT_EQ(merged.getString("container.username"), "dev");
    EXPECT_EQ(merged.getString("container.password"), "abcdefgh");
    EXPECT_EQ(merged.getString("content.server_url"), "https://c/");
    for (const auto& p : {path, second, third})
        std::remove(p.c_str());
}

TEST(Settings, BrokenOrMissingFilesAreLoggedWithoutTheirContent) {
    platform::host::log::Capture capture;
    // The text breaks off inside the password, where a parser's message could easily quote it. The
    // log must hold the error without that value.
    const auto path = writeFile("h8core_broken_settings.json", R"({"container": {"password": "hunter22)");
    const auto broken = Settings::fromFile(path, fakeEnvironment({}));
    EXPECT_FALSE(broken.has("container.password"));
    const auto missing = Settings::fromFile(path + ".absent", fakeEnvironment({}));
    EXPECT_FALSE(missing.has("container.password"));
    EXPECT_EQ(capture.count(platform::host::log::Level::Error), 2u);
    EXPECT_FALSE(capture.contains("hunter22"));
    std::remove(path.c_str());
}

TEST(Settings, NumbersOutOfRangeAndUnreadableFilesAreClearErrors) {
    // Neither may end the program: each file reads as empty, with one error that names it.
    const std::string folder = std::string(QM_BINARY_DIR) + "/h14b_settings_folder";
    std::remove(folder.c_str());
    // create_directories() answers false when the folder already exists, hence the second test.
    ASSERT_TRUE(std::filesystem::create_directories(folder) || std::filesystem::is_directory(folder));
    // A double ends near 1.8e308, so both numbers are out of range. One bad number discards the
    // whole file: the valid password beside it must not be readable either.
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"a number beyond double's range",
         writeFile("h14b_huge_number.json", R"({"container": {"password": "hunter22", "port": 1e400}})")},
        {"a negative one", writeFile("h14b_huge_negative.json", R"({"password": "hunter22", "n": -1e999})")},
        {"a folder", folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the single error counted below belongs to this file.
        platform::host::log::Capture capture;
        const auto settings = Settings::fromFile(c.path, fakeEnvironment({}));
        EXPECT_FALSE(settings.has("container.password"));
        EXPECT_FALSE(settings.has("password"));
        EXPECT_EQ(capture.count(platform::host::log::Level::Error), 1u);
        EXPECT_TRUE(capture.contains(c.path));
        EXPECT_FALSE(capture.contains("hunter22"));
    }
    std::remove(cases[0].path.c_str());
    std::remove(cases[1].path.c_str());
    std::filesystem::remove(folder);
}
