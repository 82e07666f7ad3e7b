#pragma once
// The browser's font engine: text measured and rasterised on a 2D canvas of the page.
//
// A face registered with its bytes (registerFaceBytes: the game's two faces from the program's
// own files, once its second part has arrived) is loaded from those bytes. Any other face's
// "path" is the address of its font file, relative to the page (the page serves stand-ins for the
// game's two faces as fonts/ComicNeue-Regular.otf and fonts/Lato-Regular.ttf, so the host calls
// registerStandardFaces(fonts, "fonts"); they serve the text drawn before the program's files are
// in). Each file is loaded once as a web font (a FontFace added to document.fonts) under a CSS
// family name made from its path ("qm-" and the path with every character other than a letter or
// digit written as "-XX" in hex), the first time a query or pump() meets it.
//
// Loading is asynchronous in the browser, the FontEngine interface is not: a query on a face
// still loading is answered at once with whatever the browser draws meanwhile (its fallback
// font), and the host waits for the faces before its first frame with whenLoaded(). A file that
// failed to load (missing, not a font) makes the do* hooks return false, so the base class logs it
// and falls back to the default face.
//
// Measures: widths from measureText (rounded up to whole pixels); ascent and descent from the
// font bounding box (the face's own ascent and descent, as the browser reads them from the file);
// the line skip from the height of a line of page text in that font with line-height "normal"
// (ascent + descent + the face's line gap), since a canvas does not tell the line gap.
// Rasterising: white text drawn on a transparent canvas, its alpha channel read back with
// getImageData. Bold is the browser's synthetic bold ("bold" in the CSS font of a face that has
// only its regular weight), as FreeType's emboldening is natively.
//
// A run is rasterised at most MAX_RASTER_WIDTH pixels wide (a canvas cannot be arbitrarily
// large); the coverage of a longer run is cut there. One thread (the frame thread).

#include "platform/host/FontEngine.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace platform::backends::web {

class WebFontEngine final : public host::FontEngine {
public:
    static constexpr int MAX_RASTER_WIDTH = 16384;

    WebFontEngine() = default;
    ~WebFontEngine() override = default;

    /// Runs `done` once every registered face has loaded or failed to load: inside a later
    /// pump(), never inside this call (also when everything is ready already). Starts loading
    /// every registered face that was not asked for yet. A face registered after this call is
    /// waited for too, if it is registered before `done` ran.
    void whenLoaded(std::function<void()> done);
    /// Starts loading newly registered faces, notes the faces that finished, and runs the
    /// whenLoaded() callbacks that are due. The host calls it once a frame.
    void pump();
    /// True when no registered face is still loading (after at least one pump() or query has
    /// started them).
    [[nodiscard]] bool fontsReady();

    /// The CSS family name the file at `path` is loaded under.
    [[nodiscard]] static std::string familyFor(const std::string& path);

    enum class FileState { Unknown, Loading, Loaded, Failed };
    /// How the font file at `path` stands (Unknown: not asked for yet).
    [[nodiscard]] FileState fileState(const std::string& path);

protected:
    bool doMetrics(const std::string& path, int size, bool bold, host::FontMetrics& out) override;
    bool doMeasure(const std::string& path, int size, bool bold, std::string_view utf8, int& width) override;
    bool doRasterize(const std::string& path, int size, bool bold, std::string_view utf8,
                     host::GlyphCoverage& out) override;

private:
    struct File {
        std::string family;
        FileState state = FileState::Loading;
    };
    // The file at `path`, its load started if it was not; its state brought up to date.
    File& file(const std::string& path);
    void startRegisteredFaces();
    // The CSS font of a face at a size ("bold 30px "qm-...", sans-serif").
    static std::string cssFont(const File& file, int size, bool bold);

    std::map<std::string, File> files_;
    // Metrics of loaded faces only (a face still loading measures as the browser's fallback).
    std::map<std::tuple<std::string, int, bool>, host::FontMetrics> metrics_;
    std::vector<std::function<void()>> waiting_;
};

} // namespace platform::backends::web
