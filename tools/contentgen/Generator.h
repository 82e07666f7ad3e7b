#pragma once

#include "tools/contentgen/Atlas.h"
#include "tools/contentgen/Canvas.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace contentgen {

using Json = nlohmann::ordered_json;

/// Where the generated files go.
struct Options {
    std::string gameDir;      ///< the content folder ("../" of the application): global/, levels/, shop/
    std::string serverDir;    ///< the content server's document root: qmk/mobile/, qmk/assets/...
    std::string embeddedDir;  ///< files built into the program
    std::string settingsFile; ///< development settings (credentials that must not be literals)
    std::string contactSheet; ///< optional PNG of every atlas
};

/// The three output trees and what was written into them.
class Output {
public:
    explicit Output(Options options) : options_(std::move(options)) {}

    void game(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        write(options_.gameDir, path, bytes);
    }
    void game(const std::string& path, std::string_view text) { write(options_.gameDir, path, bytes(text)); }
    void server(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        write(options_.serverDir, path, bytes);
    }
    void server(const std::string& path, std::string_view text) {
        write(options_.serverDir, path, bytes(text));
    }
    void embedded(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        write(options_.embeddedDir, path, bytes);
    }
    void embedded(const std::string& path, std::string_view text) {
        write(options_.embeddedDir, path, bytes(text));
    }
    /// Writes an absolute path (the settings file).
    void file(const std::string& path, std::string_view text);

    /// Keeps an atlas picture for the contact sheet.
    void sheet(const std::string& title, const Canvas& atlas);
    /// Writes the contact sheet when one was asked for.
    void writeContactSheet() const;

    [[nodiscard]] const Options& options() const { return options_; }
    [[nodiscard]] const std::vector<std::string>& written() const { return written_; }

    static std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

private:
    void write(const std::string& root, const std::string& path, const std::vector<std::uint8_t>& bytes);

    Options options_;
    std::vector<std::string> written_;
    struct SheetEntry {
        std::string title;
        std::shared_ptr<Canvas> picture;
    };
    std::vector<SheetEntry> sheet_;
};

/// Writes everything. Throws std::runtime_error on a fault (the program reports it and fails).
void generateAll(Output& out);

/// The parts, each writing its own files (called by generateAll, and by tests).
void writeDocuments(Output& out);      ///< configuration, translations, minimum version, settings
void writeEmbedded(Output& out);       ///< EmbeddedAssets and the start-up pictures
void writeThemeAtlases(Output& out);   ///< the extra UI and gameplay extension atlases
void writeSounds(Output& out);         ///< the game sounds movie and the music
void writeLevels(Output& out);         ///< level movies, level folders, chapter pictures, cinematics
void writeCards(Output& out);          ///< card pictures and the card-pack movies of the shop
void writeSocialPictures(Output& out); ///< the local social network's profile pictures (social/)
void writePromotions(Output& out);     ///< the promotion pictures on the content server (promos/)

/// The booster cards' short codes.
[[nodiscard]] const std::vector<std::string>& boosterCodes();

/// The level and chapter plan shared by the documents and the movies.
struct ItemPlan {
    std::string name; ///< atlas region, translation key
    std::string kind; ///< the drawer (art::objectKinds) or the animation name
    int variant = 0;
    int x = 0, y = 0, size = 90;
    double rotation = 0;   ///< radians, the picture turned about its centre
    unsigned tint = 0;     ///< 0xRRGGBB the picture's colours are pulled towards...
    double tintAmount = 0; ///< ...by this much (0: its own colours)
    std::optional<int> difficulty;
    std::string type; ///< "", "notouch", "tutorial", "animation", "special", "specialPlot"
    bool shadow = false;
    bool shadowTypo = false; ///< writes the shadow's y under "y," (a regression case of the items list)
    std::string message;
    std::string virtualGood;
};

struct MoviePlan {
    std::string className; ///< "LevelData_MESA"
    std::string folder;    ///< "levels/00/01"
    std::string scene;     ///< art::scene name
    std::vector<ItemPlan> items;
    std::vector<std::string> alsoClasses; ///< more classes with the same constants
    /// Whether the scene's foreground pieces hide parts of the items (hidden-object scenes); the
    /// seven differences' items show whole in both pictures.
    bool itemsBehindForeground = true;
    [[nodiscard]] std::string assetsPath() const;
};

struct CinematicPlan {
    std::string kind; ///< "pre_cinematic" or "post_cinematic"
    std::vector<int> balloonFrames;
    int endFrame = 0;
};

struct LevelPlan {
    std::string id; ///< "00_01"
    std::string type;
    const MoviePlan* movie = nullptr;
    std::vector<CinematicPlan> cinematics;
    bool timeAttack = false;
    int minStars = 0;
    Json rewards = Json::object();
    Json difficulty = Json::array();
    Json extraData = Json();
    std::string titleY = "up";
    [[nodiscard]] std::string chapter() const { return id.substr(0, 2); }
    [[nodiscard]] std::string level() const { return id.substr(3, 2); }
    [[nodiscard]] std::string folder() const { return "levels/" + chapter() + "/" + level(); }
    [[nodiscard]] std::string cinematicPath(const std::string& kind) const;
};

struct ChapterPlan {
    std::string id;
    std::string layout;
    std::vector<LevelPlan> levels;
};

/// The whole plan (built once, deterministic).
[[nodiscard]] const std::vector<MoviePlan>& moviePlans();
[[nodiscard]] const std::vector<ChapterPlan>& chapterPlans();

/// English and Spanish labels of an object kind.
[[nodiscard]] std::pair<std::string, std::string> objectLabels(const std::string& kind);

/// The 32 sound names of the game sounds movie.
[[nodiscard]] const std::vector<std::string>& gamePlaySoundNames();

} // namespace contentgen
