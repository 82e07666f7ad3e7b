/*
 * Wraps a cairo image surface and its drawing context as one movable picture that can be drawn on,
 * blurred, scaled and encoded. Callers draw through the context; the methods that read or change
 * pixels directly first flush the surface, so that pending drawing has reached memory. Pixels are
 * stored with colour premultiplied by alpha, and each export deals with that in its own way.
 * Exactly one object owns the surface and context at a time, and moving hands both over.
 */
#include "tools/contentgen/Canvas.h"

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace contentgen {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_)) {
    // Cairo reports failure through an object in an error state instead of a null pointer, so the
    // status has to be asked for.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                                 " picture");
}

Canvas::~Canvas() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

// The source keeps its size but loses both pointers, so afterwards it may only be destroyed or
// assigned to; the null checks in the destructor rely on this.
Canvas::Canvas(Canvas&& other) noexcept
    : width_(other.width_), height_(other.height_), surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    if (this != &other) {
        if (cr_) cairo_destroy(cr_);
        if (surface_) cairo_surface_destroy(surface_);
        width_ = other.width_;
        height_ = other.height_;
        surface_ = std::exchange(other.surface_, nullptr);
        cr_ = std::exchange(other.cr_, nullptr);
    }
    return *this;
}

std::vector<std::uint8_t> Canvas::png() const {
    cairo_surface_flush(surface_);
    std::vector<std::uint8_t> out;
    // Cairo delivers the file in chunks through a C callback, so the lambda captures nothing and
    // gets the vector as its closure. Cairo itself undoes the premultiplied alpha for PNG.
    cairo_surface_write_to_png_stream(
        surface_,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(closure);
            v->insert(v->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    return out;
}

std::vector<std::uint8_t> Canvas::rgba() const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<std::uint8_t> out(std::size_t(width_) * std::size_t(height_) * 4);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Divides the alpha back out, adding a / 2 to round to nearest: stored red 64 at alpha
            // 128 gives (16320 + 64) / 128 = 128. Alpha 0 is left out to avoid dividing by zero,
            // and 255 needs no change.
            if (a > 0 && a < 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            auto* o = &out[(std::size_t(y) * width_ + x) * 4];
            o[0] = std::uint8_t(r);
            o[1] = std::uint8_t(g);
            o[2] = std::uint8_t(b);
            o[3] = std::uint8_t(a);
        }
    }
    return out;
}

int Canvas::alphaAt(int x, int y) const {
    // Points outside the picture count as fully transparent, so callers may probe past the edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    return int(reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride)[x] >> 24);
}

std::vector<std::uint8_t> Canvas::jpeg(int quality) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates this buffer and may replace it as the file grows. The pointer and size are
    // final only after jpeg_finish_compress, and the caller has to free it.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width_);
    cinfo.image_height = JDIMENSION(height_);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that must be set first; the quality comes
    // after, as it would otherwise be overwritten.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(std::size_t(width_) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const auto* src =
            reinterpret_cast<const std::uint32_t*>(data + std::size_t(cinfo.next_scanline) * stride);
        for (int x = 0; x < width_; ++x) {
            // Premultiplied over black is the colour itself.
            row[std::size_t(x) * 3 + 0] = (src[x] >> 16) & 0xFF;
            row[std::size_t(x) * 3 + 1] = (src[x] >> 8) & 0xFF;
            row[std::size_t(x) * 3 + 2] = src[x] & 0xFF;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

void Canvas::blur(int radius) {
    if (radius < 1) return;
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<std::uint32_t> line(std::size_t(std::max(width_, height_)));
    // One box blur along rows or columns. All four bytes are averaged alike, which is right for
    // premultiplied pixels: colour never ends up above alpha, and clear pixels add no tint.
    auto pass = [&](bool horizontal) {
        const int count = horizontal ? height_ : width_;
        const int length = horizontal ? width_ : height_;
        for (int i = 0; i < count; ++i) {
            auto at = [&](int k) -> std::uint32_t& {
                k = std::clamp(k, 0, length - 1);
                const int x = horizontal ? k : i, y = horizontal ? i : k;
                return reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride)[x];
            };
            // The results overwrite the picture, so the window has to read from an untouched copy
            // of the line.
            for (int k = 0; k < length; ++k)
                line[std::size_t(k)] = at(k);
            unsigned sum[4] = {0, 0, 0, 0};
            const int window = 2 * radius + 1;
            auto addPixel = [&](std::uint32_t p, int sign) {
                for (int c = 0; c < 4; ++c)
                    sum[c] = unsigned(int(sum[c]) + sign * int((p >> (8 * c)) & 0xFF));
            };
            for (int k = -radius; k <= radius; ++k)
                addPixel(line[std::size_t(std::clamp(k, 0, length - 1))], 1);
            for (int k = 0; k < length; ++k) {
                std::uint32_t out = 0;
                for (int c = 0; c < 4; ++c)
                    out |= std::uint32_t(sum[c] / unsigned(window)) << (8 * c);
                at(k) = out;
                // Slides the window by one, adding the pixel entering and removing the one
                // leaving, so the cost per pixel does not grow with the radius.
                addPixel(line[std::size_t(std::clamp(k + radius + 1, 0, length - 1))], 1);
                addPixel(line[std::size_t(std::clamp(k - radius, 0, length - 1))], -1);
            }
        }
    };
    for (int n = 0; n < 3; ++n) {
        pass(true);
        pass(false);
    }
    cairo_surface_mark_dirty(surface_);
}

void Canvas::draw(const Canvas& other, double x, double y) {
    // Saving and restoring keeps the caller's own source colour; the context's current transform
    // and clip still apply to the picture drawn.
    cairo_save(cr_);
    cairo_set_source_surface(cr_, other.surface_, x, y);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

Canvas Canvas::scaled(double factor) const {
    // Sizes round down but never below 1: 65x90 at 0.5 gives 32x45.
    Canvas out(std::max(1, int(width_ * factor)), std::max(1, int(height_ * factor)));
    cairo_scale(out.cr_, factor, factor);
    cairo_set_source_surface(out.cr_, surface_, 0, 0);
    cairo_paint(out.cr_);
    // Hands the copy back in plain pixel coordinates, so later drawing on it is not scaled as
    // well.
    cairo_identity_matrix(out.cr_);
    return out;
}

} // namespace contentgen
