/*
 * Turns text into font metrics, widths and alpha coverage by letting the browser draw it on one
 * shared 2D canvas. The first use of a font path starts an asynchronous load under a generated
 * family name, and file() later polls the page for the outcome. Until then text is measured and
 * drawn in the sans-serif fallback, so results can change once the font arrives; after a failure
 * the metric, measure and raster calls return false. pump() must be called regularly, since it
 * alone runs the callbacks given to whenLoaded().
 */
#include "platform/backends/web/WebFontEngine.h"

#include "platform/host/Log.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace platform::backends::web {

namespace {

constexpr const char* kTag = "fonts";

// The page's text state: one 2D canvas (an OffscreenCanvas where there is one) and the web fonts
// by family, each 0 while loading, 1 loaded, 2 failed.
// clang-format off
EM_JS(void, qm_text_init, (), {
    if (Module.qmText) return;
    var T = Module.qmText = {faces: {}, probe: null};
    T.canvas = typeof OffscreenCanvas !== "undefined" ? new OffscreenCanvas(64, 64) : document.createElement("canvas");
    T.canvas.width = 64;
    T.canvas.height = 64;
    T.ctx = T.canvas.getContext("2d", {willReadFrequently: true});
});
// clang-format on

// clang-format off
EM_JS(void, qm_font_load, (const char* family, const char* url), {
    var T = Module.qmText, name = UTF8ToString(family);
    if (T.faces[name] !== undefined) return;
    T.faces[name] = 0;
    try {
        // JSON.stringify quotes and escapes the address, so spaces, parentheses or quotes in it
        // cannot end the CSS url() early.
        var face = new FontFace(name, "url(" + JSON.stringify(UTF8ToString(url)) + ")");
        document.fonts.add(face);
        // The promise settles after this function has returned, so the result is only stored here
        // and the C++ side picks it up by polling qm_font_state.
        face.load().then(function() { T.faces[name] = 1; }, function() { T.faces[name] = 2; });
    } catch (e) {
        // A constructor that throws never yields a promise; without this the face would stay at 0
        // and fontsReady() would never become true.
        T.faces[name] = 2;
    }
});
// clang-format on

// The same from a font file held in memory (copied here; the browser keeps its own copy).
// clang-format off
EM_JS(void, qm_font_load_bytes, (const char* family, const unsigned char* bytes, int length), {
    var T = Module.qmText, name = UTF8ToString(family);
    if (T.faces[name] !== undefined) return;
    T.faces[name] = 0;
    try {
        // slice() gives a buffer holding just these bytes. A subarray would not do, since its
        // buffer property is the whole WebAssembly heap.
        var face = new FontFace(name, HEAPU8.slice(bytes, bytes + length).buffer);
        document.fonts.add(face);
        face.load().then(function() { T.faces[name] = 1; }, function() { T.faces[name] = 2; });
    } catch (e) {
        T.faces[name] = 2;
    }
});
// clang-format on

// clang-format off
EM_JS(int, qm_font_state, (const char* family), {
    var s = Module.qmText.faces[UTF8ToString(family)];
    return s === undefined ? 2 : s;
});
// clang-format on

// out: ascent, descent, line skip (0 when the page has no body to measure a line in).
// clang-format off
EM_JS(void, qm_font_metrics, (const char* css, int* out), {
    var T = Module.qmText, font = UTF8ToString(css);
    T.ctx.font = font;
    var m = T.ctx.measureText("Hg");
    var a = m.fontBoundingBoxAscent, d = m.fontBoundingBoxDescent;
    if (!(a > 0) || !(d >= 0)) {
        // Browsers without the fontBoundingBox values give undefined, which the negated
        // comparisons above also catch. The ink extent of accented capitals and letters with
        // descenders then stands in for the font's own ascent and descent.
        var probe = T.ctx.measureText("\u00C1\u00C7gjpqy|");
        a = probe.actualBoundingBoxAscent;
        d = probe.actualBoundingBoxDescent;
    }
    HEAP32[out >> 2] = Math.round(a) | 0;
    HEAP32[(out >> 2) + 1] = Math.round(d) | 0;
    var skip = 0;
    if (typeof document !== "undefined" && document.body) {
        // The element is created once and reused, and stays out of the document between
        // measurements.
        if (!T.probe) {
            T.probe = document.createElement("div");
            T.probe.setAttribute("aria-hidden", "true");
            T.probe.style.cssText = "position:absolute;left:-10000px;top:0;visibility:hidden;white-space:pre;" +
                                    "margin:0;padding:0;border:0;";
            T.probe.textContent = "Hg";
        }
        T.probe.style.font = font; // the shorthand also sets line-height to "normal"
        // An element has a layout height only while it is in the document, so it is attached just
        // for the reading.
        document.body.appendChild(T.probe);
        skip = T.probe.getBoundingClientRect().height;
        document.body.removeChild(T.probe);
    }
    HEAP32[(out >> 2) + 2] = Math.round(skip) | 0;
});
// clang-format on

// clang-format off
EM_JS(double, qm_font_measure, (const char* css, const char* text), {
    var T = Module.qmText;
    T.ctx.font = UTF8ToString(css);
    return T.ctx.measureText(UTF8ToString(text)).width;
});
// clang-format on

// Draws `text` white on transparent with its baseline at `baseline` and writes the alpha of the
// top-left width x height pixels to `out`.
// clang-format off
EM_JS(void, qm_font_raster, (const char* css, const char* text, int width, int height, int baseline, unsigned char* out), {
    var T = Module.qmText, c = T.canvas;
    if (c.width < width || c.height < height) {
        // Setting a canvas dimension clears it and resets the context state, so the resize has to
        // come before the font, fill and alignment are set. Each dimension only grows here,
        // keeping the larger of old and new.
        c.width = Math.max(c.width, width);
        c.height = Math.max(c.height, height);
    }
    var ctx = T.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalCompositeOperation = "source-over";
    ctx.globalAlpha = 1;
    ctx.clearRect(0, 0, width, height);
    ctx.font = UTF8ToString(css);
    ctx.fillStyle = "#ffffff";
    ctx.textAlign = "left";
    ctx.textBaseline = "alphabetic";
    ctx.fillText(UTF8ToString(text), 0, baseline);
    var data = ctx.getImageData(0, 0, width, height).data;
    for (var i = 0, n = width * height; i < n; ++i) HEAPU8[out + i] = data[i * 4 + 3];
    // A canvas made very large for one long run does not stay that large.
    if (c.width * c.height > 4 * 1024 * 1024) {
        // The pixels have already been copied out, so dropping the canvas contents is harmless.
        // The limit is 4194304 pixels: 65536 x 64 is just kept, one more column shrinks it.
        c.width = 64;
        c.height = 64;
    }
});
// clang-format on

} // namespace

// Builds a family name of letters, digits and hyphens only, so cssFont() can quote it without
// escaping. Every other byte becomes a hyphen and two hex digits: "a/b.ttf" gives
// "qm-a-2Fb-2Ettf". A hyphen is itself escaped as "-2D", so two different paths never share a
// name. The loop variable is unsigned because a negative char would print as eight hex digits.
std::string WebFontEngine::familyFor(const std::string& path) {
    std::string family = "qm-";
    for (unsigned char ch : path) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) {
            family += char(ch);
        } else {
            // Room for the hyphen, two digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "-%02X", ch);
            family += hex;
        }
    }
    return family;
}

// Gives for example: bold 16px "qm-a-2Ettf", sans-serif. The generic family at the end is what the
// browser uses while the web font is not loaded.
std::string WebFontEngine::cssFont(const File& file, int size, bool bold) {
    return std::string(bold ? "bold " : "") + std::to_string(size) + "px \"" + file.family + "\", sans-serif";
}

// Finds or creates the entry for a path and refreshes its state. The load is started once per
// path, from registered bytes when faceBytes() has them, otherwise with the path itself as the
// URL. Loaded and Failed are final: only a Loading entry asks the page again, so each outcome is
// logged once.
WebFontEngine::File& WebFontEngine::file(const std::string& path) {
    auto it = files_.find(path);
    if (it == files_.end()) {
        // Creates the page state that the load and state functions read, so it must run before
        // them; repeated calls do nothing.
        qm_text_init();
        it = files_.emplace(path, File{familyFor(path), FileState::Loading}).first;
        if (const auto* bytes = faceBytes(path))
            qm_font_load_bytes(it->second.family.c_str(), bytes->data(), int(bytes->size()));
        else
            qm_font_load(it->second.family.c_str(), path.c_str());
    }
    File& f = it->second;
    if (f.state == FileState::Loading) {
        const int state = qm_font_state(f.family.c_str());
        if (state == 1) {
            f.state = FileState::Loaded;
            QM_LOG_DEBUG(kTag, "loaded the web font " << path);
        } else if (state == 2) {
            f.state = FileState::Failed;
            QM_LOG_DEBUG(kTag, "the web font " << path << " did not load");
        }
    }
    return f;
}

// Asking about a path never used before answers Unknown and, unlike file(), does not start a load.
WebFontEngine::FileState WebFontEngine::fileState(const std::string& path) {
    if (files_.find(path) == files_.end()) return FileState::Unknown;
    return file(path).state;
}

void WebFontEngine::startRegisteredFaces() {
    for (const auto& name : faceNames())
        file(facePath(name));
}

// A failed font counts as ready, so one bad file cannot hold up the waiting callbacks forever.
// Calling file() inside the search adds no entries, because each path comes from the map being
// walked.
bool WebFontEngine::fontsReady() {
    startRegisteredFaces();
    return std::none_of(files_.begin(), files_.end(),
                        [&](auto& entry) { return file(entry.first).state == FileState::Loading; });
}

// The callback is never run from here, even when all fonts are loaded already; it waits for the
// next pump() that finds nothing loading.
void WebFontEngine::whenLoaded(std::function<void()> done) {
    startRegisteredFaces();
    if (done) waiting_.push_back(std::move(done));
}

void WebFontEngine::pump() {
    const bool ready = fontsReady();
    if (!ready || waiting_.empty()) return;
    // The list is emptied before the calls, so a callback may call whenLoaded() again without
    // disturbing this loop; its new entry runs at a later pump().
    auto due = std::exchange(waiting_, {});
    for (auto& done : due)
        done();
}

bool WebFontEngine::doMetrics(const std::string& path, int size, bool bold, host::FontMetrics& out) {
    File& f = file(path);
    if (f.state == FileState::Failed) return false;
    const auto key = std::make_tuple(path, size, bold);
    if (auto it = metrics_.find(key); it != metrics_.end()) {
        out = it->second;
        return true;
    }
    int values[3] = {0, 0, 0};
    qm_font_metrics(cssFont(f, size, bold).c_str(), values);
    out.ascent = std::max(0, values[0]);
    out.descent = std::max(0, values[1]);
    out.height = out.ascent + out.descent;
    // Lines are never closer than the glyph height: ascent 15, descent 4 and a measured skip of 18
    // give 19. With no page body the skip is 0 and the height is used.
    out.lineSkip = std::max(out.height, values[2]);
    // Values taken while loading describe the fallback font, so they are returned but not kept.
    if (f.state == FileState::Loaded) metrics_.emplace(key, out);
    return true;
}

bool WebFontEngine::doMeasure(const std::string& path, int size, bool bold, std::string_view utf8,
                              int& width) {
    File& f = file(path);
    if (f.state == FileState::Failed) return false;
    // The view need not end in a zero, which UTF8ToString relies on, hence the copy.
    const std::string text(utf8);
    const double w = qm_font_measure(cssFont(f, size, bold).c_str(), text.c_str());
    // Rounds up so the last column is not cut off, but forgives a tiny excess: 12.3 gives 13,
    // while 12.0004 stays 12.
    width = w > 0 ? int(std::ceil(w - 1e-3)) : 0;
    return true;
}

bool WebFontEngine::doRasterize(const std::string& path, int size, bool bold, std::string_view utf8,
                                host::GlyphCoverage& out) {
    out = {};
    host::FontMetrics m;
    int width = 0;
    if (!doMetrics(path, size, bold, m) || !doMeasure(path, size, bold, utf8, width)) return false;
    // Longer text is clipped at the right edge, which bounds both the coverage buffer and the
    // canvas.
    width = std::min(width, MAX_RASTER_WIDTH);
    if (width <= 0 || m.height <= 0) return true; // nothing drawable (e.g. only zero-width characters)
    out.width = width;
    out.height = m.height;
    // The page writes exactly width x height bytes through this pointer, so the buffer must have
    // its full size before the call.
    out.alpha.assign(std::size_t(width) * std::size_t(m.height), 0);
    const std::string text(utf8);
    qm_font_raster(cssFont(file(path), size, bold).c_str(), text.c_str(), width, m.height, m.ascent,
                   out.alpha.data());
    return true;
}

} // namespace platform::backends::web
