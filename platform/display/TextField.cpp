/*
 * Turns a string and its format into a cached texture and draws it as one quad. Setters that
 * affect the text mark both the layout and the texture as stale, and nothing is recomputed until
 * someone asks. Size and bounds queries run only the layout step, while drawing goes through
 * texture(), which lays out if needed, rasterises each run and blends it into one pixel buffer.
 * All fields share one font engine, held in a function-local static.
 */
#include "platform/display/TextField.h"

#include "platform/display/Painter.h"
#include "platform/display/Texture.h"
#include "platform/host/FontEngine.h"
#include "platform/host/Log.h"

#include <algorithm>
#include <cmath>

namespace platform::display {

namespace {
constexpr const char* kTag = "text";

std::shared_ptr<host::FontEngine>& engineSlot() {
    static std::shared_ptr<host::FontEngine> engine;
    return engine;
}

host::FontEngine* engineOrComplain() {
    host::FontEngine* engine = engineSlot().get();
    // Shared by all fields and never reset, so the error is logged once per process.
    static bool warned = false;
    if (!engine && !warned) {
        warned = true;
        host::log::error(kTag, "no font engine installed: text fields measure 0 x 0 and draw nothing");
    }
    return engine;
}

std::vector<TextSpan> spansOf(std::string_view text, bool isHTML) {
    if (isHTML) return parseFontMarkup(text);
    std::vector<TextSpan> spans;
    if (!text.empty()) spans.push_back({std::string(text), std::nullopt});
    return spans;
}

// Blends `coverage` in colour `rgb` over premultiplied RGBA `dst` (width x height) at (ox, oy).
void compose(std::vector<std::uint8_t>& dst, int width, int height, const host::GlyphCoverage& coverage,
             int ox, int oy, unsigned rgb) {
    const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // The offsets may be negative or reach past the buffer, so the loops cover only the overlap.
    // This keeps both the coverage lookup and the destination index in range.
    const int x0 = std::max(0, ox), x1 = std::min(width, ox + coverage.width);
    const int y0 = std::max(0, oy), y1 = std::min(height, oy + coverage.height);
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* row = dst.data() + (std::size_t(y) * std::size_t(width)) * 4;
        for (int x = x0; x < x1; ++x) {
            const unsigned a = coverage.at(x - ox, y - oy);
            if (a == 0) continue;
            std::uint8_t* px = row + std::size_t(x) * 4;
            const unsigned keep = 255 - a;
            // Source-over on premultiplied values, where adding 127 rounds to the nearest integer.
            // Red at coverage 128 over an empty pixel gives (255 * 128 + 127) / 255 = 128 for red
            // and for alpha, and 0 for green and blue.
            px[0] = std::uint8_t((r * a + px[0] * keep + 127) / 255);
            px[1] = std::uint8_t((g * a + px[1] * keep + 127) / 255);
            px[2] = std::uint8_t((b * a + px[2] * keep + 127) / 255);
            px[3] = std::uint8_t((255 * a + px[3] * keep + 127) / 255);
        }
    }
}
} // namespace

TextField::TextField(double width, double height, std::string text, TextFormat format)
    : text_(std::move(text)), format_(std::move(format)) {
    // The order of the arguments matters: std::max(0.0, NaN) returns 0.0, so a NaN size becomes an
    // empty box.
    box_.width = std::max(0.0, width);
    box_.height = std::max(0.0, height);
}

// Existing fields are not invalidated. One that has already been laid out keeps that result until
// its next change, so install the engine before fields are measured or drawn.
void TextField::setDefaultFontEngine(std::shared_ptr<host::FontEngine> engine) {
    engineSlot() = std::move(engine);
}

const std::shared_ptr<host::FontEngine>& TextField::defaultFontEngine() {
    return engineSlot();
}

TextLayoutResult TextField::measureText(std::string_view text, const TextFormat& format, const TextBox& box,
                                        bool isHTML) {
    host::FontEngine* engine = engineOrComplain();
    if (!engine) {
        TextLayoutResult empty;
        // Without an engine the requested box is handed back with no lines, so callers that copy
        // the measured size into the box leave it as it was.
        empty.width = box.width;
        empty.height = box.height;
        empty.fontSize = format.size;
        return empty;
    }
    return TextLayout::layout(*engine, spansOf(text, isHTML), format, box);
}

// Both flags go together, because the pixels are made from the layout. render() relies on this: a
// stale layout implies a stale texture.
void TextField::invalidate() {
    layoutDirty_ = true;
    textureDirty_ = true;
    setRequiresRedraw();
}

void TextField::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    invalidate();
}

void TextField::setFormat(TextFormat format) {
    if (format == format_) return;
    format_ = std::move(format);
    invalidate();
}

void TextField::setFontName(std::string name) {
    if (name == format_.font) return;
    format_.font = std::move(name);
    invalidate();
}

void TextField::setFontSize(double size) {
    if (size == format_.size) return;
    format_.size = size;
    invalidate();
}

void TextField::setColor(unsigned rgb) {
    // Masked before the comparison, so 0xFF123456 and 0x123456 count as the same colour and cause
    // no rebuild.
    rgb &= 0xFFFFFF;
    if (rgb == format_.color) return;
    format_.color = rgb;
    invalidate(); // the runs carry their colours
}

void TextField::setHAlign(HAlign align) {
    if (align == format_.hAlign) return;
    format_.hAlign = align;
    invalidate();
}

void TextField::setVAlign(VAlign align) {
    if (align == format_.vAlign) return;
    format_.vAlign = align;
    invalidate();
}

void TextField::setBold(bool bold) {
    if (bold == format_.bold) return;
    format_.bold = bold;
    invalidate();
}

void TextField::setLeading(double pixels) {
    if (pixels == format_.leading) return;
    format_.leading = pixels;
    invalidate();
}

void TextField::setIsHTML(bool value) {
    if (value == isHTML_) return;
    isHTML_ = value;
    invalidate();
}

void TextField::setAutoSize(AutoSize mode) {
    if (mode == box_.autoSize) return;
    // The sizes found so far become the explicit ones, so that NONE keeps the measured box.
    ensureLayout();
    box_.width = layout_.width;
    box_.height = layout_.height;
    box_.autoSize = mode;
    invalidate();
}

void TextField::setWordWrap(bool value) {
    if (value == box_.wordWrap) return;
    box_.wordWrap = value;
    invalidate();
}

void TextField::setAutoScale(bool value) {
    if (value == box_.autoScale) return;
    box_.autoScale = value;
    invalidate();
}

void TextField::setPadding(Padding padding) {
    if (padding == box_.padding) return;
    box_.padding = padding;
    invalidate();
}

void TextField::setBorder(bool value) {
    if (value == border_) return;
    border_ = value;
    // The outline is drawn as separate quads and is not part of the texture, so layout and pixels
    // stay valid.
    setRequiresRedraw();
}

double TextField::boxWidth() const {
    ensureLayout();
    return layout_.width;
}

double TextField::boxHeight() const {
    ensureLayout();
    return layout_.height;
}

void TextField::setWidth(double value) {
    const double scale = scaleX();
    // The box is stored unscaled, so the scale is divided out, ignoring its sign: a width of 300
    // at scaleX -2 gives a box of 150. At scale 0 no box could produce the width, and 0 avoids the
    // division.
    const double w = scale != 0 ? std::max(0.0, value / std::abs(scale)) : 0.0;
    if (w == box_.width) return;
    box_.width = w;
    invalidate();
}

void TextField::setHeight(double value) {
    const double scale = scaleY();
    const double h = scale != 0 ? std::max(0.0, value / std::abs(scale)) : 0.0;
    if (h == box_.height) return;
    box_.height = h;
    invalidate();
}

void TextField::ensureLayout() const {
    if (!layoutDirty_) return;
    layoutDirty_ = false;
    layout_ = measureText(text_, format_, box_, isHTML_);
}

const TextLayoutResult& TextField::layout() const {
    ensureLayout();
    return layout_;
}

Rectangle TextField::textBounds() const {
    ensureLayout();
    return layout_.textBounds;
}

Rectangle TextField::textBounds(const DisplayObject* targetSpace) const {
    return getTransformationMatrix(targetSpace).transformBounds(textBounds());
}

Rectangle TextField::getBounds(const DisplayObject* targetSpace) const {
    ensureLayout();
    return getTransformationMatrix(targetSpace).transformBounds({0, 0, layout_.width, layout_.height});
}

void TextField::rasterize() {
    // Cleared before the early returns below, so "nothing to draw" is remembered as a null texture
    // and not worked out again on each frame.
    textureDirty_ = false;
    if (texture_) texture_->dispose(); // made for this field alone
    texture_.reset();
    ensureLayout();
    host::FontEngine* engine = engineOrComplain();
    if (!engine || layout_.lines.empty()) return;

    // Rounded up so that a fractional box keeps its last partial pixel: 120.4 becomes 121.
    int width = int(std::ceil(layout_.width));
    int height = int(std::ceil(layout_.height));
    if (width > MAX_TEXTURE_SIZE || height > MAX_TEXTURE_SIZE) {
        if (!warnedSize_) {
            warnedSize_ = true;
            QM_LOG_WARN(kTag, "text field of " << width << " x " << height << " px is cut to "
                                               << MAX_TEXTURE_SIZE << " px a side (\"" << text_.substr(0, 40)
                                               << "\")");
        }
        width = std::min(width, MAX_TEXTURE_SIZE);
        height = std::min(height, MAX_TEXTURE_SIZE);
    }
    if (width <= 0 || height <= 0) return;

    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4, 0);
    bool drewAnything = false;
    for (const LayoutLine& line : layout_.lines) {
        // Lines and runs wholly outside the buffer are skipped before the engine is asked to
        // rasterise them.
        if (line.y >= height || line.y + layout_.lineBoxHeight <= 0) continue;
        for (const LayoutRun& run : line.runs) {
            if (run.x >= width || run.x + run.width <= 0) continue;
            const host::GlyphCoverage coverage =
                engine->rasterize(layout_.face, layout_.fontSize, run.text,
                                  format_.bold ? host::FontWeight::Bold : host::FontWeight::Regular);
            if (coverage.empty()) continue;
            compose(pixels, width, height, coverage, int(std::lround(run.x)), int(std::lround(line.y)),
                    run.color);
            drewAnything = true;
        }
    }
    // Runs without any coverage leave the buffer blank, and a blank buffer gets no texture.
    if (!drewAnything) return;
    texture_ = Texture::fromPixels(std::move(pixels), width, height, {.premultiplied = true});
}

std::shared_ptr<Texture> TextField::texture() {
    // The disposed check rebuilds the texture when someone who obtained it here has disposed it.
    if (textureDirty_ || (texture_ && texture_->isDisposed())) rasterize();
    return texture_;
}

void TextField::render(Painter& painter) {
    if (isDisposed()) return;
    if (const std::shared_ptr<Texture> tex = texture())
        painter.batchQuad(tex.get(), {0, 0, tex->width(), tex->height()});
    // Reads layout_ directly, which is current only because texture() ran first. The strips are
    // one unit thick and lie inside the box: for 100 x 40 the bottom one starts at y = 39 and the
    // right one at x = 99.
    if (border_) {
        const double w = layout_.width, h = layout_.height;
        const unsigned c = format_.color;
        painter.batchQuad(nullptr, {0, 0, w, 1}, c);
        painter.batchQuad(nullptr, {0, h - 1, w, 1}, c);
        painter.batchQuad(nullptr, {0, 0, 1, h}, c);
        painter.batchQuad(nullptr, {w - 1, 0, 1, h}, c);
    }
}

void TextField::dispose() {
    if (texture_) texture_->dispose();
    texture_.reset();
    // With the flag cleared, texture() returns null after disposal and does not rasterise the text
    // again.
    textureDirty_ = false;
    DisplayObject::dispose();
}

} // namespace platform::display
