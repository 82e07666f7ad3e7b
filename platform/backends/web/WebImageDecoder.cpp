#include "platform/backends/web/WebImageDecoder.h"

#include "platform/host/Log.h"

#include <climits>
#include <cstring>
#include <memory>

// Only the three formats the game uses, from memory only, with our size limit checked inside the
// decoder before it allocates. The copy in third_party/stb/ carries our mends of faults that
// damaged input reached (its README lists them). Static, so that the symbols cannot meet another copy of
// stb_image (natively, a library may bring its own).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 8192
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

static_assert(STBI_MAX_DIMENSIONS == platform::backends::web::WebImageDecoder::kMaxSide);

namespace platform::backends::web {

std::optional<host::Bitmap> WebImageDecoder::decode(std::span<const std::uint8_t> bytes,
                                                    std::string_view what) {
    auto fail = [&](std::string_view why) -> std::optional<host::Bitmap> {
        QM_LOG_ERROR("images", "cannot decode " << what << ": " << why);
        return std::nullopt;
    };
    // The size comes from the header, before the decoder allocates for it.
    if (const auto why = refusalBeforeDecoding(bytes, kMaxSide)) return fail(*why);

    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4),
        stbi_image_free);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        return fail(why && std::strcmp(why, "too large") == 0 ? "unsupported size"
                    : why                                     ? why
                                                              : "corrupt data");
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return fail("unsupported size");

    host::Bitmap out;
    out.width = width;
    out.height = height;
    const std::size_t size = std::size_t(width) * std::size_t(height) * 4;
    out.pixels.assign(pixels.get(), pixels.get() + size);
    return out;
}

} // namespace platform::backends::web
