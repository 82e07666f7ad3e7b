/*
 * Keeps one table of built-in files for the whole program, from name to bytes, and turns entries
 * into movie packages, classes, textures and font faces on request. The lookups build on each
 * other: a class comes from its package, and a package is parsed from the bytes in the table.
 * Parsed packages are kept beside the bytes, so replacing or clearing a file must also drop its
 * package.
 */
#include "embedded/EmbeddedFiles.h"

#include "platform/display/Texture.h"
#include "platform/host/FontEngine.h"
#include "platform/host/ImageDecoder.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"

#include <map>
#include <set>

namespace game::embedded {

namespace {
constexpr char TAG[] = "embedded";

struct Table {
    // The transparent comparator lets find() search with a string_view without building a
    // std::string first.
    std::map<std::string, std::span<const std::uint8_t>, std::less<>> files;
    std::map<std::string, std::shared_ptr<const platform::movie::MoviePackage>> packages;
    std::set<std::string> reported; // names whose failure was logged
};

// A function-local static is built on the first call, so the table exists however early a file is
// added.
Table& table() {
    static Table t;
    return t;
}
} // namespace

// Dropping the package and the reported mark makes the next package() call parse the new bytes and
// log a new failure. Packages already handed out live on through their shared pointers.
void EmbeddedFiles::add(const std::string& name, std::span<const std::uint8_t> bytes) {
    auto& t = table();
    t.files[name] = bytes;
    t.packages.erase(name);
    t.reported.erase(name);
}

std::optional<std::span<const std::uint8_t>> EmbeddedFiles::find(std::string_view name) {
    auto& t = table();
    auto it = t.files.find(name);
    if (it == t.files.end()) return std::nullopt;
    return it->second;
}

void EmbeddedFiles::clear() {
    auto& t = table();
    t.files.clear();
    t.packages.clear();
    t.reported.clear();
}

// Only a success is cached. A missing file is looked up again on each call, so adding it later is
// enough to make this succeed.
std::shared_ptr<const platform::movie::MoviePackage> EmbeddedFiles::package(const std::string& name) {
    auto& t = table();
    if (auto it = t.packages.find(name); it != t.packages.end()) return it->second;
    auto bytes = find(name);
    if (!bytes) {
        // insert().second is true only for a name not yet in the set, which limits the log to one
        // line per name.
        if (t.reported.insert(name).second)
            platform::host::log::error(TAG, "the program has no built-in file " + name);
        return nullptr;
    }
    auto loaded = platform::movie::MoviePackage::loadFromMemory(*bytes);
    if (!loaded) {
        if (t.reported.insert(name).second)
            platform::host::log::error(TAG, "the built-in file " + name +
                                                " is not a valid movie package: " + loaded.error());
        return nullptr;
    }
    auto package = std::make_shared<const platform::movie::MoviePackage>(std::move(*loaded));
    t.packages[name] = package;
    return package;
}

// Unlike a package failure, a missing class is logged on every call.
std::shared_ptr<const platform::movie::MovieClass> EmbeddedFiles::movieClass(const std::string& packageName,
                                                                             const std::string& className) {
    auto pkg = package(packageName);
    if (!pkg) return nullptr;
    auto cls = pkg->getClass(className);
    if (!cls)
        platform::host::log::error(TAG, "the built-in file " + packageName + " has no class " + className);
    return cls;
}

std::shared_ptr<platform::display::Texture>
EmbeddedFiles::texture(const platform::movie::MovieClass& movieClass, std::string_view constant,
                       platform::host::ImageDecoder& decoder) {
    const std::string what = movieClass.name() + "." + std::string(constant);
    const auto* file = movieClass.constant(constant);
    if (!file) {
        platform::host::log::error(TAG, "no built-in picture " + what);
        return nullptr;
    }
    auto bitmap = decoder.decode(file->bytes(), what);
    if (!bitmap || !bitmap->isValid()) return nullptr; // the decoder logged why
    return platform::display::Texture::fromPixels(std::move(bitmap->pixels), bitmap->width, bitmap->height);
}

int EmbeddedFiles::registerFaces(platform::host::FontEngine& fonts) {
    struct Face {
        const char* face;
        const char* package;
        const char* movieClass;
        const char* constant;
    };
    const Face faces[] = {
        {platform::host::FontEngine::COMIC_FACE, STARTUP_ASSETS, "QuillmarkMobile", "XQFONTNONCCF"},
        {platform::host::FontEngine::SANS_FACE, EMBEDDED_ASSETS, "EmbeddedAssets", "XQFONT_SANS_NOCFF"},
    };
    int registered = 0;
    for (const auto& f : faces) {
        auto cls = movieClass(f.package, f.movieClass);
        const auto* file = cls ? cls->constant(f.constant) : nullptr;
        // An empty font file counts as missing, so the face keeps its earlier registration.
        if (!file || file->bytes().empty()) {
            platform::host::log::warn(
                TAG, std::string("no built-in font for the face ") + f.face + "; using " +
                         (fonts.hasFace(f.face) ? fonts.facePath(f.face) : "the default face"));
            continue;
        }
        fonts.registerFaceBytes(f.face, "embedded:" + file->path(), file->bytes());
        ++registered;
    }
    return registered;
}

} // namespace game::embedded
