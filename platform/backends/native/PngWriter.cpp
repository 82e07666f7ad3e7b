/*
 * Turns an RGBA bitmap into PNG bytes in memory through libpng and, on request, hands them to the
 * atomic file writer. libpng reports an error by jumping back to the setjmp point in encodePng, so
 * what must be released is created before that point.
 */
#include "platform/backends/native/PngWriter.h"

#include "platform/host/Files.h"
#include "platform/host/Log.h"

#include <png.h>

#include <csetjmp>

namespace platform::backends::native {

namespace {
// libpng hands over its output in pieces; each is appended to the vector registered with
// png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void flushNothing(png_structp) {}
} // namespace

std::optional<std::vector<std::uint8_t>> encodePng(const host::Bitmap& bitmap) {
    if (!bitmap.isValid()) {
        QM_LOG_ERROR("png",
                     "cannot encode an invalid bitmap (" << bitmap.width << "x" << bitmap.height << ")");
        return std::nullopt;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    // Both vectors are built before setjmp: an error jump lands in this same function, whose
    // ordinary return then destroys them.
    std::vector<png_bytep> rows(static_cast<std::size_t>(bitmap.height));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        QM_LOG_ERROR("png", "encoding failed");
        return std::nullopt;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(bitmap.width), png_uint_32(bitmap.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    // Four bytes per pixel and no row padding: at width 100 the stride is 400 and row 2 starts at
    // byte 800.
    const std::size_t stride = std::size_t(bitmap.width) * 4;
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(bitmap.pixels.data() + y * stride);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool writePng(const std::filesystem::path& path, const host::Bitmap& bitmap) {
    auto bytes = encodePng(bitmap);
    if (!bytes) return false;
    return host::files::writeAtomically(path, *bytes);
}

} // namespace platform::backends::native
