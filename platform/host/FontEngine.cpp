/*
 * Keeps the registry of font faces and routes each text query to a backend hook with a usable
 * file. A query rounds its size, then goes through withFace, which resolves the name, runs the
 * hook and retries once with the default face if the hook fails. Failed faces are remembered in a
 * set, so later queries skip their files until the name is registered again. The warning sets and
 * flag keep repeated queries from flooding the log.
 */
#include "platform/host/FontEngine.h"

#include "platform/host/Log.h"

#include <algorithm>
#include <cmath>

namespace platform::host {

namespace {
constexpr const char* kTag = "fonts";
} // namespace

void FontEngine::registerFace(const std::string& name, const std::string& path) {
    faces_[name] = path;
    // A new file deserves a fresh try, so earlier failures and warnings under this name are
    // forgotten. Without this, a face once marked broken would keep resolving to the default.
    broken_.erase(name);
    warnedUnknown_.erase(name);
    if (defaultFace_.empty()) defaultFace_ = name;
}

void FontEngine::registerFaceBytes(const std::string& name, const std::string& path,
                                   std::span<const std::uint8_t> bytes) {
    // Stored under the path, not the name, because the hooks receive only a path and look the
    // bytes up with faceBytes.
    bytes_[path] = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    registerFace(name, path);
}

const std::vector<std::uint8_t>* FontEngine::faceBytes(const std::string& path) const {
    auto it = bytes_.find(path);
    return it == bytes_.end() ? nullptr : it->second.get();
}

bool FontEngine::hasFace(std::string_view name) const {
    return faces_.find(name) != faces_.end();
}

std::string FontEngine::facePath(std::string_view name) const {
    auto it = faces_.find(name);
    return it == faces_.end() ? std::string() : it->second;
}

std::vector<std::string> FontEngine::faceNames() const {
    std::vector<std::string> names;
    names.reserve(faces_.size());
    for (const auto& [name, path] : faces_)
        names.push_back(name);
    return names;
}

// A known but broken face gives the default without a warning here, since markBroken has already
// logged it. The default is returned unchecked: it may be unregistered or broken itself, which
// withFace tests again.
std::string FontEngine::resolveFace(std::string_view name) {
    if (hasFace(name) && broken_.find(name) == broken_.end()) return std::string(name);
    if (!hasFace(name) && warnedUnknown_.find(name) == warnedUnknown_.end()) {
        warnedUnknown_.emplace(name);
        QM_LOG_WARN(kTag, "unknown font face \"" << name << "\"; using \"" << defaultFace_ << "\"");
    }
    return defaultFace_;
}

// Halves round away from zero, so 30.5 gives 31, while 0.2 rounds to 0 and is raised to 1. NaN and
// infinities give 1 before any rounding is tried.
int FontEngine::effectiveSize(double size) {
    if (!std::isfinite(size)) return 1;
    return std::clamp(int(std::lround(size)), 1, MAX_SIZE);
}

void FontEngine::markBroken(const std::string& face) {
    // The insert reports whether the face is new to the set, so a face logs its error once until
    // it is registered again.
    if (broken_.insert(face).second)
        QM_LOG_ERROR(kTag, "cannot use the font file \""
                               << facePath(face) << "\" of face \"" << face << "\""
                               << (face == defaultFace_ ? "" : "; using the default face"));
}

// `op` takes a file path and returns false when that file is unusable. It may run twice, first on
// the resolved face and then on the default.
template <class Op> bool FontEngine::withFace(std::string_view face, Op&& op) {
    std::string name = resolveFace(face);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = faces_.find(name);
        if (it != faces_.end() && broken_.find(name) == broken_.end()) {
            if (op(it->second)) return true;
            markBroken(name);
        }
        // When the default itself has just failed or is not registered, there is nothing left to
        // fall back to.
        if (name == defaultFace_) break;
        name = defaultFace_;
    }
    // This flag is never cleared, so the message appears once in the engine's life, whichever face
    // was asked for.
    if (!warnedNoFace_) {
        warnedNoFace_ = true;
        QM_LOG_ERROR(kTag, "no usable font face for \"" << face << "\"; text is drawn empty");
    }
    return false;
}

FontMetrics FontEngine::metrics(std::string_view face, double size, FontWeight weight) {
    const bool bold = weight == FontWeight::Bold;
    FontMetrics m;
    const int px = effectiveSize(size);
    // On failure a fresh all-zero result is returned, not `m`, which a failing hook may have
    // partly filled.
    if (!withFace(face, [&](const std::string& path) { return doMetrics(path, px, bold, m); })) return {};
    return m;
}

double FontEngine::measureWidth(std::string_view face, double size, std::string_view utf8,
                                FontWeight weight) {
    // Empty text returns before the face is resolved, so it opens no font and triggers no warning.
    if (utf8.empty()) return 0;
    const bool bold = weight == FontWeight::Bold;
    int width = 0;
    const int px = effectiveSize(size);
    if (!withFace(face, [&](const std::string& path) { return doMeasure(path, px, bold, utf8, width); }))
        return 0;
    return width;
}

FontEngine::Size FontEngine::measure(std::string_view face, double size, std::string_view utf8,
                                     FontWeight weight) {
    // The height comes from a separate metrics query, which is why empty text still has one.
    return {measureWidth(face, size, utf8, weight), double(metrics(face, size, weight).height)};
}

GlyphCoverage FontEngine::rasterize(std::string_view face, double size, std::string_view utf8,
                                    FontWeight weight) {
    GlyphCoverage out;
    if (utf8.empty()) return out;
    const bool bold = weight == FontWeight::Bold;
    const int px = effectiveSize(size);
    if (!withFace(face, [&](const std::string& path) { return doRasterize(path, px, bold, utf8, out); }))
        return {};
    return out;
}

void registerStandardFaces(FontEngine& engine, const std::string& fontFolder) {
    if (fontFolder.empty()) {
        engine.registerFace(FontEngine::COMIC_FACE,
                            "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf");
        engine.registerFace(FontEngine::SANS_FACE, "/usr/share/fonts/truetype/lato/Lato-Regular.ttf");
    } else {
        std::string folder = fontFolder;
        // Accepts the folder with or without its final slash: "/fonts" and "/fonts/" both give
        // "/fonts/Lato-Regular.ttf".
        if (folder.back() != '/') folder += '/';
        engine.registerFace(FontEngine::COMIC_FACE, folder + "ComicNeue-Regular.otf");
        engine.registerFace(FontEngine::SANS_FACE, folder + "Lato-Regular.ttf");
    }
    // Set explicitly because registerFace picks a default only when there is none; an engine that
    // already had one would otherwise keep it.
    engine.setDefaultFace(FontEngine::COMIC_FACE);
}

} // namespace platform::host
