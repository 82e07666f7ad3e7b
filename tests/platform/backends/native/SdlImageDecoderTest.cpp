/*
 * Feeds SdlImageDecoder pictures built in memory and checks both the pixels of good ones and the
 * refusal of bad ones. PNG input comes from encodePng and JPEG input from SDL_image, while GIFs
 * and damaged files are written out as bytes. A refusal must give no bitmap and exactly one error
 * that names the picture. Oversized input must be turned away for its size, which the tests tell
 * from the logged reason.
 */
#include "platform/backends/native/SdlImageDecoder.h"
#include "platform/backends/native/PngWriter.h"
#include "platform/host/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

using namespace platform;
using platform::backends::native::encodePng;
using platform::backends::native::SdlImageDecoder;

namespace {

// Six pixels with alphas 255, 128, 0, 40, 255 and 4. The blue pixel has alpha 0 but keeps its
// colour, so premultiplied alpha or cleared transparent pixels would break the exact comparison.
host::Bitmap sampleBitmap() {
    host::Bitmap b;
    b.width = 3;
    b.height = 2;
    b.pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 200, 100, 50, 255, 1, 2, 3, 4};
    return b;
}

std::vector<std::uint8_t> jpegOfColor(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    // SDL writes into this fixed buffer and can't enlarge it, so it has to be bigger than the
    // encoded picture.
    std::vector<std::uint8_t> out(64 * 1024);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    // The 0 keeps the stream open after saving, since its position is still needed below.
    IMG_SaveJPG_RW(s, rw, 0, 95);
    // The write position is the length of the JPEG; the unused rest of the buffer is cut off.
    out.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

} // namespace

TEST(SdlImageDecoder, PngRoundTripIsExact) {
    const host::Bitmap original = sampleBitmap();
    auto png = encodePng(original);
    ASSERT_TRUE(png);
    EXPECT_EQ(host::ImageDecoder::sniff(*png), host::ImageDecoder::Format::Png);
    SdlImageDecoder decoder;
    auto decoded = decoder.decode(*png, "sample");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->height, 2);
    EXPECT_EQ(decoded->pixels, original.pixels); // straight alpha, rows top to bottom
    // rgbaAt puts red in the highest byte and alpha in the lowest: the second pixel 0, 255, 0, 128
    // reads as 0x00FF0080.
    EXPECT_EQ(decoded->rgbaAt(1, 0), 0x00FF0080u);
}

TEST(SdlImageDecoder, JpegAndGif) {
    SdlImageDecoder decoder;
    auto jpeg = jpegOfColor(16, 8, 200, 40, 40);
    ASSERT_EQ(host::ImageDecoder::sniff(jpeg), host::ImageDecoder::Format::Jpeg);
    auto fromJpeg = decoder.decode(jpeg, "jpeg");
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->width, 16);
    EXPECT_EQ(fromJpeg->height, 8);
    const std::uint32_t px = fromJpeg->rgbaAt(5, 5);
    // JPEG is lossy, so even a single flat colour may come back a few steps off. Alpha is not
    // stored and must be exactly 255.
    EXPECT_NEAR(int(px >> 24), 200, 8);
    EXPECT_NEAR(int((px >> 16) & 0xFF), 40, 8);
    EXPECT_EQ(px & 0xFF, 255u);

    // A 1x1 GIF whose only pixel is the transparent index.
    const std::vector<std::uint8_t> gif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                           0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                                           0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                           0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    auto fromGif = decoder.decode(gif, "gif");
    ASSERT_TRUE(fromGif);
    EXPECT_EQ(fromGif->width, 1);
    EXPECT_EQ(fromGif->height, 1);
    // Just the alpha is checked, since the colour of a fully transparent pixel is never seen.
    EXPECT_EQ(fromGif->rgbaAt(0, 0) & 0xFF, 0u);
}

TEST(SdlImageDecoder, BrokenInputGivesNothingAndOneError) {
    auto png = encodePng(sampleBitmap());
    ASSERT_TRUE(png);
    auto big = host::Bitmap{64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 7)};
    auto bigPng = encodePng(big);
    ASSERT_TRUE(bigPng);
    // The first half of a valid file: it starts properly but has no end.
    std::vector<std::uint8_t> truncated(bigPng->begin(),
                                        bigPng->begin() + std::ptrdiff_t(bigPng->size() / 2));
    // 20 bytes hold the 8-byte signature, the length and type of IHDR and its width; the height is
    // cut off.
    std::vector<std::uint8_t> headerOnly(png->begin(), png->begin() + 20);
    std::vector<std::uint8_t> corruptData = *png;
    // Signature and IHDR take the first 33 bytes and the closing IEND chunk the last 12. Changing
    // what lies between leaves a believable start and end around damaged data.
    for (std::size_t i = 40; i < corruptData.size() - 12; ++i)
        corruptData[i] ^= 0x5A;
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"truncated", truncated},
        {"header only", headerOnly},
        {"corrupt data", corruptData},
        {"not a picture", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}},
        {"empty", {}},
    };
    SdlImageDecoder decoder;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // A new capture for each case, so one refusal can't make up for a missing error in
        // another.
        host::log::Capture logs;
        EXPECT_FALSE(decoder.decode(bytes, name));
        EXPECT_EQ(logs.count(host::log::Level::Error), 1u);
        EXPECT_TRUE(logs.contains(name));
    }
}

// What the header says is checked before anything is decoded, and only the format its signature
// names is tried.
TEST(SdlImageDecoder, RefusesBySizeFromTheHeaderAndDecodesOnlyTheSignedFormat) {
    // Baseline JPEG: SOF0 of 60000 x 60000, three components, then straight to the end.
    const std::vector<std::uint8_t> hugeJpeg = {
        0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xEA, 0x60, 0xEA, 0x60, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11,
        0x01, 0x03, 0x11, 0x01, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x00, 0xFF, 0xD9};
    // The width sits in bytes 16 to 19, highest byte first, so changing byte 18 turns 3 into
    // 0x7F03, or 32515. The chunk's checksum no longer matches, yet size is the reason expected.
    auto hugePng = encodePng(sampleBitmap());
    ASSERT_TRUE(hugePng);
    (*hugePng)[18] = 0x7F; // IHDR width 0x00007F03
    // A GIF whose logical screen is 1 x 1 but whose first frame is 40000 x 40000.
    const std::vector<std::uint8_t> hugeGif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00,
                                               0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x40, 0x9C,
                                               0x40, 0x9C, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    // Every frame counts, where it sits: a 1 x 1 frame, then one that is 40000 x 40000; a frame
    // 500 high at row 8000; a byte that starts no block, after which a decoder may look for an
    // image descriptor anywhere (what the fuzzer found: 1.6 GB for a 103-byte file), as after a
    // frame it cannot read (none wide; 3 GB for 70 bytes).
    const std::vector<std::uint8_t> gifHead = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00,
                                               0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
                                               0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00};
    // Puts a GIF header and one complete 1 x 1 frame in front of the given bytes. The head has no
    // closing 0x3B, so each case supplies what follows the first frame.
    auto gifThen = [&](std::vector<std::uint8_t> rest) {
        rest.insert(rest.begin(), gifHead.begin(), gifHead.end());
        return rest;
    };
    // GIF numbers are stored low byte first: 0x40, 0x9C is 0x9C40, or 40000.
    const auto hugeSecondGif = gifThen(
        {0x2C, 0x00, 0x00, 0x00, 0x00, 0x40, 0x9C, 0x40, 0x9C, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});
    // The top is 0x1F40 = 8000 and the height 0x01F4 = 500, so the frame ends at row 8500. Neither
    // number shows that by itself; position and height must be added.
    const auto lowGif = gifThen(
        {0x2C, 0x00, 0x00, 0x40, 0x1F, 0x01, 0x00, 0xF4, 0x01, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});
    // A GIF block starts with 0x21, 0x2C or 0x3B, and 'X' is none of them.
    const auto garbageGif = gifThen({'X', 0x3B});
    // Width 0 and height 1: a frame without a single pixel.
    const auto emptyFrameGif = gifThen(
        {0x2C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});
    // Drops the zero byte that ends the first frame's data, so the file stops inside a frame.
    const std::vector<std::uint8_t> cutShortGif(gifHead.begin(), gifHead.end() - 1);
    // The first three bytes announce a JPEG, but a complete SVG follows. A loader that tried other
    // formats could draw it.
    std::string svg = "\xFF\xD8\xFF<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>"
                      "<rect width='4' height='4' fill='red'/></svg>";
    const std::vector<std::uint8_t> svgBehindJpeg(svg.begin(), svg.end());
    // A full PNG signature with the start of another format behind it, padded with zeros to 64
    // bytes.
    std::string bmp = "\x89PNG\r\n\x1A\nBM";
    bmp.resize(64, '\0');
    const std::vector<std::uint8_t> otherBehindPng(bmp.begin(), bmp.end());
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // Part of the logged reason, which separates refusals for size from refusals for broken
        // structure.
        const char* why;
    } cases[] = {
        {"huge jpeg", hugeJpeg, "unsupported size"},
        {"huge png", *hugePng, "unsupported size"},
        {"huge gif frame", hugeGif, "unsupported size"},
        {"huge second gif frame", hugeSecondGif, "unsupported size"},
        {"gif frame below the screen", lowGif, "unsupported size"},
        {"gif with a byte between blocks", garbageGif, "damaged"},
        {"gif frame without pixels", emptyFrameGif, "damaged"},
        {"gif cut short", cutShortGif, "damaged"},
        {"svg behind a jpeg signature", svgBehindJpeg, ""},
        {"other behind a png signature", otherBehindPng, ""},
    };
    SdlImageDecoder decoder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::log::Capture logs;
        EXPECT_FALSE(decoder.decode(c.bytes, c.name));
        EXPECT_EQ(logs.count(host::log::Level::Error), 1u);
        EXPECT_TRUE(logs.contains(c.why));
    }
}
