#pragma once

#include "platform/movie/MovieObject.h"
#include "platform/movie/Result.h"
#include "platform/movie/TimelineDefinition.h"
#include "platform/movie/ZipArchive.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::movie {

/// A constant name read as kind and name, split at the FIRST underscore only:
/// "sound_slots_item_sound" -> {"sound", "slots_item_sound"}. A name without an underscore is all
/// kind and has no name ("SmokeConfig" -> {"SmokeConfig", ""}): it gets no asset id.
struct ConstantName {
    std::string kind;
    std::string name;
    [[nodiscard]] bool hasName() const { return !name.empty(); }
};
[[nodiscard]] ConstantName splitConstantName(std::string_view constant);

/// The description partner of an atlas constant: "xml_" followed by the part of the name between
/// its first and second underscore (all of it after the first when there is no second):
/// "atlas_animationPajaro1" -> "xml_animationPajaro1". Empty for a name without an underscore.
[[nodiscard]] std::string atlasPartnerConstant(std::string_view atlasConstant);

/// The kinds whose files the asset registers turn into resources.
struct ConstantKind {
    static constexpr const char* TEXTURE = "texture"; ///< PNG or JPEG, made into a GPU texture
    static constexpr const char* ATLAS = "atlas";     ///< picture + partner "xml_" description
    static constexpr const char* XML = "xml";
    static constexpr const char* JSON = "json";
    static constexpr const char* BITMAP = "bitmap"; ///< picture whose pixels stay readable
    static constexpr const char* SOUND = "sound";   ///< WAV, OGG or MP3
    static constexpr const char* FONT = "font";     ///< TrueType / OpenType file
};

/// One embedded file of a class: the constant that names it, its path inside the package and its
/// bytes (source bytes: pictures stay encoded, nothing is on the GPU).
class EmbeddedFile {
public:
    EmbeddedFile(std::string constant, std::string path,
                 std::shared_ptr<const std::vector<std::uint8_t>> buffer, std::size_t offset,
                 std::size_t size)
        : constant_(std::move(constant)), path_(std::move(path)), buffer_(std::move(buffer)), offset_(offset),
          size_(size) {}

    [[nodiscard]] const std::string& constant() const { return constant_; }
    [[nodiscard]] ConstantName constantName() const { return splitConstantName(constant_); }
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {buffer_->data() + offset_, size_}; }
    [[nodiscard]] std::string_view text() const {
        return {reinterpret_cast<const char*>(buffer_->data() + offset_), size_};
    }
    /// A copy of the bytes (for APIs that take ownership).
    [[nodiscard]] std::vector<std::uint8_t> copyBytes() const { return {bytes().begin(), bytes().end()}; }

private:
    std::string constant_;
    std::string path_;
    std::shared_ptr<const std::vector<std::uint8_t>> buffer_;
    std::size_t offset_;
    std::size_t size_;
};

/// A class of a movie package: named embedded files (its constants, in document order) and,
/// for timeline movies, a timeline. Immutable and shared: every registration of the class makes
/// its own resources (textures, parsed documents) from these bytes, so one class can be
/// registered under several namespaces and again after being unregistered.
class MovieClass {
public:
    MovieClass(std::string name, std::vector<EmbeddedFile> constants,
               std::shared_ptr<const TimelineDefinition> timeline)
        : name_(std::move(name)), constants_(std::move(constants)), timeline_(std::move(timeline)) {}

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::vector<EmbeddedFile>& constants() const { return constants_; }
    /// The constant of exactly that name, or null.
    [[nodiscard]] const EmbeddedFile* constant(std::string_view name) const;
    /// The constants whose kind (part before the first underscore) is `kind`, in order.
    [[nodiscard]] std::vector<const EmbeddedFile*> constantsOfKind(std::string_view kind) const;
    /// The timeline, or null for a class that is only a bundle of files.
    [[nodiscard]] const std::shared_ptr<const TimelineDefinition>& timeline() const { return timeline_; }

private:
    std::string name_;
    std::vector<EmbeddedFile> constants_;
    std::shared_ptr<const TimelineDefinition> timeline_;
};

struct PackageLimits {
    ZipLimits zip;
    std::size_t maxManifestBytes = 8u << 20;
    std::size_t maxClasses = 256;
    std::size_t maxConstants = 4096;   ///< per class
    std::size_t maxManifestDepth = 64; ///< arrays and objects inside one another in movie.json
    TimelineLimits timeline;
};

/// A movie package: a zip archive of stored entries holding `movie.json` and the files it names
/// (platform/movie/FORMAT.md). Data only: nothing in a package is ever executed; a timeline names
/// a compiled script class, which the runtime looks up in its registry.
///
/// Loading validates the archive (see `ZipArchive`) and the manifest: format and version, class
/// and constant names, every named file present and every path safe, atlas partners present,
/// timelines well formed. Any fault refuses the whole package with a message; a file on disk and
/// the same bytes in memory load identically.
class MoviePackage {
public:
    static constexpr const char* MANIFEST = "movie.json";
    static constexpr const char* FORMAT = "quillmark-movie";
    static constexpr int VERSION = 1;
    /// The file extension the game gives packages.
    static constexpr const char* EXTENSION = ".qmv";

    [[nodiscard]] static Result<MoviePackage> loadFromMemory(std::vector<std::uint8_t> bytes,
                                                             PackageLimits limits = {});
    [[nodiscard]] static Result<MoviePackage> loadFromMemory(std::span<const std::uint8_t> bytes,
                                                             PackageLimits limits = {});
    [[nodiscard]] static Result<MoviePackage> loadFromFile(const std::string& path,
                                                           PackageLimits limits = {});

    [[nodiscard]] const std::vector<std::shared_ptr<const MovieClass>>& classes() const { return classes_; }
    /// The class of that name, or null (no error: a missing class is an ordinary answer).
    [[nodiscard]] std::shared_ptr<const MovieClass> getClass(std::string_view name) const;
    /// The class a "show this movie" load displays: the manifest's "main" class, else the only
    /// class with a timeline; null when there is none.
    [[nodiscard]] std::shared_ptr<const MovieClass> mainClass() const;

private:
    MoviePackage() = default;
    std::vector<std::shared_ptr<const MovieClass>> classes_;
    std::string main_;
};

} // namespace platform::movie
