#pragma once

#include "platform/host/FontEngine.h"

#include <map>
#include <string>
#include <tuple>

struct _TTF_Font;

namespace platform::backends::native {

/// The desktop font engine: SDL_ttf (FreeType) over the registered font files.
///
/// Needs no window and no SDL video: TTF_Init is enough, so measuring and rasterising work in
/// headless tests. Opened fonts are cached per (file, size, bold); bold is FreeType's synthetic
/// emboldening of the regular face. The cache is bounded (it is emptied when it grows past
/// MAX_CACHED_FONTS), since shrink-to-fit layouts visit many sizes.
class SdlFontEngine final : public host::FontEngine {
public:
    static constexpr std::size_t MAX_CACHED_FONTS = 64;

    SdlFontEngine();
    ~SdlFontEngine() override;

    /// False when SDL_ttf could not start (logged once); every query then fails over to empty text.
    [[nodiscard]] bool isReady() const { return ready_; }
    [[nodiscard]] std::size_t cachedFontCount() const { return fonts_.size(); }

protected:
    bool doMetrics(const std::string& path, int size, bool bold, host::FontMetrics& out) override;
    bool doMeasure(const std::string& path, int size, bool bold, std::string_view utf8, int& width) override;
    bool doRasterize(const std::string& path, int size, bool bold, std::string_view utf8,
                     host::GlyphCoverage& out) override;

private:
    _TTF_Font* font(const std::string& path, int size, bool bold);
    void closeAll();

    bool ready_ = false;
    std::map<std::tuple<std::string, int, bool>, _TTF_Font*> fonts_;
};

} // namespace platform::backends::native
