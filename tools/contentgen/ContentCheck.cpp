/*
 * Compares the content that the game's code and a manifest ask for with the content that exists on
 * disk. scanSource(), scanTree() and readManifest() produce Requirement lists, Inventory::read()
 * collects what is there into sets, and missing() returns the requirements that Inventory::has()
 * cannot find. The two sides meet only through the `kind` strings and the way ids are spelled, so
 * a new kind needs a branch in has() and a set filled in read(). A text or JSON file that cannot
 * be read counts as empty, so its content shows up as missing instead of stopping the run.
 */
#include "tools/contentgen/ContentCheck.h"

#include "tools/contentgen/Atlas.h"

#include "platform/movie/MoviePackage.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <tuple>

namespace contentgen {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// A file that cannot be opened gives an empty string, because the stream iterator is at its end at
// once.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Json readJson(const fs::path& p) {
    const auto text = readText(p);
    // With exceptions turned off, bad JSON comes back as a discarded value. It is turned into
    // null, so the callers' is_object() tests are enough to reject it.
    auto j = Json::parse(text, nullptr, false);
    return j.is_discarded() ? Json() : j;
}

// Keys with a non-empty text in both locales.
std::set<std::string> bilingualKeys(const Json& doc) {
    std::set<std::string> out;
    // Indexing a const JSON object needs the key to exist, so contains() has to come first, here
    // and in the loop below.
    if (!doc.is_object() || !doc.contains("en_EN") || !doc.contains("es_ES")) return out;
    const auto& en = doc["en_EN"];
    const auto& es = doc["es_ES"];
    if (!en.is_object() || !es.is_object()) return out;
    for (const auto& [key, value] : en.items())
        if (value.is_string() && !value.get<std::string>().empty() && es.contains(key) &&
            es[key].is_string() && !es[key].get<std::string>().empty())
            out.insert(key);
    return out;
}

void addRegions(Inventory& inv, const std::string& atlasId, const std::string& xml) {
    const auto regions = parseAtlasXml(xml);
    // An atlas without regions is not registered at all, so a request for the atlas itself is
    // reported along with those for its regions.
    if (regions.empty()) return;
    inv.assets.insert(atlasId);
    for (const auto& r : regions)
        inv.regions.insert({atlasId, r.name});
}

// Collects paths relative to `root` with forward slashes on every platform, the form in which
// "file" and "server" requirements must name them. A root that is not a directory adds nothing.
void listFiles(const fs::path& root, std::set<std::string>& out) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) out.insert(fs::relative(it->path(), root).generic_string());
}

} // namespace

namespace {

// The string literal starting at `at` (after spaces), or null; `at` moves past it.
std::optional<std::string> literalAt(const std::string& code, std::size_t& at) {
    // The cast matters: isspace() is undefined for negative values, which bytes of non-ASCII text
    // can have where char is signed.
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at])))
        ++at;
    if (at >= code.size() || code[at] != '"') return std::nullopt;
    const std::size_t end = code.find('"', at + 1);
    if (end == std::string::npos) return std::nullopt;
    std::string value = code.substr(at + 1, end - at - 1);
    if (value.empty() || value.find('\\') != std::string::npos) return std::nullopt;
    at = end + 1;
    return value;
}

// Passes over spaces and then exactly one `c`. On false, `at` rests on the character that did not
// match, or at the end of the text.
bool skip(const std::string& code, std::size_t& at, char c) {
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at])))
        ++at;
    if (at >= code.size() || code[at] != c) return false;
    ++at;
    return true;
}

bool identifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

// Works on text, line by line, without parsing C++. A call counts only if its name, opening
// bracket and needed literals stand on one line; `where` becomes "file:line", counted from 1.
std::vector<Requirement> scanSource(const std::string& text, const std::string& file) {
    struct Call {
        const char* name;
        const char* kind;
        // When set, the first literal becomes the id and the second the detail; otherwise only the
        // first is read and the detail stays empty.
        bool twoLiterals;
    };
    static const Call calls[] = {
        {"translate", "translation", false},   {"translateEmbed", "loading", false},
        {"translateShare", "share", false},    {"getTextureFromAtlas", "region", true},
        {"getImageFromAtlas", "region", true}, {"getResource", "asset", false},
        {"getImage", "asset", false},          {"getBitmap", "asset", false},
        {"getAtlas", "asset", false},
    };
    // Starts with the quote character, so it matches only at the beginning of a string literal.
    static const std::string SOUND_PREFIX = "\"ui.theme.extensiongameplay_extension.sound.";
    std::vector<Requirement> out;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const auto comment = line.find("//");
        // Cuts the line at the first //, so calls that are commented out ask for nothing.
        const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
        const std::string where = file + ":" + std::to_string(number);
        for (const auto& call : calls) {
            const std::string name = call.name;
            for (std::size_t pos = code.find(name); pos != std::string::npos;
                 pos = code.find(name, pos + 1)) {
                // This test and the one after the name accept whole identifiers only. Otherwise
                // "translate" would also match inside "translateEmbed", and "getImage" inside
                // "getImageFromAtlas".
                if (pos > 0 && identifierChar(code[pos - 1])) continue;
                std::size_t at = pos + name.size();
                if (at < code.size() && identifierChar(code[at])) continue;
                if (!skip(code, at, '(')) continue;
                auto first = literalAt(code, at);
                // An argument that is not a plain literal, such as a variable, has no text to
                // check here, so the call is passed over.
                if (!first) continue;
                if (!call.twoLiterals) {
                    out.push_back({call.kind, *first, "", where});
                    continue;
                }
                if (!skip(code, at, ',')) continue;
                // For example, getTextureFromAtlas("ui.theme", "icons/lock") gives the kind
                // region, the id ui.theme and the detail icons/lock.
                if (auto second = literalAt(code, at)) out.push_back({call.kind, *first, *second, where});
            }
        }
        // Sound names are found wherever the literal stands, not just in the calls above. A
        // literal ending in ".sound.click" gives the id click; inside getResource() it also gives
        // an "asset" requirement with the full name. A literal that stops right after the prefix
        // names no sound and is ignored.
        for (std::size_t pos = code.find(SOUND_PREFIX); pos != std::string::npos;
             pos = code.find(SOUND_PREFIX, pos + 1)) {
            const std::size_t start = pos + SOUND_PREFIX.size();
            const std::size_t end = code.find('"', start);
            if (end != std::string::npos && end > start)
                out.push_back({"sound", code.substr(start, end - start), "", where});
        }
    }
    return out;
}

// The order of the result follows the directory walk, which the standard leaves open. The file
// part of `where` is relative to `dir`.
std::vector<Requirement> scanTree(const std::string& dir) {
    std::vector<Requirement> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const auto ext = it->path().extension();
        if (!it->is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        auto found = scanSource(readText(it->path()), fs::relative(it->path(), dir).generic_string());
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

// Reads one requirement per line: kind, id and an optional detail that may contain spaces. The
// line "region ui.theme icons/lock" asks for the region icons/lock of the atlas ui.theme.
std::vector<Requirement> readManifest(const std::string& path) {
    std::vector<Requirement> out;
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        Requirement r;
        // Blank lines, pure comments and lines with a single word are skipped, but they have been
        // counted, so `where` still points at the right line.
        if (!(words >> r.kind >> r.id)) continue;
        std::getline(words, r.detail);
        r.detail.erase(0, r.detail.find_first_not_of(" \t"));
        // Also removes the carriage return of Windows line ends. If nothing but blanks is left,
        // find_last_not_of() returns npos, npos + 1 wraps to 0, and the whole detail is erased.
        r.detail.erase(r.detail.find_last_not_of(" \t\r") + 1);
        r.where = fs::path(path).filename().string() + ":" + std::to_string(number);
        out.push_back(std::move(r));
    }
    return out;
}

Inventory Inventory::read(const std::string& gameDir, const std::string& serverDir,
                          const std::string& embeddedDir) {
    Inventory inv;
    const fs::path game(gameDir), server(serverDir), embedded(embeddedDir);
    listFiles(game, inv.files);
    listFiles(server, inv.serverFiles);
    inv.translations = bilingualKeys(readJson(game / "global/ui/locale/ui_translation.json"));
    const auto enShare = readJson(game / "global/facebook/locale/share_en_EN.json");
    const auto esShare = readJson(game / "global/facebook/locale/share_es_ES.json");
    // A share key must be present in both languages; unlike in bilingualKeys(), its text is not
    // examined.
    if (enShare.is_object() && esShare.is_object())
        for (const auto& [key, value] : enShare.items())
            if (esShare.contains(key)) inv.share.insert(key);

    if (auto assets =
            platform::movie::MoviePackage::loadFromFile((embedded / "EmbeddedAssets.qmv").string())) {
        if (auto cls = assets->getClass("EmbeddedAssets")) {
            for (const auto& c : cls->constants()) {
                // Builds the id the code asks for: kind "atlas" and name "breakdown" become
                // "ui.atlas.breakdown". Constants without a name are left out.
                const auto name = c.constantName();
                if (name.hasName()) inv.assets.insert("ui." + name.kind + "." + name.name);
            }
            if (const auto* loading = cls->constant("LoadingTranslations"))
                inv.loading = bilingualKeys(Json::parse(loading->text(), nullptr, false));
            if (const auto* xml = cls->constant("BaseUiAtlasXML"))
                addRegions(inv, "ui.theme", std::string(xml->text()));
            // The embedded atlases ("ui.atlas.breakdown") with the regions of their descriptions.
            for (const auto* atlas : cls->constantsOfKind("atlas"))
                if (const auto* xml = cls->constant(platform::movie::atlasPartnerConstant(atlas->constant())))
                    addRegions(inv, "ui.atlas." + atlas->constantName().name, std::string(xml->text()));
        }
    }
    // The atlas ids given here must equal the first literal of the atlas calls in the code, as
    // has() compares id and region name as a pair.
    addRegions(inv, "ui.theme.extensionextra_ui_extension",
               readText(game / "global/ui/extraUI/atlas/extra_ui.xml"));
    addRegions(inv, "ui.theme.extensiongameplay_extension",
               readText(game / "global/ui/gameplay/atlas/gameplay_extension.xml"));
    if (auto sounds = platform::movie::MoviePackage::loadFromFile(
            (game / "global/ui/gameplay/sound/GamePlaySounds.qmv").string()))
        if (auto cls = sounds->getClass("GamePlaySounds"))
            for (const auto* c : cls->constantsOfKind("sound")) {
                // Each sound is entered twice, because scanSource() can ask for it by its short
                // name as a "sound" and by its full name as an "asset".
                inv.sounds.insert(c->constantName().name);
                inv.assets.insert("ui.theme.extensiongameplay_extension.sound." + c->constantName().name);
            }
    return inv;
}

// Only regions use the detail; for the other kinds the id alone decides.
bool Inventory::has(const Requirement& r) const {
    if (r.kind == "translation") return translations.contains(r.id);
    if (r.kind == "loading") return loading.contains(r.id);
    if (r.kind == "share") return share.contains(r.id);
    if (r.kind == "asset") return assets.contains(r.id);
    if (r.kind == "region") return regions.contains({r.id, r.detail});
    if (r.kind == "sound") return sounds.contains(r.id);
    if (r.kind == "file") return files.contains(r.id);
    if (r.kind == "server") return serverFiles.contains(r.id);
    return false; // an unknown kind is a mistake in the manifest: report it
}

std::vector<Requirement> missing(const std::vector<Requirement>& required, const Inventory& inventory) {
    // The set sorts the result and drops requirements that are equal under Requirement's own
    // ordering, so the report does not depend on the order of the directory walk.
    std::set<Requirement> out;
    for (const auto& r : required)
        if (!inventory.has(r)) out.insert(r);
    return {out.begin(), out.end()};
}

} // namespace contentgen
