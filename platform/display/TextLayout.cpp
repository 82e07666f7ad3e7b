/*
 * Breaks coloured text into lines and positions them in a box, measuring through the font engine.
 * The spans are first flattened into one string with colour ranges, so line breaking works on byte
 * offsets and ignores colour; each finished line is then cut into runs where the colour changes. A
 * full pass is made for one font size at a time. Auto-scale repeats that pass in a binary search
 * over whole sizes until it finds the largest that fits.
 */
#include "platform/display/TextLayout.h"

#include "platform/display/TextUtils.h"
#include "platform/host/FontEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::display {

namespace {

// Absorbs floating-point error, so text measured at 100.0000001 still fits a width of 100.
constexpr double kFitTolerance = 1e-6;

// The text of all spans in one string (line breaks normalised to '\n') with a colour per range.
struct FlatText {
    // Half-open byte offsets into the flattened text. Ranges are in order, without gaps or
    // overlaps, and empty spans add none.
    struct ColorRange {
        std::size_t begin, end;
        unsigned color;
    };
    std::string text;
    std::vector<ColorRange> colors;
};

FlatText flatten(const std::vector<TextSpan>& spans, unsigned defaultColor) {
    FlatText flat;
    // Lives outside the span loop, so a "\r\n" split between two spans still gives one break:
    // "a\r" followed by "\nb" becomes "a\nb".
    bool lastWasCr = false;
    for (const TextSpan& span : spans) {
        const std::size_t begin = flat.text.size();
        for (char c : span.text) {
            if (c == '\r') {
                flat.text += '\n';
                lastWasCr = true;
                continue;
            }
            if (!(c == '\n' && lastWasCr)) flat.text += c;
            lastWasCr = false;
        }
        if (flat.text.size() > begin)
            flat.colors.push_back({begin, flat.text.size(), span.color.value_or(defaultColor)});
    }
    return flat;
}

class Measurer {
public:
    Measurer(host::FontEngine& fonts, std::string face, double size, host::FontWeight weight)
        : fonts_(fonts), face_(std::move(face)), size_(size), weight_(weight) {}
    double width(std::string_view text) const { return fonts_.measureWidth(face_, size_, text, weight_); }

private:
    host::FontEngine& fonts_;
    std::string face_;
    double size_;
    host::FontWeight weight_;
};

using ByteRange = std::pair<std::size_t, std::size_t>;

// The largest character boundary `cut` in (minCut..end] with width(text[begin, cut)) <= avail;
// `minCut` when even that does not fit.
std::size_t fitPrefix(std::string_view text, std::size_t begin, std::size_t minCut, std::size_t end,
                      const Measurer& measure, double avail) {
    // Binary search over character boundaries, assuming that a longer prefix is never narrower.
    // With "abcde" at 10 units a character, minCut 1 and 35 available, the cut after 3 characters
    // (30) is accepted, the one after 4 (40) is refused, and 3 is returned.
    std::vector<std::size_t> cuts;
    for (std::size_t p = minCut; p < end; p = nextCharBoundary(text, p))
        cuts.push_back(p);
    cuts.push_back(end);
    std::size_t lo = 0, hi = cuts.size() - 1; // cuts[lo] is accepted (forced at least)
    while (lo < hi) {
        // Rounded up, because with lo = mid a rounded-down middle would loop forever once hi is lo
        // + 1.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (measure.width(text.substr(begin, cuts[mid] - begin)) <= avail + kFitTolerance)
            lo = mid;
        else
            hi = mid - 1;
    }
    return cuts[lo];
}

// Splits one paragraph [p0, p1) into lines.
void breakParagraph(std::string_view text, std::size_t p0, std::size_t p1, bool wrap, double avail,
                    const Measurer& measure, std::vector<ByteRange>& lines) {
    if (!wrap) {
        lines.emplace_back(p0, p1);
        return;
    }
    const std::size_t firstLine = lines.size();
    // [lineStart, lineEnd) is the part of the current line already accepted, and pos is the next
    // unread byte. With 10 units a character and 50 available, "ab cde f" becomes "ab" and "cde
    // f".
    std::size_t lineStart = p0, lineEnd = p0, pos = p0;
    while (pos < p1) {
        std::size_t wordStart = pos;
        while (wordStart < p1 && text[wordStart] == ' ')
            ++wordStart;
        std::size_t wordEnd = wordStart;
        while (wordEnd < p1 && text[wordEnd] != ' ')
            ++wordEnd;
        if (wordStart == wordEnd) { // trailing spaces: kept on a line with words, never a reason to break
            // A paragraph of spaces alone keeps them. Spaces left over after a forced break inside
            // the paragraph are dropped and make no line of their own.
            if (lineEnd > lineStart || lineStart == p0) lineEnd = wordEnd;
            pos = wordEnd;
            continue;
        }
        // Measures the whole line from its start, not the word alone, so the spaces in between and
        // any leading ones count.
        if (measure.width(text.substr(lineStart, wordEnd - lineStart)) <= avail + kFitTolerance) {
            lineEnd = wordEnd;
            pos = wordEnd;
            continue;
        }
        if (lineEnd > lineStart) { // the word goes to the next line; the spaces between are dropped
            lines.emplace_back(lineStart, lineEnd);
            lineStart = lineEnd = pos = wordStart;
            continue;
        }
        // Alone on its line and still too wide: break between characters.
        const std::size_t minCut = nextCharBoundary(text, wordStart);
        // Takes at least one character of the word even when the available width is zero or
        // negative, so the loop always advances. At 10 units a character and 35 available,
        // "abcdef" becomes "abc" and "def".
        const std::size_t cut = fitPrefix(text, lineStart, minCut, wordEnd, measure, avail);
        lines.emplace_back(lineStart, cut);
        lineStart = lineEnd = pos = cut;
    }
    // An empty paragraph still yields one empty line, so "a\n\nb" has three lines and "a\n" has
    // two.
    if (lineEnd > lineStart || lines.size() == firstLine) lines.emplace_back(lineStart, lineEnd);
}

std::vector<ByteRange> breakLines(std::string_view text, bool wrap, double avail, const Measurer& measure) {
    std::vector<ByteRange> lines;
    if (text.empty()) return lines;
    std::size_t p0 = 0;
    while (true) {
        const std::size_t nl = text.find('\n', p0);
        const std::size_t p1 = nl == std::string_view::npos ? text.size() : nl;
        breakParagraph(text, p0, p1, wrap, avail, measure, lines);
        if (nl == std::string_view::npos) break;
        p0 = nl + 1;
    }
    return lines;
}

// The share of the spare space that goes before the content.
double alignFactor(HAlign a) {
    return a == HAlign::Left ? 0.0 : a == HAlign::Center ? 0.5 : 1.0;
}
double alignFactor(VAlign a) {
    return a == VAlign::Top ? 0.0 : a == VAlign::Center ? 0.5 : 1.0;
}

TextLayoutResult layoutAtSize(host::FontEngine& fonts, const FlatText& flat, const std::string& face,
                              const TextFormat& format, const TextBox& box, double size) {
    TextLayoutResult r;
    r.face = face;
    r.fontSize = host::FontEngine::effectiveSize(size);
    const host::FontWeight weight = format.bold ? host::FontWeight::Bold : host::FontWeight::Regular;
    const host::FontMetrics m = fonts.metrics(face, r.fontSize, weight);
    const Measurer measure(fonts, face, r.fontSize, weight);
    const Padding& pad = box.padding;

    const bool autoWidth = box.autoSize == AutoSize::Horizontal || box.autoSize == AutoSize::BothDirections;
    const bool autoHeight = box.autoSize == AutoSize::Vertical || box.autoSize == AutoSize::BothDirections;
    // With an automatic width the box follows the longest line, so there is no width to wrap at.
    const bool wrap = box.wordWrap && !autoWidth;
    const double wrapWidth = box.width - pad.left - pad.right;

    const std::vector<ByteRange> ranges = breakLines(flat.text, wrap, wrapWidth, measure);
    r.lineHeight = m.lineSkip + (std::isfinite(format.leading) ? format.leading : 0.0);
    r.ascent = m.ascent;
    r.lineBoxHeight = m.height;

    std::vector<double> widths;
    widths.reserve(ranges.size());
    double maxWidth = 0;
    for (const auto& [b, e] : ranges) {
        widths.push_back(measure.width(std::string_view(flat.text).substr(b, e - b)));
        maxWidth = std::max(maxWidth, widths.back());
    }
    // The last line adds its own height, not a full line step: three lines with a step of 20 and a
    // height of 18 take 2 * 20 + 18 = 58.
    const double blockHeight = ranges.empty() ? 0.0 : double(ranges.size() - 1) * r.lineHeight + m.height;

    // Rounded up so the box is never narrower than its text: 57.3 with padding of 2 on each side
    // gives 62.
    r.width = autoWidth ? std::ceil(maxWidth) + pad.left + pad.right : box.width;
    r.height = autoHeight ? std::ceil(blockHeight) + pad.top + pad.bottom : box.height;
    const double innerWidth = r.width - pad.left - pad.right;
    const double innerHeight = r.height - pad.top - pad.bottom;
    r.fits = maxWidth <= innerWidth + kFitTolerance && blockHeight <= innerHeight + kFitTolerance;

    double top = pad.top;
    // A block taller than the box stays at the top padding whatever the alignment, so the overflow
    // is at the bottom.
    if (blockHeight <= innerHeight) top += (innerHeight - blockHeight) * alignFactor(format.vAlign);

    const std::string_view text(flat.text);
    r.lines.reserve(ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const auto [b, e] = ranges[i];
        LayoutLine line;
        line.text = std::string(text.substr(b, e - b));
        line.width = widths[i];
        // Whole-pixel positions. Unlike the vertical case, negative spare space is used too: a
        // line of 120 centred in 100 starts 10 before the left padding.
        line.x = std::round(pad.left + (innerWidth - line.width) * alignFactor(format.hAlign));
        line.y = std::round(top + double(i) * r.lineHeight);
        for (const auto& range : flat.colors) {
            // Intersects the line with the colour range: line [4, 10) with ranges [0, 6) and [6,
            // 12) gives runs [4, 6) and [6, 10).
            const std::size_t rb = std::max(b, range.begin), re = std::min(e, range.end);
            if (rb >= re) continue;
            LayoutRun run;
            run.text = std::string(text.substr(rb, re - rb));
            run.color = range.color;
            // Measures the whole prefix of the line and does not add up run widths, so rounding in
            // the separate runs cannot accumulate.
            run.x = line.x + (rb == b ? 0.0 : measure.width(text.substr(b, rb - b)));
            run.width = measure.width(run.text);
            line.runs.push_back(std::move(run));
        }
        const Rectangle lineRect{line.x, line.y, line.width, double(m.height)};
        // The first line replaces the default rectangle; a union with it could pull the origin
        // into the bounds.
        r.textBounds = i == 0 ? lineRect : r.textBounds.unionWith(lineRect);
        r.lines.push_back(std::move(line));
    }
    return r;
}

} // namespace

TextLayoutResult TextLayout::layout(host::FontEngine& fonts, const std::vector<TextSpan>& spans,
                                    const TextFormat& format, const TextBox& requested) {
    // A size that is not a finite, positive number counts as 0 (callers pass NaN for "unknown"
    // alongside an auto-size mode, which ignores it anyway).
    TextBox box = requested;
    auto sane = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    box.width = sane(box.width);
    box.height = sane(box.height);
    for (double* p : {&box.padding.left, &box.padding.right, &box.padding.top, &box.padding.bottom})
        if (!std::isfinite(*p)) *p = 0;
    const FlatText flat = flatten(spans, format.color);
    const std::string face = fonts.resolveFace(format.font);
    TextLayoutResult best = layoutAtSize(fonts, flat, face, format, box, format.size);
    if (!box.autoScale || box.autoSize != AutoSize::None || best.fits || best.fontSize <= 1) return best;

    // Largest whole size below the requested one at which the text fits; size 1 when none does.
    int lo = 1, hi = int(best.fontSize) - 1;
    // Size 1 is tried first as the fallback, and from then on `fitting` holds the result for size
    // lo. If 20 was requested and 12 is the largest that fits, the search tries 10, 15, 12 and 13
    // and returns the layout for 12.
    TextLayoutResult fitting = layoutAtSize(fonts, flat, face, format, box, lo);
    if (!fitting.fits) return fitting;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        TextLayoutResult attempt = layoutAtSize(fonts, flat, face, format, box, mid);
        if (attempt.fits) {
            lo = mid;
            fitting = std::move(attempt);
        } else {
            hi = mid - 1;
        }
    }
    return fitting;
}

TextLayoutResult TextLayout::layout(host::FontEngine& fonts, std::string_view text, const TextFormat& format,
                                    const TextBox& box) {
    std::vector<TextSpan> spans;
    // A span without a colour takes the format's colour; empty text gives no spans and therefore
    // no lines.
    if (!text.empty()) spans.push_back({std::string(text), std::nullopt});
    return layout(fonts, spans, format, box);
}

} // namespace platform::display
