/*
 * Answers metric, width and glyph coverage queries, each of which first gets its face from font(),
 * opened on first use and then kept in fonts_. A false answer means that no face could be had;
 * trouble with the text itself still answers true, with a zero width or an empty picture. The map
 * owns the faces, and closeAll() frees them, so a face pointer must not be kept across a later
 * font() call.
 */
#include "platform/backends/native/SdlFontEngine.h"

#include "platform/host/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace platform::backends::native {

namespace {
constexpr const char* kTag = "fonts";

// SDL_ttf wants NUL-terminated text; runs arrive as views.
std::string terminated(std::string_view utf8) {
    return std::string(utf8);
}
} // namespace

SdlFontEngine::SdlFontEngine() {
    if (TTF_Init() != 0) {
        QM_LOG_ERROR(kTag, "SDL_ttf did not start: " << TTF_GetError());
        return;
    }
    ready_ = true;
}

// Faces have to be closed while SDL_ttf is still running, so closeAll() comes before TTF_Quit().
SdlFontEngine::~SdlFontEngine() {
    closeAll();
    if (ready_) TTF_Quit(); // reference counted by SDL_ttf
}

void SdlFontEngine::closeAll() {
    for (auto& [key, f] : fonts_)
        TTF_CloseFont(f);
    fonts_.clear();
}

TTF_Font* SdlFontEngine::font(const std::string& path, int size, bool bold) {
    if (!ready_) return nullptr;
    auto key = std::make_tuple(path, size, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    if (const auto* bytes = faceBytes(path)) {
        // A face held in memory (an embedded font): the engine keeps the bytes for its whole life.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
        // The 1 hands `rw` over to SDL_ttf, which closes it with the font, or at once if opening
        // fails, so it is not closed here.
        f = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    } else {
        f = TTF_OpenFont(path.c_str(), size);
    }
    // A failure is not cached: the next query for the same key tries to open the face again.
    if (!f) {
        QM_LOG_DEBUG(kTag, "TTF_OpenFont(" << path << ", " << size << "): " << TTF_GetError());
        return nullptr;
    }
    TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    // The new face is not in the map yet, so closeAll() spares it. With 64 faces stored, opening
    // the 65th leaves a map of one.
    if (fonts_.size() >= MAX_CACHED_FONTS) closeAll();
    fonts_.emplace(std::move(key), f);
    return f;
}

bool SdlFontEngine::doMetrics(const std::string& path, int size, bool bold, host::FontMetrics& out) {
    TTF_Font* f = font(path, size, bold);
    if (!f) return false;
    out.ascent = TTF_FontAscent(f);
    out.descent = -TTF_FontDescent(f); // SDL_ttf gives it as a negative offset
    out.height = TTF_FontHeight(f);
    out.lineSkip = TTF_FontLineSkip(f);
    return true;
}

bool SdlFontEngine::doMeasure(const std::string& path, int size, bool bold, std::string_view utf8,
                              int& width) {
    TTF_Font* f = font(path, size, bold);
    if (!f) return false;
    int w = 0, h = 0;
    const std::string text = terminated(utf8);
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) {
        QM_LOG_DEBUG(kTag, "TTF_SizeUTF8: " << TTF_GetError());
        w = 0; // text the face cannot shape measures as nothing; the face itself is fine
    }
    width = w;
    return true;
}

bool SdlFontEngine::doRasterize(const std::string& path, int size, bool bold, std::string_view utf8,
                                host::GlyphCoverage& out) {
    TTF_Font* f = font(path, size, bold);
    if (!f) return false;
    out = {};
    const std::string text = terminated(utf8);
    // Drawn in white, since only the alpha channel is kept: it holds the coverage, and the colour
    // is applied by no one here.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) {
        QM_LOG_DEBUG(kTag, "TTF_RenderUTF8_Blended: " << TTF_GetError());
        return true; // nothing drawable (e.g. only zero-width characters)
    }
    SDL_Surface* argb = rendered;
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!argb) return true;
    }
    if (SDL_MUSTLOCK(argb)) SDL_LockSurface(argb);
    out.width = argb->w;
    out.height = argb->h;
    out.alpha.resize(std::size_t(out.width) * std::size_t(out.height));
    // Surface rows are `pitch` bytes apart, which may be more than width * 4, while the output
    // rows are packed at one byte a pixel. Alpha is the top byte of an ARGB8888 value, so
    // 0x80FFFFFF gives 128.
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(argb->pixels) + std::size_t(y) * std::size_t(argb->pitch));
        std::uint8_t* dst = out.alpha.data() + std::size_t(y) * std::size_t(out.width);
        for (int x = 0; x < out.width; ++x)
            dst[x] = std::uint8_t(row[x] >> 24);
    }
    if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return true;
}

} // namespace platform::backends::native
