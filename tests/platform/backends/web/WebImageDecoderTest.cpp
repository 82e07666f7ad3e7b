// The browser build's picture decoder (stb_image) has no Emscripten in it, so it is checked here
// natively, against the desktop decoder (SDL_image over libpng and libjpeg) on the same bytes.
#include "platform/backends/web/WebImageDecoder.h"
#include "platform/backends/native/PngWriter.h"
#include "platform/backends/native/SdlImageDecoder.h"
#include "platform/host/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace platform;
using platform::backends::native::encodePng;
using platform::backends::native::SdlImageDecoder;
using platform::backends::web::WebImageDecoder;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A PNG of any colour type and depth, written with libpng (PngWriter writes only 8-bit RGBA).
// `rows` holds the packed sample bytes of each row as libpng takes them.
struct PngSpec {
    // The defaults describe an 8-bit RGBA picture without interlacing; a case sets what differs.
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<Bytes> rows;
    std::vector<png_color> palette;
    Bytes paletteAlpha; // tRNS of a palette picture
};

// Writes the chunks in the order PNG needs: header, palette and its transparency, then image data
// and end. Returns no bytes if libpng reports an error, so callers check for an empty result.
Bytes writePng(const PngSpec& spec) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 on the first pass. A later libpng error jumps back here with another value,
    // and the branch frees both structs and gives up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // Sends the output to memory: libpng hands back the pointer to `out` through png_get_io_ptr,
    // and each piece is appended to it.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    // Colour type and depth go to libpng unchanged; a pair that PNG doesn't allow ends in the
    // error branch above.
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency have to be set before png_write_info, which writes them ahead of
    // the image data.
    if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
    png_write_info(png, info);
    // libpng takes a table of row pointers, not copies, so the rows in spec must stay alive until
    // the image is written.
    std::vector<png_bytep> rowPointers;
    for (const auto& r : spec.rows)
        rowPointers.push_back(const_cast<png_bytep>(r.data()));
    // Takes full rows for interlaced pictures too and makes the seven Adam7 passes itself, so
    // callers lay out both kinds alike.
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A picture with detail in every channel (gradients, a diagonal and a checker).
host::Bitmap pattern(int w, int h) {
    // Four bytes a pixel, stored row by row without padding.
    host::Bitmap b{w, h, Bytes(std::size_t(w) * std::size_t(h) * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &b.pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            // Red rises from 0 at the left to 255 at the right: at width 37, column 18 gives 18 *
            // 255 / 36 = 127. The max keeps a one-pixel side from dividing by zero; green does the
            // same downwards.
            p[0] = std::uint8_t(x * 255 / std::max(1, w - 1));
            p[1] = std::uint8_t(y * 255 / std::max(1, h - 1));
            // Squares of 4 x 4 pixels with hard edges, which a lossy format finds harder than the
            // gradients.
            p[2] = ((x / 4 + y / 4) % 2) ? 230 : 20;
            // The diagonal is fully transparent and the rest ranges from 56 to 255; the pixel at
            // (1, 0) gets 255 - 7 = 248. Colours remain under alpha 0, so a decoder that clears or
            // premultiplies them is caught.
            p[3] = x == y ? 0 : std::uint8_t(255 - (x * 7 + y * 3) % 200);
        }
    return b;
}

Bytes jpegOf(const host::Bitmap& b, int quality) {
    // The surface borrows the bitmap's pixels instead of copying them, so `b` must outlive it, and
    // freeing the surface leaves them alone. SDL asks for a non-const pointer, though saving just
    // reads.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(b.pixels.data()), b.width,
                                                        b.height, 32, b.width * 4, SDL_PIXELFORMAT_RGBA32);
    // A fixed buffer that SDL can't enlarge. The 64 x 40 picture is 10240 bytes even unpacked, so
    // there is ample room.
    Bytes out(1024 * 1024);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    // The 0 leaves the stream open, so its position can be read next as the length of the JPEG.
    IMG_SaveJPG_RW(s, rw, 0, quality);
    out.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

// 2x2, four palette colours, the last one transparent: red, green / blue, (clear).
const Bytes kGif = {'G',  'I', 'F', '8', '9',  'a', 2,    0,    2,    0,    0x91, 0,    0,
                    0xFF, 0,   0,   0,   0xFF, 0,   0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0x21,
                    0xF9, 4,   1,   0,   0,    3,   0,    0x2C, 0,    0,    0,    0,    2,
                    0,    2,   0,   0,   2,    3,   0x44, 0x34, 0x05, 0,    0x3B};

} // namespace

TEST(WebImageDecoder, PngOfEveryColourTypeMatchesTheDesktopDecoder) {
    // Neither 37 nor 23 is a multiple of 8, so the interlaced version ends in incomplete Adam7
    // blocks at the right and bottom edges.
    const host::Bitmap rgba = pattern(37, 23);
    auto rgbaPng = encodePng(rgba);
    ASSERT_TRUE(rgbaPng);

    // Fills in what the cases share; palette, transparency and interlacing are set afterwards
    // where needed.
    auto spec = [](int w, int h, int colorType, int bitDepth, std::vector<Bytes> rows) {
        PngSpec s;
        s.width = w;
        s.height = h;
        s.colorType = colorType;
        s.bitDepth = bitDepth;
        s.rows = std::move(rows);
        return s;
    };
    const PngSpec grey = spec(5, 2, PNG_COLOR_TYPE_GRAY, 8, {{0, 50, 100, 150, 255}, {255, 200, 1, 2, 3}});
    // Pairs of grey and alpha: transparent, half transparent and opaque.
    const PngSpec greyAlpha = spec(3, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{10, 0, 128, 128, 250, 255}});
    // Each sample is two bytes, high byte first, so the first pixel is 0x1234, 0xABCD, 0xFFFF.
    const PngSpec rgb16 = spec(2, 1, PNG_COLOR_TYPE_RGB, 16,
                               {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF, 0, 0, 0x80, 0x00, 0x7F, 0xFF}});
    PngSpec palette = spec(4, 1, PNG_COLOR_TYPE_PALETTE, 2, {{0b00011011}}); // indices 0, 1, 2, 3
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 8, 7}};
    // Three alphas for four colours: PNG treats palette entries beyond the tRNS list as opaque, so
    // the last colour keeps alpha 255.
    palette.paletteAlpha = {255, 128, 0};
    PngSpec interlaced = spec(37, 23, PNG_COLOR_TYPE_RGBA, 8, {});
    interlaced.interlaced = true;
    // Cuts the pattern into rows of 37 * 4 = 148 bytes. The picture is the same as the plain RGBA
    // case, so just the storage order differs.
    for (int y = 0; y < rgba.height; ++y)
        interlaced.rows.emplace_back(rgba.pixels.begin() + std::ptrdiff_t(y) * 37 * 4,
                                     rgba.pixels.begin() + std::ptrdiff_t(y + 1) * 37 * 4);

    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"rgba", *rgbaPng},
        {"grey", writePng(grey)},
        {"grey+alpha", writePng(greyAlpha)},
        {"rgb 16-bit", writePng(rgb16)},
        {"palette+tRNS", writePng(palette)},
        {"interlaced", writePng(interlaced)},
    };
    WebImageDecoder web;
    SdlImageDecoder sdl;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // writePng gives no bytes when it fails, so a bad test picture stops here and isn't
        // mistaken for a decoder's fault.
        ASSERT_FALSE(bytes.empty());
        auto ours = web.decode(bytes, name);
        auto theirs = sdl.decode(bytes, name);
        ASSERT_TRUE(ours);
        ASSERT_TRUE(theirs);
        EXPECT_TRUE(ours->isValid());
        EXPECT_EQ(ours->width, theirs->width);
        EXPECT_EQ(ours->height, theirs->height);
        // PNG is lossless, so the two must agree in every byte, including colours under
        // transparent pixels.
        EXPECT_EQ(ours->pixels, theirs->pixels);
    }
    // Spot checks that do not lean on the desktop decoder: straight alpha, rows top to bottom,
    // 16-bit samples cut to their high byte, the palette's transparency.
    auto fromRgba = web.decode(*rgbaPng, "rgba");
    ASSERT_TRUE(fromRgba);
    EXPECT_EQ(fromRgba->pixels, rgba.pixels);
    auto fromGrey = web.decode(writePng(grey), "grey");
    ASSERT_TRUE(fromGrey);
    // Grey 50 is 0x32, repeated in red, green and blue, with full alpha added.
    EXPECT_EQ(fromGrey->rgbaAt(1, 0), 0x323232FFu);
    // The second row starts with 255 and the first with 0, so this fails if the rows come out
    // upside down.
    EXPECT_EQ(fromGrey->rgbaAt(0, 1), 0xFFFFFFFFu);
    auto from16 = web.decode(writePng(rgb16), "rgb 16-bit");
    ASSERT_TRUE(from16);
    // The high bytes of 0x1234, 0xABCD and 0xFFFF, then an alpha of 255, since the picture has
    // none.
    EXPECT_EQ(from16->rgbaAt(0, 0), 0x12ABFFFFu);
    auto fromPalette = web.decode(writePng(palette), "palette");
    ASSERT_TRUE(fromPalette);
    EXPECT_EQ(fromPalette->rgbaAt(0, 0), 0xFF0000FFu);
    // Entry 1 is green, and its tRNS value 128 appears as 0x80.
    EXPECT_EQ(fromPalette->rgbaAt(1, 0), 0x00FF0080u);
    EXPECT_EQ(fromPalette->rgbaAt(2, 0) & 0xFF, 0u);
    // Entry 3 has no tRNS value and must come out opaque: 9, 8, 7, 255.
    EXPECT_EQ(fromPalette->rgbaAt(3, 0), 0x090807FFu);
}

TEST(WebImageDecoder, JpegIsCloseToTheDesktopDecoder) {
    host::Bitmap picture = pattern(64, 40);
    for (std::size_t i = 3; i < picture.pixels.size(); i += 4)
        picture.pixels[i] = 255; // JPEG has no alpha
    WebImageDecoder web;
    SdlImageDecoder sdl;
    // One light and one strong compression, held to the same limits.
    for (int quality : {95, 50}) {
        SCOPED_TRACE(quality);
        const Bytes jpeg = jpegOf(picture, quality);
        ASSERT_EQ(host::ImageDecoder::sniff(jpeg), host::ImageDecoder::Format::Jpeg);
        auto ours = web.decode(jpeg, "jpeg");
        auto theirs = sdl.decode(jpeg, "jpeg");
        ASSERT_TRUE(ours);
        ASSERT_TRUE(theirs);
        ASSERT_EQ(ours->width, 64);
        ASSERT_EQ(ours->height, 40);
        // The loop below uses one index for both pictures, so their sizes must match first.
        ASSERT_EQ(theirs->pixels.size(), ours->pixels.size());
        // The two decoders round the inverse transform and the colour upsampling differently; the
        // pictures must still agree closely everywhere, and be fully opaque.
        long total = 0;
        int worst = 0;
        for (std::size_t i = 0; i < ours->pixels.size(); ++i) {
            // Every fourth byte is alpha. It must be exactly 255 and stays out of the colour
            // statistics.
            if (i % 4 == 3) {
                ASSERT_EQ(ours->pixels[i], 255);
                continue;
            }
            const int d = std::abs(int(ours->pixels[i]) - int(theirs->pixels[i]));
            total += d;
            worst = std::max(worst, d);
        }
        // The largest difference catches a fault in a few pixels, which the average would hide.
        EXPECT_LE(worst, 40);
        // Three of every four bytes are colour: 64 * 40 * 4 = 10240 bytes give 7680 samples, so
        // the differences must add up to less than 23040.
        EXPECT_LT(double(total) / double(ours->pixels.size() * 3 / 4), 3.0);
    }
}

TEST(WebImageDecoder, GifGivesItsFirstFrameWithTransparency) {
    WebImageDecoder web;
    SdlImageDecoder sdl;
    auto ours = web.decode(kGif, "gif");
    auto theirs = sdl.decode(kGif, "gif");
    ASSERT_TRUE(ours);
    ASSERT_TRUE(theirs);
    ASSERT_EQ(ours->width, 2);
    ASSERT_EQ(ours->height, 2);
    EXPECT_EQ(ours->rgbaAt(0, 0), 0xFF0000FFu);
    EXPECT_EQ(ours->rgbaAt(1, 0), 0x00FF00FFu);
    EXPECT_EQ(ours->rgbaAt(0, 1), 0x0000FFFFu);
    // The fourth palette colour is marked transparent, so its alpha counts and its colour doesn't.
    EXPECT_EQ(ours->rgbaAt(1, 1) & 0xFF, 0u);
    // Compares just the pixels that the desktop decoder shows; under alpha 0 the two may hold
    // different colours.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            if (theirs->rgbaAt(x, y) & 0xFF) {
                EXPECT_EQ(ours->rgbaAt(x, y), theirs->rgbaAt(x, y)) << x << "," << y;
            }
}

TEST(WebImageDecoder, BrokenOrAbsurdInputGivesNothingAndOneError) {
    auto small = encodePng(pattern(3, 2));
    auto big = encodePng(pattern(64, 64));
    // An intact picture one pixel wider than the limit and a single row high, so its width is the
    // reason to refuse it.
    auto tooWide = encodePng(host::Bitmap{WebImageDecoder::kMaxSide + 1, 1,
                                          Bytes(std::size_t(WebImageDecoder::kMaxSide + 1) * 4, 9)});
    ASSERT_TRUE(small && big && tooWide);
    Bytes truncated(big->begin(), big->begin() + std::ptrdiff_t(big->size() / 2));
    // Ends after the width in IHDR, before the height.
    Bytes headerOnly(small->begin(), small->begin() + 20);
    Bytes corrupt = *small;
    // Leaves the 33 bytes of signature and IHDR and the 12 of IEND as they were, and damages what
    // lies between.
    for (std::size_t i = 40; i < corrupt.size() - 12; ++i)
        corrupt[i] ^= 0x5A;
    // An IHDR that claims 100000 x 100000 pixels in front of no data at all.
    Bytes huge = *small;
    // Bytes 16 to 19 are the width and 20 to 23 the height, highest byte first: 0x000186A0 is
    // 100000. A decoder that reserved memory from these numbers would ask for 40 GB.
    huge[16] = 0, huge[17] = 1, huge[18] = 0x86, huge[19] = 0xA0;
    huge[20] = 0, huge[21] = 1, huge[22] = 0x86, huge[23] = 0xA0;
    // The first segment claims 16 bytes, two of them its own length field, but just 5 of the
    // remaining 14 are there.
    Bytes jpegHead = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
    // 13 bytes of header and 12 of palette, then 5 of the 8-byte block that sets transparency; no
    // frame follows.
    Bytes gifHead(kGif.begin(), kGif.begin() + 30);
    struct Case {
        std::string name;
        Bytes bytes;
        std::string why; // part of the logged reason, when it is ours
    };
    const std::vector<Case> cases = {
        {"truncated png", truncated, ""},
        {"header only", headerOnly, ""},
        {"corrupt data", corrupt, ""},
        {"absurd size", huge, "unsupported size"},
        {"too wide", *tooWide, "unsupported size"},
        {"jpeg head", jpegHead, ""},
        {"gif head", gifHead, ""},
        {"not a picture", Bytes{'h', 'e', 'l', 'l', 'o'}, "not a PNG, JPEG or GIF"},
        {"empty", {}, "no data"},
    };
    WebImageDecoder web;
    SdlImageDecoder sdl;
    for (const auto& [name, bytes, why] : cases) {
        SCOPED_TRACE(name);
        {
            host::log::Capture logs;
            EXPECT_FALSE(web.decode(bytes, name));
            EXPECT_EQ(logs.count(host::log::Level::Error), 1u);
            // The error must be the only message, with no warning or note beside it.
            EXPECT_EQ(logs.lines().size(), 1u);
            EXPECT_TRUE(logs.contains(name));
            if (!why.empty()) {
                EXPECT_TRUE(logs.contains(why)) << logs.lines().front().message;
            }
        }
        // The desktop decoder gets its own capture, so its messages can't mix with the counts
        // taken above.
        host::log::Capture quiet;
        EXPECT_FALSE(sdl.decode(bytes, name)); // the desktop decoder refuses the same input
    }
}

// Damaged pictures that reached faults inside the decoder (an out-of-bounds write, a 2 GiB
// allocation, a copy to a null buffer); the files are the fuzz corpus's reproducers, and this run
// caps one allocation at 1 GiB (tests/CMakeLists.txt). A valid picture among them still decodes.
TEST(WebImageDecoder, DamagedPicturesThatReachedDecoderFaultsAreRefused) {
    const std::string folder = std::string(QM_SOURCE_DIR) + "/tests/fuzz/corpus/browser-picture/";
    // A file that can't be opened gives no bytes, which the assertion in the loop reports.
    auto read = [&](const std::string& name) {
        std::ifstream in(folder + name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    struct Case {
        std::string file;
        std::string why; // empty: decodes
    };
    // A JPEG Huffman table starts with sixteen one-byte counts, which can add up to 16 x 255 =
    // 4080 codes, while a table has room for 256.
    const std::vector<Case> cases = {
        {"huffman-table-over-256-codes.jpg", "bad DHT header"}, // 4080 codes in one table
        {"idat-longer-than-the-file.png", "outofdata"},         // a chunk that claims 2 GiB
        {"empty-first-idat.png", ""},                           // valid: an empty chunk first
    };
    WebImageDecoder web;
    SdlImageDecoder sdl;
    for (const auto& [file, why] : cases) {
        SCOPED_TRACE(file);
        const Bytes bytes = read(file);
        ASSERT_FALSE(bytes.empty());
        // This capture covers both decoders, so the test looks for the reason in the log and
        // doesn't count errors.
        host::log::Capture logs;
        const auto ours = web.decode(bytes, file);
        const auto theirs = sdl.decode(bytes, file);
        if (!why.empty()) {
            EXPECT_FALSE(ours);
            EXPECT_TRUE(logs.contains(why)) << (logs.lines().empty() ? "" : logs.lines().front().message);
            EXPECT_FALSE(theirs); // the desktop decoder refuses it too
            // Refused pictures are done here; the checks below are for the one that decodes.
            continue;
        }
        ASSERT_TRUE(ours && theirs);
        EXPECT_EQ(ours->width, 1);
        EXPECT_EQ(ours->height, 1);
        // The valid file holds one opaque red pixel, so the empty chunk at the start of its data
        // must be skipped, not taken for the end.
        EXPECT_EQ(ours->pixels, (Bytes{255, 0, 0, 255}));
        EXPECT_EQ(ours->pixels, theirs->pixels);
    }
}
