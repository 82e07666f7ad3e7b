/*
 * Fills and reads the program-wide static values. Query text is split and percent-decoded into
 * `vars` during static initialisation, while the server addresses and social ids arrive later,
 * when `applySettings` is called. A snapshot and restore pair copies the changeable values out and
 * moves them back in. Two small functions turn a promotion's discount into the level cost, with 0
 * standing for no promotion.
 */
#include "core/preferences/Preferences.h"

#include "core/settings/Settings.h"
#include "core/settings/SettingsKeys.h"
#include "platform/host/Log.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace game::core::preferences {

namespace {

// Returns -1 for a non-digit, because 0 is itself a valid digit value; both letter cases are
// accepted.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding; a "%" not followed by two hex digits stays as it is.
std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound keeps both digit reads inside the text: "%4" at the very end is copied as it
        // stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // For "%20" this gives 2 x 16 + 0 = 32, a space. Skipping two digits here and one
                // character in the loop means decoded output is not decoded again: "%2541" becomes
                // "%41".
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

// Decoded once, when the program starts (after `urlArray`, which is defined before it).
std::map<std::string, std::string> Preferences::vars = Preferences::decodeUrlVariables(Preferences::urlArray);

void Preferences::applySettings(const core::settings::Settings& settings) {
    // Clearing first means a second call with a missing or refused server cannot leave addresses
    // from the earlier one.
    CONTENT_SERVER_URL.clear();
    LEVELS_EXTERNAL_URL.clear();
    SHARE_BASE_URL.clear();
    MIN_VERSION_JSON_URL.clear();
    if (auto server = settings.getString(core::settings::keys::CONTENT_SERVER_URL);
        server && !server->empty()) {
        // The comparison is case-sensitive, so the scheme must be written in lower case.
        if (server->starts_with("https://")) {
            CONTENT_SERVER_URL = *server;
            // The paths below are appended without a leading slash, so the address has to end in
            // one.
            if (!CONTENT_SERVER_URL.ends_with('/')) CONTENT_SERVER_URL.push_back('/');
            LEVELS_EXTERNAL_URL = CONTENT_SERVER_URL + "qmk/assets/";
            SHARE_BASE_URL = LEVELS_EXTERNAL_URL;
            MIN_VERSION_JSON_URL = CONTENT_SERVER_URL + "qmk/mobile/minVersion.json";
        } else {
            platform::host::log::error("preferences", "the content server must be an https:// address; "
                                                      "content from the server is not loaded");
        }
    } else {
        platform::host::log::warn("preferences", std::string("no content server is set (") +
                                                     core::settings::keys::CONTENT_SERVER_URL +
                                                     "); content from the server is not loaded");
    }
    // The social values do not depend on the server check; an absent setting becomes an empty
    // text.
    QUILLMARK_URL = settings.getString(core::settings::keys::SOCIAL_CANVAS_URL, "");
    FB_APP_ID = settings.getString(core::settings::keys::SOCIAL_APP_ID, "");
    FB_ENERGY_ID = settings.getString(core::settings::keys::SOCIAL_ENERGY_OBJECT_ID, "");
}

Preferences::RunTimeValues Preferences::runTimeValues() {
    // The values are matched to `RunTimeValues` by position. Most are strings, so a swapped pair
    // would still compile; keep this order equal to the struct's, and add a new value to the
    // struct, here and in `restoreRunTimeValues`.
    return {app_version,
            segments,
            energyPromoActive,
            urlArray,
            vars,
            LEVELS_BASE_URL,
            LEVELS_EXTERNAL_URL,
            LEVELS_INNER_URL,
            SHARE_BASE_URL,
            QUILLMARK_URL,
            FB_APP_ID,
            FB_ENERGY_ID,
            CONTENT_SERVER_URL,
            MIN_VERSION_JSON_URL};
}

void Preferences::restoreRunTimeValues(RunTimeValues values) {
    app_version = std::move(values.app_version);
    segments = std::move(values.segments);
    energyPromoActive = values.energyPromoActive;
    urlArray = std::move(values.urlArray);
    // `vars` is put back from its own saved copy, not decoded again from `urlArray`.
    vars = std::move(values.vars);
    LEVELS_BASE_URL = std::move(values.LEVELS_BASE_URL);
    LEVELS_EXTERNAL_URL = std::move(values.LEVELS_EXTERNAL_URL);
    LEVELS_INNER_URL = std::move(values.LEVELS_INNER_URL);
    SHARE_BASE_URL = std::move(values.SHARE_BASE_URL);
    QUILLMARK_URL = std::move(values.QUILLMARK_URL);
    FB_APP_ID = std::move(values.FB_APP_ID);
    FB_ENERGY_ID = std::move(values.FB_ENERGY_ID);
    CONTENT_SERVER_URL = std::move(values.CONTENT_SERVER_URL);
    MIN_VERSION_JSON_URL = std::move(values.MIN_VERSION_JSON_URL);
}

int Preferences::energyPromoFromDiscount(double discount) {
    const double cost = GAMEPLAY_ENERGY_COST * discount;
    // Must come before the clamp and the cast: a NaN passes through `std::clamp`, and converting
    // it to int is undefined. The limits of 1.0e9 fit a 32-bit int.
    if (!std::isfinite(cost)) return 0;
    // A discount is a fraction; anything far outside that is a broken promotion, kept in range.
    return static_cast<int>(std::trunc(std::clamp(cost, -1.0e9, 1.0e9)));
}

int Preferences::levelEnergyCost() {
    return energyPromoActive != 0 ? energyPromoActive : GAMEPLAY_ENERGY_COST;
}

std::map<std::string, std::string> Preferences::decodeUrlVariables(const std::vector<std::string>& urls) {
    std::map<std::string, std::string> variables;
    if (urls.size() < 2) return variables;
    std::string_view query = urls[1];
    // Splits at "&" and "=" before decoding, so an escaped "%26" or "%3D" stays part of its name
    // or value. For "a=1&b=x%20y" the first pass takes "a=1" and drops four characters; the second
    // finds no "&", stores b as "x y" and stops.
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (!pair.empty()) {
            // Only the first "=" separates: "a=b=c" gives a the value "b=c", and a bare "a" gets
            // an empty value.
            const auto eq = pair.find('=');
            const std::string name = unescape(pair.substr(0, eq));
            const std::string value =
                eq == std::string_view::npos ? std::string() : unescape(pair.substr(eq + 1));
            // A pair without a name is dropped, and a repeated name keeps its last value.
            if (!name.empty()) variables[name] = value;
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return variables;
}

} // namespace game::core::preferences
