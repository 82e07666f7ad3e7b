#pragma once

#include "platform/host/Object.h"

#include <map>
#include <string>
#include <vector>

namespace game::core::settings {
class Settings;
}

namespace game::core::preferences {

/// The program's table of settings, read directly by name: the build's version text, where
/// content is loaded from, the game's fixed limits and rates, and a few values that some parts
/// set at run time for everybody to read. Static members only.
///
/// Every local path is relative to the application, in the content folder "../" beside it.
/// The addresses of servers and the social network's ids are settings of the build: start-up
/// reads them with `applySettings` before anything loads content; until then they are empty.
class Preferences {
public:
    Preferences() = delete;

    // -- version and run-time values ---------------------------------------------------------
    /// The build's version text. The web build replaces it at start-up with the hosting page's
    /// answer; ".b" is appended once when an account with segments is first taken in.
    inline static std::string app_version = "1.0And";
    /// The account's segments, stored at login when there is at least one (null: none).
    inline static platform::Object segments;
    /// The energy a level costs during an energy promotion, 0 without one (see
    /// `energyPromoFromDiscount` and `levelEnergyCost`).
    inline static int energyPromoActive = 0;
    /// Launch addresses; nothing fills it, so `vars` holds no variable.
    inline static std::vector<std::string> urlArray;
    /// The launch switches ("promo", "cinematic", "quickgame"), decoded once from the query text
    /// in the second element of `urlArray`.
    static std::map<std::string, std::string> vars;

    // -- content locations -------------------------------------------------------------------
    /// Tells whether an address already carries a query: the loader adds its time stamp, and the
    /// sound service the version, only to addresses without it.
    static constexpr char BROWSER_CACHE_MARK[] = "?";
    /// The content folder; every local content path begins with it.
    static constexpr char ASSETS_BASE_URL[] = "../";
    static constexpr char ASSETS_SOUNDS_URL[] = "../sound/";
    /// Prefix of the local level files ("levels/<chapter>/atlas/SelectionLevel.jpg", a level's
    /// "locale/" folder and "sound/bg_loop.mp3"); empty: the paths stand as they are.
    inline static std::string LEVELS_BASE_URL = "";
    /// The content server's address followed by "qmk/assets/": level movies, cinematics, level
    /// music and cinematic texts streamed from the content server.
    inline static std::string LEVELS_EXTERNAL_URL;
    /// Sub-folder of the application storage's "data/" folder for downloaded level movies.
    inline static std::string LEVELS_INNER_URL = "";
    /// Prefix of the picture of a story shared after a level; the same as LEVELS_EXTERNAL_URL.
    inline static std::string SHARE_BASE_URL;
    /// The game's canvas page on the social network: the link of a shared story.
    inline static std::string QUILLMARK_URL;
    static constexpr char GAMEPLAY_UI_EXTENSION_URL_BASE[] = "../global/ui/gameplay/atlas/";
    static constexpr char EXTRA_UI_URL_BASE[] = "../global/ui/extraUI/atlas/";
    static constexpr char CARDS_MEDIUM_SIZE_URL[] = "../global/cards/img/medium/";
    static constexpr char CARDS_THUMB_SIZE_URL[] = "../global/cards/img/thumb/";
    static constexpr char CARDS_SCOOPS_SIZE_URL[] = "../global/cards/img/scoops/";
    /// The social network's application id and the id of its energy object.
    inline static std::string FB_APP_ID;
    inline static std::string FB_ENERGY_ID;
    /// The content server's address ("https://host/"), ending in "/"; the base of
    /// LEVELS_EXTERNAL_URL and of the minimum-version document.
    inline static std::string CONTENT_SERVER_URL;
    /// The minimum-version document: CONTENT_SERVER_URL + "qmk/mobile/minVersion.json"; empty
    /// while the content server is.
    inline static std::string MIN_VERSION_JSON_URL;

    // -- limits and rates --------------------------------------------------------------------
    /// The maximum of the energy status pill.
    static constexpr int MAX_ENERGY = 110;
    /// The energy a level costs without an energy promotion.
    static constexpr int GAMEPLAY_ENERGY_COST = 20;
    /// Experience earned by a level: its total points x this rate, rounded down.
    static constexpr double GAMEPLAY_EXP_POINTS_CONVERISON_RATE = 0.0001;
    /// A partly earned star is uncovered to (holder width - 15) x the earned fraction + 6.
    static constexpr int STARS_WIDTH_ADJUSTMENT = 15;
    static constexpr int STARS_WIDTH_OFFSET = 6;
    /// Hours between two energy gifts to the same friend (see `Utils::checkDateInterval`).
    static constexpr double MIN_SEND_ENERGY_TIME = 18;

    // -- settings ----------------------------------------------------------------------------
    // The keys are those of core/settings/SettingsKeys.h: content.server_url, social.canvas_url,
    // social.app_id and social.energy_object_id.

    /// Takes the build's addresses and ids from `settings`. The content server must be a secure
    /// ("https://") address; another one is refused with a logged error and the content server's
    /// addresses stay empty.
    static void applySettings(const core::settings::Settings& settings);

    /// The level cost during an energy promotion with `discount` (0..1): 20 x discount, the
    /// fraction cut (0.25 -> 5, 0.33 -> 6). What the promotions store in `energyPromoActive`.
    [[nodiscard]] static int energyPromoFromDiscount(double discount);
    /// The energy cost the map shows for a level: `energyPromoActive` when it is not 0, else
    /// GAMEPLAY_ENERGY_COST.
    [[nodiscard]] static int levelEnergyCost();

    /// The variables of the query text ("a=1&b=x%20y") in the second element of `urls`; none
    /// when there is no second element.
    [[nodiscard]] static std::map<std::string, std::string>
    decodeUrlVariables(const std::vector<std::string>& urls);

    /// Every value above that is not a constant, as it stands.
    struct RunTimeValues { // NOLINT(bugprone-exception-escape): the implicit members only move
        std::string app_version;
        platform::Object segments;
        int energyPromoActive = 0;
        std::vector<std::string> urlArray;
        std::map<std::string, std::string> vars;
        std::string LEVELS_BASE_URL;
        std::string LEVELS_EXTERNAL_URL;
        std::string LEVELS_INNER_URL;
        std::string SHARE_BASE_URL;
        std::string QUILLMARK_URL;
        std::string FB_APP_ID;
        std::string FB_ENERGY_ID;
        std::string CONTENT_SERVER_URL;
        std::string MIN_VERSION_JSON_URL;
    };
    /// The run-time values now (the runtime scope keeps them while a run lasts).
    [[nodiscard]] static RunTimeValues runTimeValues();
    /// Puts `values` back (the runtime scope, when a run ends).
    static void restoreRunTimeValues(RunTimeValues values);
};

} // namespace game::core::preferences
