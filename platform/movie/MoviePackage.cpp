/*
 * Turns the bytes of a zip archive into an immutable set of movie classes, or into one message for
 * the first fault found. The load functions all end in the overload that takes a vector, which
 * opens the archive, reads its manifest and builds the classes in document order. Within a class
 * the constants come first, then the check of atlas partners, then the timeline, because both
 * later steps look things up among the constants. The classes hold views into the archive's shared
 * buffer, and lookups on them afterwards are linear scans that answer null when nothing matches.
 */
#include "platform/movie/MoviePackage.h"

#include <algorithm>
#include <set>

namespace platform::movie {

namespace {

// Accepts 1 to 128 ASCII letters, digits and underscores. The ranges are spelled out so that the
// answer does not depend on the locale, and a leading digit or underscore passes.
bool isConstantIdentifier(std::string_view s) {
    if (s.empty() || s.size() > 128) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The same rule as for constants plus the dot, so that a dotted name such as "game.Intro" passes.
bool isClassIdentifier(std::string_view s) {
    if (s.empty() || s.size() > 128) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.';
    });
}

// Makes a name from the manifest fit for a one-line message: control characters become '?', and
// anything past 80 bytes is cut. A name of 81 bytes gives its first 80 followed by "...".
std::string shown(std::string_view s) {
    std::string out;
    // Without the cast, bytes of UTF-8 text from 0x80 up would be negative where char is signed,
    // and would turn into '?' as well.
    for (char c : s.substr(0, 80))
        out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    return "'" + out + (s.size() > 80 ? "...'" : "'");
}

} // namespace

ConstantName splitConstantName(std::string_view constant) {
    const auto at = constant.find('_');
    if (at == std::string_view::npos) return {std::string(constant), {}};
    // A trailing underscore leaves the name empty: "texture_" gives {"texture", ""}, which counts
    // as having no name.
    return {std::string(constant.substr(0, at)), std::string(constant.substr(at + 1))};
}

std::string atlasPartnerConstant(std::string_view atlasConstant) {
    const auto first = atlasConstant.find('_');
    if (first == std::string_view::npos) return {};
    const auto rest = atlasConstant.substr(first + 1);
    // For "atlas_hero_2" the rest is "hero_2" and the result "xml_hero". Without a second
    // underscore find gives npos, and substr then takes the whole rest.
    return "xml_" + std::string(rest.substr(0, rest.find('_')));
}

const EmbeddedFile* MovieClass::constant(std::string_view name) const {
    for (const auto& c : constants_)
        if (c.constant() == name) return &c;
    return nullptr;
}

// Constants without a name, such as "xml" or "xml_", are left out even when their kind matches.
// The pointers lead into this class's own list, so they are valid only as long as the class lives.
std::vector<const EmbeddedFile*> MovieClass::constantsOfKind(std::string_view kind) const {
    std::vector<const EmbeddedFile*> out;
    for (const auto& c : constants_)
        if (c.constantName().kind == kind && c.constantName().hasName()) out.push_back(&c);
    return out;
}

Result<MoviePackage> MoviePackage::loadFromFile(const std::string& path, PackageLimits limits) {
    auto bytes = readFileBytes(path, limits.zip.maxArchiveBytes);
    if (!bytes) return Result<MoviePackage>::failure(bytes.error());
    auto package = loadFromMemory(std::move(bytes.value()), limits);
    // Faults in the package get the path put in front here, since the loader from memory does not
    // know it.
    if (!package) return Result<MoviePackage>::failure(path + ": " + package.error());
    return package;
}

Result<MoviePackage> MoviePackage::loadFromMemory(std::span<const std::uint8_t> bytes, PackageLimits limits) {
    // Checked before the copy below, so that an oversized input is refused without allocating as
    // much again.
    if (bytes.size() > limits.zip.maxArchiveBytes)
        return Result<MoviePackage>::failure("package is " + std::to_string(bytes.size()) +
                                             " bytes, over the limit of " +
                                             std::to_string(limits.zip.maxArchiveBytes));
    return loadFromMemory(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), limits);
}

Result<MoviePackage> MoviePackage::loadFromMemory(std::vector<std::uint8_t> bytes, PackageLimits limits) {
    using R = Result<MoviePackage>;
    auto archiveResult = ZipArchive::fromMemory(std::move(bytes), limits.zip);
    if (!archiveResult) return R::failure(archiveResult.error());
    const ZipArchive& archive = *archiveResult;

    const auto* manifestEntry = archive.find(MANIFEST);
    if (!manifestEntry) return R::failure("the package has no movie.json");
    if (manifestEntry->size > limits.maxManifestBytes)
        return R::failure("movie.json is " + std::to_string(manifestEntry->size) +
                          " bytes, over the limit of " + std::to_string(limits.maxManifestBytes));
    const auto text = archive.data(*manifestEntry);
    // The depth is measured on the raw text, before the parser builds a tree from it.
    if (jsonNestsDeeperThan({reinterpret_cast<const char*>(text.data()), text.size()},
                            limits.maxManifestDepth))
        return R::failure("movie.json is nested deeper than " + std::to_string(limits.maxManifestDepth) +
                          " levels");
    // With exceptions off, a syntax error comes back as a discarded value, which the next line
    // tests.
    Object manifest = Object::parse(text.begin(), text.end(), nullptr, /*allow_exceptions*/ false);
    if (manifest.is_discarded()) return R::failure("movie.json is not valid JSON");
    if (!manifest.is_object()) return R::failure("movie.json must hold an object");

    static const std::set<std::string, std::less<>> TOP_KEYS = {"format", "version", "main", "classes",
                                                                "generator"};
    for (const auto& [key, value] : manifest.items())
        if (!TOP_KEYS.contains(key)) return R::failure("movie.json: unknown member " + shown(key));
    // A missing member reads as null, which equals no string, so it is refused with the same
    // message as a wrong one. The version below works alike: null, "1" and 1.0 all fail the
    // integer test.
    if (manifest.value("format", Object()) != FORMAT)
        return R::failure(std::string("movie.json: 'format' must be \"") + FORMAT + "\"");
    const auto& version = manifest.value("version", Object());
    if (!version.is_number_integer() || version.get<long long>() != VERSION)
        return R::failure("movie.json: unsupported 'version' (this build reads version " +
                          std::to_string(VERSION) + ")");

    MoviePackage package;
    if (auto it = manifest.find("main"); it != manifest.end()) {
        // An empty string is not a class identifier, so an empty main_ can only mean that the
        // manifest has no "main". mainClass() relies on this. Whether the class exists can be told
        // only after all classes are read.
        if (!it->is_string() || !isClassIdentifier(it->get<std::string>()))
            return R::failure("movie.json: 'main' must be a class name");
        package.main_ = it->get<std::string>();
    }
    const auto classesIt = manifest.find("classes");
    if (classesIt == manifest.end() || !classesIt->is_object())
        return R::failure("movie.json: 'classes' must be an object of classes by name");
    if (classesIt->size() > limits.maxClasses)
        return R::failure("movie.json: more than " + std::to_string(limits.maxClasses) + " classes");

    for (const auto& [className, body] : classesIt->items()) {
        const std::string where = "movie.json: class " + shown(className);
        if (!isClassIdentifier(className)) return R::failure(where + ": not a valid class name");
        if (!body.is_object()) return R::failure(where + ": must be an object");
        for (const auto& [key, value] : body.items())
            if (key != "constants" && key != "timeline")
                return R::failure(where + ": unknown member " + shown(key));

        std::vector<EmbeddedFile> files;
        if (auto c = body.find("constants"); c != body.end()) {
            if (!c->is_object())
                return R::failure(where + ": 'constants' must be an object of file paths by constant");
            if (c->size() > limits.maxConstants)
                return R::failure(where + ": more than " + std::to_string(limits.maxConstants) +
                                  " constants");
            for (const auto& [constant, pathValue] : c->items()) {
                if (!isConstantIdentifier(constant))
                    return R::failure(where + ": " + shown(constant) + " is not a valid constant name");
                if (!pathValue.is_string())
                    return R::failure(where + ": constant " + shown(constant) + " must name a file");
                const auto path = pathValue.get<std::string>();
                if (!isSafeEntryPath(path))
                    return R::failure(where + ": constant " + shown(constant) + " names " + shown(path) +
                                      ", which leaves the package");
                const auto* entry = archive.find(path);
                if (!entry)
                    return R::failure(where + ": constant " + shown(constant) + " names " + shown(path) +
                                      ", which is not in the package");
                // Each file shares ownership of the archive's buffer and notes only an offset and
                // a size. No bytes are copied, they stay valid after the local archive is gone,
                // and two constants may name the same path.
                files.emplace_back(constant, path, archive.buffer(), entry->offset, entry->size);
            }
        }
        // Every atlas travels with its description.
        for (const auto& f : files) {
            // This runs once all constants of the class are collected, so the partner may stand
            // before or after its atlas. Several atlases can share one: "atlas_hero_1" and
            // "atlas_hero_2" both need "xml_hero".
            const auto name = f.constantName();
            if (name.kind != ConstantKind::ATLAS || !name.hasName()) continue;
            const auto partner = atlasPartnerConstant(f.constant());
            const bool found = std::any_of(files.begin(), files.end(),
                                           [&](const EmbeddedFile& g) { return g.constant() == partner; });
            if (!found)
                return R::failure(where + ": atlas " + shown(f.constant()) + " has no partner " +
                                  shown(partner));
        }

        std::shared_ptr<const TimelineDefinition> timeline;
        if (auto t = body.find("timeline"); t != body.end()) {
            // Tells the timeline parser the kind of a constant of this class. An unknown constant
            // and one without a name both give an empty string.
            const auto kindOf = [&files](const std::string& constant) -> std::string {
                for (const auto& f : files)
                    if (f.constant() == constant)
                        return f.constantName().hasName() ? f.constantName().kind : std::string();
                return {};
            };
            // Must come before the class is made below: kindOf reads files by reference, and files
            // is moved from there.
            auto parsed = parseTimelineDefinition(*t, kindOf, limits.timeline);
            if (!parsed) return R::failure(where + ": " + parsed.error());
            timeline = std::move(parsed.value());
        }
        package.classes_.push_back(
            std::make_shared<const MovieClass>(className, std::move(files), std::move(timeline)));
    }
    // Done last because "main" may name any class, wherever it stands in the document.
    if (!package.main_.empty() && !package.getClass(package.main_))
        return R::failure("movie.json: 'main' names " + shown(package.main_) +
                          ", which is not a class of the package");
    return package;
}

// The caller gets a share in the class, so it can outlive the package.
std::shared_ptr<const MovieClass> MoviePackage::getClass(std::string_view name) const {
    for (const auto& c : classes_)
        if (c->name() == name) return c;
    return nullptr;
}

// A class named by the manifest is returned even if it has no timeline. Otherwise classes without
// one are skipped: one timeline class among several bundles is the answer, but a second timeline
// class makes the choice ambiguous and gives null.
std::shared_ptr<const MovieClass> MoviePackage::mainClass() const {
    if (!main_.empty()) return getClass(main_);
    std::shared_ptr<const MovieClass> only;
    for (const auto& c : classes_) {
        if (!c->timeline()) continue;
        if (only) return nullptr;
        only = c;
    }
    return only;
}

} // namespace platform::movie
