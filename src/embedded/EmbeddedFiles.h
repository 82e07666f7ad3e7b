#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::movie {
class MoviePackage;
class MovieClass;
class EmbeddedFile;
} // namespace platform::movie
namespace platform::display {
class Texture;
}
namespace platform::host {
class ImageDecoder;
class FontEngine;
} // namespace platform::host

namespace game::embedded {

/// The files built into the program, by name: the movie packages the content generator writes
/// at build time (see CMakeLists.txt here), compiled in as static data.
///
/// The executable fills the table once at start, before anything reads it
/// (`registerBuiltInFiles()`, BuiltInFiles.h); tests may add their own files. A name that is
/// missing is an ordinary answer (null): callers log it and fall back.
class EmbeddedFiles {
public:
    /// The start-up screens' pictures: classes "QuillmarkMobile" (the splash pictures and the
    /// font), "MobileLoadingCircle", "MainPreMenuView", "UpdateRequiredView", "NetworkStatus",
    /// "FacebookMobileLoginView".
    static constexpr char STARTUP_ASSETS[] = "StartupAssets.qmv";
    /// The package holding the `EmbeddedAssets` class (registered as the "ui" assets).
    static constexpr char EMBEDDED_ASSETS[] = "EmbeddedAssets.qmv";

    EmbeddedFiles() = delete;

    /// Adds `bytes` under `name`, replacing a file of that name (and forgetting its package).
    /// The bytes are not copied: they must stay valid for the whole run.
    static void add(const std::string& name, std::span<const std::uint8_t> bytes);
    /// The bytes under `name`; none when there is no such file.
    [[nodiscard]] static std::optional<std::span<const std::uint8_t>> find(std::string_view name);
    /// Forgets every file (tests).
    static void clear();

    /// The movie package built in under `name`, read once and kept. Null when the file is
    /// missing or is not a valid package (logged once per name).
    [[nodiscard]] static std::shared_ptr<const platform::movie::MoviePackage>
    package(const std::string& name);
    /// The class `className` of that package, or null (logged).
    [[nodiscard]] static std::shared_ptr<const platform::movie::MovieClass>
    movieClass(const std::string& packageName, const std::string& className);

    /// A texture of the picture a class constant holds (PNG or JPEG), decoded with `decoder`;
    /// null (logged) when the constant is missing or the picture does not decode.
    [[nodiscard]] static std::shared_ptr<platform::display::Texture>
    texture(const platform::movie::MovieClass& movieClass, std::string_view constant,
            platform::host::ImageDecoder& decoder);

    /// Registers the game's two faces on `fonts` from the font files built in:
    /// "ComicGralNonCCF" from QuillmarkMobile.XQFONTNONCCF (StartupAssets) and
    /// "LatoRegularNonCCF" from EmbeddedAssets.XQFONT_SANS_NOCFF. A face whose file is missing
    /// keeps what the host registered (the system's font file), with a warning. The number of
    /// faces registered from built-in files.
    static int registerFaces(platform::host::FontEngine& fonts);
};

} // namespace game::embedded
