/*
 * Checks how settings, a promotion's discount and the launch addresses turn into the game's global
 * values. `applySettings` writes its results into static members, which the tests read back, while
 * the discount and address functions return theirs. The static members outlast a test, so a test
 * that turns a promotion on turns it off again before it ends.
 */
#include "core/preferences/Preferences.h"
#include "core/settings/Settings.h"

#include "platform/host/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using game::core::preferences::Preferences;
using game::core::settings::Settings;
using platform::Object;

TEST(Preferences, ServerAddressesAreDerivedFromTheContentServerSetting) {
    struct Case {
        const char* name;
        Object values;
        const char* server;
        const char* levels;
    };
    // The rows run over the same static members, so the last two also show that an address left by
    // an earlier row is cleared when the new one is refused or absent.
    const std::vector<Case> cases = {
        {"with slash",
         {{"content", {{"server_url", "https://cdn.test/"}}}},
         "https://cdn.test/",
         "https://cdn.test/qmk/assets/"},
        {"without slash",
         {{"content", {{"server_url", "https://cdn.test:8443/base"}}}},
         "https://cdn.test:8443/base/",
         "https://cdn.test:8443/base/qmk/assets/"},
        {"not secure", {{"content", {{"server_url", "http://cdn.test/"}}}}, "", ""},
        {"not set", Object::object(), "", ""},
    };
    // The capture spans all the rows: a single error in total means that a setting which is absent
    // is not reported as one.
    platform::host::log::Capture capture;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::applySettings(Settings(c.values, nullptr));
        EXPECT_EQ(Preferences::CONTENT_SERVER_URL, c.server);
        EXPECT_EQ(Preferences::LEVELS_EXTERNAL_URL, c.levels);
        EXPECT_EQ(Preferences::SHARE_BASE_URL, Preferences::LEVELS_EXTERNAL_URL);
    }
    EXPECT_EQ(capture.count(platform::host::log::Level::Error), 1u); // the insecure address
}

TEST(Preferences, SocialSettingsFillTheirMembers) {
    const Object values = {
        {"social", {{"canvas_url", "https://apps.social.test/quillmark/"}, {"app_id", "123"}}}};
    // The energy id is not among the values, so it can come only from this lookup by name; other
    // names get no answer and leave the given values standing.
    Preferences::applySettings(Settings(values, [](const std::string& name) -> std::optional<std::string> {
        if (name == "QUILLMARK_SOCIAL_ENERGY_OBJECT_ID") return "456";
        return std::nullopt;
    }));
    EXPECT_EQ(Preferences::QUILLMARK_URL, "https://apps.social.test/quillmark/");
    EXPECT_EQ(Preferences::FB_APP_ID, "123");
    EXPECT_EQ(Preferences::FB_ENERGY_ID, "456");
}

TEST(Preferences, EnergyPromotionCutsTheFraction) {
    // The result is the discounted cost of a level at 20, cut and not rounded: 0.33 gives 6.6 and
    // so 6, 0.999 gives 19.98 and so 19.
    const std::vector<std::pair<double, int>> cases = {{0.25, 5},   {0.33, 6}, {0.35, 7}, {0.57, 11},
                                                       {0.999, 19}, {1.0, 20}, {0.0, 0}};
    for (const auto& [discount, cost] : cases)
        EXPECT_EQ(Preferences::energyPromoFromDiscount(discount), cost) << discount;
    // Converting NaN to an integer is undefined in C++, so it needs a defined result of its own,
    // 0.
    EXPECT_EQ(Preferences::energyPromoFromDiscount(std::nan("")), 0);

    // 0 stands for no active promotion, and the full cost applies.
    Preferences::energyPromoActive = 0;
    EXPECT_EQ(Preferences::levelEnergyCost(), Preferences::GAMEPLAY_ENERGY_COST);
    Preferences::energyPromoActive = Preferences::energyPromoFromDiscount(0.25);
    EXPECT_EQ(Preferences::levelEnergyCost(), 5);
    Preferences::energyPromoActive = 0;
}

TEST(Preferences, LaunchVariablesComeOnlyFromTheSecondLaunchAddress) {
    EXPECT_TRUE(Preferences::urlArray.empty());
    EXPECT_TRUE(Preferences::vars.empty());
    // The first address is never searched for variables, so a list of one gives an empty map.
    EXPECT_TRUE(Preferences::decodeUrlVariables({"only one"}).empty());
    // The empty part between the two `&` is dropped, a name without `=` gets an empty value, `%20`
    // becomes a space, and `%zz`, which is no hex number, stays as written.
    const auto vars =
        Preferences::decodeUrlVariables({"page", "promo=1&cinematic=pre%20one&quickgame&&bad=%zz"});
    const std::map<std::string, std::string> expected = {
        {"promo", "1"}, {"cinematic", "pre one"}, {"quickgame", ""}, {"bad", "%zz"}};
    EXPECT_EQ(vars, expected);
}
