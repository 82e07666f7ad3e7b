/*
 * Turns the bytes of a picture file into a tightly packed RGBA bitmap. The input is checked first,
 * then decoded by the one loader its signature selects, converted to a single pixel format and
 * copied out row by row. Each failure on the way is logged with the caller's `what` and gives
 * nullopt.
 */
#include "platform/backends/native/SdlImageDecoder.h"

#include "platform/host/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace platform::backends::native {

SdlImageDecoder::SdlImageDecoder() {
    // The flag is shared by all decoders, so the libraries are loaded once per process, even when
    // decoders are made on several threads.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

std::optional<host::Bitmap> SdlImageDecoder::decode(std::span<const std::uint8_t> bytes,
                                                    std::string_view what) {
    auto fail = [&](std::string_view why) -> std::optional<host::Bitmap> {
        QM_LOG_ERROR("images", "cannot decode " << what << ": " << why);
        return std::nullopt;
    };
    // The size comes from the header, before any decoder allocates for it; and only the decoder
    // of the format the signature names runs (SDL_image would otherwise try every format it
    // knows, some of which the game never ships).
    if (const auto why = refusalBeforeDecoding(bytes, kMaxSide)) return fail(*why);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return fail(SDL_GetError());
    SDL_Surface* loaded = nullptr;
    switch (sniff(bytes)) {
    case Format::Png:
        loaded = IMG_LoadPNG_RW(rw);
        break;
    case Format::Jpeg:
        loaded = IMG_LoadJPG_RW(rw);
        break;
    case Format::Gif:
        loaded = IMG_LoadGIF_RW(rw);
        break;
    case Format::Unknown:
        break;
    }
    // The format-specific loaders leave the stream open, so it is closed here whether or not they
    // succeeded.
    SDL_RWclose(rw);
    if (!loaded) return fail(IMG_GetError());
    // The decoded surface is held to the same limit as the header: a side of 8192 passes, 8193
    // does not.
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > kMaxSide || loaded->h > kMaxSide) {
        SDL_FreeSurface(loaded);
        return fail("unsupported size");
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return fail(SDL_GetError());

    host::Bitmap out;
    out.width = rgba->w;
    out.height = rgba->h;
    // RGBA32 means the byte order R, G, B, A on any machine. A picture 3 pixels wide has 12-byte
    // rows here, whatever padding the surface's pitch adds.
    const std::size_t row = std::size_t(out.width) * 4;
    out.pixels.resize(row * std::size_t(out.height));
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(
            out.pixels.data() + row * std::size_t(y),
            static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch), row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

} // namespace platform::backends::native
