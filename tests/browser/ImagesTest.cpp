// Pictures decoded in the program (stb_image compiled to WebAssembly) agree with what the browser
// itself makes of the same files.
#include "WebTestSupport.h"

#include "platform/backends/web/WebImageDecoder.h"
#include "platform/host/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::backends::web::WebImageDecoder;
using platform::host::Bitmap;
using Bytes = std::vector<std::uint8_t>;

// A picture the browser draws and encodes itself (opaque, so that its canvas pixels are exact):
// Module.qmImages.file holds the encoded bytes, .pixels the canvas's RGBA.
// clang-format off
EM_JS(void, qm_img_make, (int width, int height, const char* type), {
    var c = document.createElement("canvas");
    c.width = width;
    c.height = height;
    var g = c.getContext("2d");
    var grad = g.createLinearGradient(0, 0, width, height);
    grad.addColorStop(0, "#ff2000");
    grad.addColorStop(0.5, "#20c040");
    grad.addColorStop(1, "#1030ff");
    g.fillStyle = grad;
    g.fillRect(0, 0, width, height);
    g.fillStyle = "#ffffff";
    g.fillRect(width / 4, height / 4, width / 2, 3);
    g.beginPath();
    g.arc(width * 0.7, height * 0.6, height / 5, 0, 2 * Math.PI);
    g.fillStyle = "#202020";
    g.fill();
    var url = c.toDataURL(UTF8ToString(type), 0.92);
    var bin = atob(url.substring(url.indexOf(",") + 1));
    var file = new Uint8Array(bin.length);
    for (var i = 0; i < bin.length; ++i) file[i] = bin.charCodeAt(i);
    Module.qmImages = {file: file, pixels: g.getImageData(0, 0, width, height).data};
});
// clang-format on

// The browser's own decoding of a served file: Module.qmImages.{file, pixels, width, height},
// or .failed. Asynchronous: poll qm_img_state() (0 busy, 1 done, 2 failed).
// clang-format off
EM_JS(void, qm_img_fetch_and_decode, (const char* url), {
    Module.qmImages = {state: 0};
    fetch(UTF8ToString(url)).then(function(r) {
        // fetch() resolves even for an error status such as 404, so the status has to be turned
        // into a throw to reach the catch below and end in state 2.
        if (!r.ok) throw new Error("status " + r.status);
        return r.arrayBuffer();
    }).then(function(buffer) {
        var file = new Uint8Array(buffer);
        // Both options keep the stored sample values: no multiplying by alpha and no colour
        // profile applied. Otherwise the browser's pixels could differ from the program's for
        // reasons that have nothing to do with decoding.
        return createImageBitmap(new Blob([file]), {premultiplyAlpha: "none", colorSpaceConversion: "none"}).then(function(bitmap) {
            var c = document.createElement("canvas");
            c.width = bitmap.width;
            c.height = bitmap.height;
            var g = c.getContext("2d");
            g.drawImage(bitmap, 0, 0);
            // The state and the data are set in one assignment, so a poll that sees 1 also finds
            // the bytes, the pixels and the size in place.
            Module.qmImages = {state: 1, file: file, width: bitmap.width, height: bitmap.height,
                               pixels: g.getImageData(0, 0, bitmap.width, bitmap.height).data};
        });
    }).catch(function() { Module.qmImages = {state: 2}; });
});
// clang-format on
// clang-format off
EM_JS(int, qm_img_state, (), { return Module.qmImages.state; });
// clang-format on
// clang-format off
EM_JS(int, qm_img_size, (int which), { return which === 0 ? Module.qmImages.file.length : Module.qmImages.pixels.length; });
// clang-format on
// clang-format off
EM_JS(void, qm_img_copy, (int which, unsigned char* out), {
    HEAPU8.set(which === 0 ? Module.qmImages.file : Module.qmImages.pixels, out);
});
// clang-format on

Bytes taken(int which) {
    // The buffer must have its full size before the copy, because qm_img_copy writes the whole
    // array to the pointer and knows no limit. 0 takes the encoded file, any other value the RGBA
    // pixels.
    Bytes b(std::size_t(qm_img_size(which)));
    // An empty vector may have a null data pointer, so nothing is copied for it.
    if (!b.empty()) qm_img_copy(which, b.data());
    return b;
}

// 3 x 2 straight RGBA with partial and zero alpha, as a PNG.
const Bytes kPng = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
                    0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9D,
                    0x74, 0x66, 0x1A, 0x00, 0x00, 0x00, 0x1E, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8,
                    0xCF, 0xC0, 0xF0, 0x1F, 0x08, 0x1B, 0x40, 0x14, 0x03, 0x97, 0x88, 0x9C, 0xC6, 0x89, 0x14,
                    0xA3, 0xFF, 0x8C, 0x4C, 0xCC, 0x2C, 0x00, 0x6D, 0xE7, 0x07, 0x48, 0x86, 0xE5, 0x18, 0x4C,
                    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Mean and largest difference of the colour channels of two RGBA buffers of the same size.
struct Difference {
    double mean = 0;
    int worst = 0;
};
Difference difference(const Bytes& a, const Bytes& b) {
    Difference d;
    // A long has 32 bits on wasm32, which is enough for the largest picture here: 1500 x 844
    // pixels x 3 channels x 255 is 968,490,000, below 2^31.
    long total = 0, count = 0;
    // Stops at the end of the shorter buffer and does not report unequal lengths, so the callers
    // assert equal sizes first.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // Bytes 3, 7, 11 and so on are alpha. Counting them would pull the mean down wherever both
        // pictures are opaque.
        if (i % 4 == 3) continue;
        const int v = std::abs(int(a[i]) - int(b[i]));
        total += v;
        ++count;
        d.worst = std::max(d.worst, v);
    }
    // Without a compared byte the mean is 0 instead of the NaN that 0.0 / 0.0 would give.
    d.mean = count ? double(total) / double(count) : 0;
    return d;
}

TEST(WebImageDecoder, StraightRgbaRowsTopToBottom) {
    WebImageDecoder decoder;
    auto b = decoder.decode(kPng, "sample");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width, 3);
    EXPECT_EQ(b->height, 2);
    // These values show that alpha is not multiplied in: the third pixel keeps its blue of 255 at
    // alpha 0, and 10, 20, 30 at alpha 40 would otherwise shrink to about 2, 3, 5.
    EXPECT_EQ(b->pixels, (Bytes{255, 0,  0,  255, 0,   255, 0,  128, 0, 0, 255, 0,
                                10,  20, 30, 40,  200, 100, 50, 255, 1, 2, 3,   4}));
}

TEST(WebImageDecoder, AgreesWithTheBrowserOnPicturesItEncodes) {
    WebImageDecoder decoder;
    qm_img_make(96, 64, "image/png");
    // Both are copied out now because the next qm_img_make replaces Module.qmImages. The canvas
    // pixels serve again below as the reference for the JPEG, which is made from the same drawing
    // at the same size.
    const Bytes png = taken(0), canvas = taken(1);
    auto fromPng = decoder.decode(png, "browser png");
    ASSERT_TRUE(fromPng);
    ASSERT_EQ(fromPng->width, 96);
    ASSERT_EQ(fromPng->height, 64);
    EXPECT_EQ(fromPng->pixels, canvas); // lossless

    qm_img_make(96, 64, "image/jpeg");
    // toDataURL falls back to PNG for a type it can't encode, so this makes sure that the tolerant
    // comparison below really is about a JPEG.
    ASSERT_EQ(platform::host::ImageDecoder::sniff(taken(0)), platform::host::ImageDecoder::Format::Jpeg);
    auto fromJpeg = decoder.decode(taken(0), "browser jpeg");
    ASSERT_TRUE(fromJpeg);
    ASSERT_EQ(fromJpeg->pixels.size(), canvas.size());
    const Difference d = difference(fromJpeg->pixels, canvas);
    EXPECT_LT(d.mean, 4.0);
    EXPECT_LE(d.worst, 80); // at the sharp edges JPEG blurs
    // difference() leaves alpha out, so it is checked here: a JPEG has no alpha and must come out
    // opaque.
    for (std::size_t i = 3; i < fromJpeg->pixels.size(); i += 4)
        ASSERT_EQ(fromJpeg->pixels[i], 255);
}

TEST(WebImageDecoder, TheServedSplashDecodesAsTheBrowserDecodesIt) {
    qm_img_fetch_and_decode("page/splash.jpg");
    // The state was set to 0 before the fetch began, so a result left by an earlier picture can't
    // end this wait.
    ASSERT_TRUE(webtest::waitUntil([] { return qm_img_state() != 0; }, 10000));
    ASSERT_EQ(qm_img_state(), 1) << "page/splash.jpg did not load or decode in the browser";
    const Bytes file = taken(0), browser = taken(1);
    WebImageDecoder decoder;
    auto ours = decoder.decode(file, "page/splash.jpg");
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->width, 1500);
    EXPECT_EQ(ours->height, 844);
    ASSERT_EQ(ours->pixels.size(), browser.size());
    const Difference d = difference(ours->pixels, browser);
    // The limits are tighter than for the encoded canvas above, since both sides decode the same
    // JPEG bytes: the loss from compression is in both, and just the decoders' own rounding and
    // chroma scaling differ.
    EXPECT_LT(d.mean, 2.0);
    EXPECT_LE(d.worst, 48);
}

TEST(WebImageDecoder, BrokenInputGivesNothingAndOneError) {
    // The PNG signature (8 bytes) and header chunk (25 bytes) end at byte 33, so a cut at 50 keeps
    // the size readable and fails later, in the picture data.
    Bytes truncated(kPng.begin(), kPng.begin() + 50);
    Bytes corrupt = kPng;
    // XOR with a value other than zero changes each byte it touches. The first 41 bytes stay
    // intact, so the input is still recognised as a PNG and has to fail further in.
    for (std::size_t i = 41; i < 70; ++i)
        corrupt[i] ^= 0x5A;
    const std::vector<std::pair<std::string, Bytes>> cases = {{"truncated", truncated},
                                                              {"corrupt", corrupt},
                                                              {"text", Bytes{'<', 'h', 't', 'm', 'l', '>'}},
                                                              {"empty", {}}};
    // One decoder takes the four cases in turn, so a failure must not disturb the next call. The
    // log capture, by contrast, is made anew in each round so that its count belongs to one case.
    WebImageDecoder decoder;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        platform::host::log::Capture logs;
        EXPECT_FALSE(decoder.decode(bytes, name));
        EXPECT_EQ(logs.count(platform::host::log::Level::Error), 1u);
        EXPECT_TRUE(logs.contains(name));
    }
}

} // namespace
