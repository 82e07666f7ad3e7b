#pragma once
// A font engine with exact, predictable metrics for layout tests: every character (code point)
// is size/2 pixels wide, lines are `size` tall with a line skip of size + 2. Rasterising fills
// each non-space character's cell completely. Knows the faces it was told about; "broken" faces
// fail like an unreadable file.

#include "platform/display/TextUtils.h"
#include "platform/host/FontEngine.h"

#include <set>
#include <string>

namespace test_support {

class FakeFontEngine : public platform::host::FontEngine {
public:
    FakeFontEngine() {
        registerFace("Mono", "mono.ttf");
        registerFace("Wide", "wide.ttf");
        setDefaultFace("Mono");
    }
    /// Width of one character at `size` for `face` ("Wide" is twice as wide).
    static double charWidth(const std::string& path, int size) {
        return path == "wide.ttf" ? size : size / 2.0;
    }

    std::set<std::string> brokenPaths;
    int rasterizeCalls = 0;
    int measureCalls = 0;

protected:
    bool doMetrics(const std::string& path, int size, bool, platform::host::FontMetrics& out) override {
        if (brokenPaths.count(path)) return false;
        out.ascent = size * 8 / 10;
        out.descent = size - out.ascent;
        out.height = size;
        out.lineSkip = size + 2;
        return true;
    }
    bool doMeasure(const std::string& path, int size, bool bold, std::string_view utf8, int& width) override {
        if (brokenPaths.count(path)) return false;
        ++measureCalls;
        width = int(double(platform::display::countChars(utf8)) * charWidth(path, size) + (bold ? 1 : 0));
        return true;
    }
    bool doRasterize(const std::string& path, int size, bool bold, std::string_view utf8,
                     platform::host::GlyphCoverage& out) override {
        if (brokenPaths.count(path)) return false;
        ++rasterizeCalls;
        int width = 0;
        doMeasure(path, size, bold, utf8, width);
        out.width = width;
        out.height = size;
        out.alpha.assign(std::size_t(out.width) * std::size_t(out.height), 0);
        const double cw = charWidth(path, size);
        std::size_t pos = 0;
        for (int i = 0; pos < utf8.size(); ++i) {
            const char32_t cp = platform::display::decodeUtf8(utf8, pos);
            if (cp == U' ') continue;
            for (int y = 0; y < out.height; ++y)
                for (int x = int(i * cw); x < int((i + 1) * cw) && x < out.width; ++x)
                    out.alpha[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] = 255;
        }
        return true;
    }
};

} // namespace test_support
