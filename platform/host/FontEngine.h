#pragma once
// Fonts by face name: measuring and rasterising runs of UTF-8 text.
//
// A face is a name ("ComicGralNonCCF") registered with the file that holds it. Content may
// register more faces at any time (a movie's "displayFont", say). Every query names a face; an
// unknown name is served by the default face, with one logged warning per unknown name. A face
// whose file cannot be read or parsed logs one error and falls back to the default face too; when
// the default face itself is unusable, text measures 0 x 0 and rasterises to nothing (an empty
// text, never a crash).
//
// Sizes are pixel em sizes (a size-30 face is 30 px from em top to em bottom) rounded to whole
// pixels and clamped to 1..MAX_SIZE. All lengths returned are pixels.
//
// Measuring needs no window or GL context: layout code measures labels before anything is drawn,
// and tests measure headless.
//
//     auto fonts = std::make_shared<backends::native::SdlFontEngine>();
//     registerStandardFaces(*fonts);
//     double w = fonts->measureWidth("LatoRegularNonCCF", 30, "Hola, ¿qué tal?");
//
// Implementations (SDL_ttf natively, the browser's canvas on the web) supply the three `do*`
// hooks; the registry, the fallbacks and their logging live here, so they behave the same
// everywhere. One thread (the frame thread).

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

/// The weight text is set in. `Bold` is the regular face emboldened (the embedded faces have only
/// their regular weight).
enum class FontWeight { Regular, Bold };

/// The vertical metrics of a face at one size.
struct FontMetrics {
    int ascent = 0;   ///< baseline to the top of the line box
    int descent = 0;  ///< baseline to the bottom of the line box (positive, below the baseline)
    int height = 0;   ///< the height of one rendered line (ascent + descent, give or take rounding)
    int lineSkip = 0; ///< the face's recommended distance from one baseline to the next
    bool operator==(const FontMetrics&) const = default;
};

/// A run of text rasterised as coverage: one byte a pixel (0 = none, 255 = full), rows top to
/// bottom. The top row is the top of the line box, so the baseline is at `ascent` of the face's
/// metrics; `width` is the run's advance width as `measureWidth` gives it.
struct GlyphCoverage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha; ///< width * height bytes
    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] std::uint8_t at(int x, int y) const {
        return alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

class FontEngine {
public:
    /// The game's two embedded faces.
    static constexpr const char* COMIC_FACE = "ComicGralNonCCF";
    static constexpr const char* SANS_FACE = "LatoRegularNonCCF";
    static constexpr int MAX_SIZE = 1000;

    FontEngine() = default;
    virtual ~FontEngine() = default;
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // -- registry -------------------------------------------------------------------------
    /// Maps `name` to the font file at `path` (replacing an earlier mapping of that name). The
    /// file is opened lazily, at the first query that needs it. The first face registered becomes
    /// the default face unless one was set.
    void registerFace(const std::string& name, const std::string& path);
    /// Maps `name` to a font file held in memory (the engine keeps its own copy of `bytes`),
    /// known as `path` (a name for logs and caches, e.g. "embedded:fonts/ComicGralNonCCF.otf";
    /// never opened as a file). Otherwise as `registerFace`.
    void registerFaceBytes(const std::string& name, const std::string& path,
                           std::span<const std::uint8_t> bytes);
    [[nodiscard]] bool hasFace(std::string_view name) const;
    /// The file registered for `name`, or empty.
    [[nodiscard]] std::string facePath(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> faceNames() const;
    /// The face that stands in for unknown or unusable ones (empty while nothing is registered).
    [[nodiscard]] const std::string& defaultFace() const { return defaultFace_; }
    /// Sets the default face; it need not be registered yet.
    void setDefaultFace(std::string name) { defaultFace_ = std::move(name); }
    /// The registered face that serves `name`: itself, or the default face when `name` is unknown
    /// (one warning per unknown name) or its file could not be used.
    [[nodiscard]] std::string resolveFace(std::string_view name);

    // -- text -----------------------------------------------------------------------------
    [[nodiscard]] FontMetrics metrics(std::string_view face, double size,
                                      FontWeight weight = FontWeight::Regular);
    /// The advance width of `utf8` set on one line (newlines are not interpreted).
    [[nodiscard]] double measureWidth(std::string_view face, double size, std::string_view utf8,
                                      FontWeight weight = FontWeight::Regular);
    /// Width and height of one line of `utf8`; the height is the face's line height (also for an
    /// empty run).
    struct Size {
        double width = 0;
        double height = 0;
    };
    [[nodiscard]] Size measure(std::string_view face, double size, std::string_view utf8,
                               FontWeight weight = FontWeight::Regular);
    /// Rasterises one line of `utf8` (anti-aliased). Empty text gives empty coverage.
    [[nodiscard]] GlyphCoverage rasterize(std::string_view face, double size, std::string_view utf8,
                                          FontWeight weight = FontWeight::Regular);

    /// Whole-pixel size actually used for a requested size.
    [[nodiscard]] static int effectiveSize(double size);

protected:
    /// The bytes registered for `path` by `registerFaceBytes`; null for a face read from a file.
    [[nodiscard]] const std::vector<std::uint8_t>* faceBytes(const std::string& path) const;

    /// Backend hooks. `path` is a registered face's file, `size` already clamped. Each returns false
    /// when the file cannot be opened or is not a font; the caller logs and falls back.
    virtual bool doMetrics(const std::string& path, int size, bool bold, FontMetrics& out) = 0;
    virtual bool doMeasure(const std::string& path, int size, bool bold, std::string_view utf8,
                           int& width) = 0;
    virtual bool doRasterize(const std::string& path, int size, bool bold, std::string_view utf8,
                             GlyphCoverage& out) = 0;

private:
    // Runs `op` on the face serving `face`, falling back to the default face once when the file is
    // unusable. False when no usable face remains.
    template <class Op> bool withFace(std::string_view face, Op&& op);
    void markBroken(const std::string& face);

    std::map<std::string, std::string, std::less<>> faces_;
    std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>, std::less<>> bytes_; // by path
    std::string defaultFace_;
    std::set<std::string, std::less<>> warnedUnknown_;
    std::set<std::string, std::less<>> broken_;
    bool warnedNoFace_ = false;
};

/// Registers the game's two faces with the files that Debian's fonts-comic-neue and fonts-lato
/// install (or with the files in `fontFolder` when given: ComicNeue-Regular.otf and
/// Lato-Regular.ttf), and makes "ComicGralNonCCF" the default face. These are the stand-ins the
/// hosts start with; the game then registers the faces it embeds over them.
void registerStandardFaces(FontEngine& engine, const std::string& fontFolder = {});

} // namespace platform::host
