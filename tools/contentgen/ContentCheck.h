#pragma once

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace contentgen {

/// What the game's code asks of the content, and whether the generated content has it
/// (tools/contentgen/README.md, "The content check").

/// One thing the code needs. Kinds:
///   "translation" a key of ui_translation.json (both locales)
///   "loading"     a key of the embedded loading texts (both locales)
///   "share"       a key of the share texts (both locales)
///   "asset"       an asset id registered from a movie class ("ui.texture.tutorial_down_arrow")
///                 or an atlas id ("ui.theme")
///   "region"      a region of an atlas id (`id` is the atlas id, `detail` the region)
///   "sound"       a game sound name (the GamePlaySounds constant sound_<name>)
///   "file"        a file of the content folder, relative to it ("global/conf/configuration.json")
///   "server"      a file of the content server, relative to its root ("qmk/mobile/minVersion.json")
struct Requirement {
    std::string kind;
    std::string id;
    std::string detail;
    std::string where; ///< file:line it came from
    bool operator<(const Requirement& o) const {
        return std::tie(kind, id, detail) < std::tie(o.kind, o.id, o.detail);
    }
};

/// The requirements a source text states through the calls the scanner knows: `translate("K")`,
/// `translateEmbed("K")`, `translateShare("K")`, `getTextureFromAtlas("A", "R")`,
/// `getImageFromAtlas("A", "R")`, `getResource|getImage|getBitmap|getAtlas("ID")` and any literal
/// "ui.theme.extensiongameplay_extension.sound.NAME". Only string literals count.
[[nodiscard]] std::vector<Requirement> scanSource(const std::string& text, const std::string& file);
/// `scanSource` over every .h/.cpp under `dir` (none when it does not exist).
[[nodiscard]] std::vector<Requirement> scanTree(const std::string& dir);
/// The manifest: one requirement a line, "kind id [detail...]"; '#' starts a comment.
[[nodiscard]] std::vector<Requirement> readManifest(const std::string& path);

/// What the generated content holds, read back from the output folders.
struct Inventory {
    std::set<std::string> translations, loading, share, assets, sounds, files, serverFiles;
    std::set<std::pair<std::string, std::string>> regions;

    [[nodiscard]] static Inventory read(const std::string& gameDir, const std::string& serverDir,
                                        const std::string& embeddedDir);
    [[nodiscard]] bool has(const Requirement& r) const;
};

/// The requirements the inventory lacks, each once, sorted.
[[nodiscard]] std::vector<Requirement> missing(const std::vector<Requirement>& required,
                                               const Inventory& inventory);

} // namespace contentgen
