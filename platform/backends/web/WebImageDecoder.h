#pragma once
// Picture decoding for the browser build: stb_image (PNG, JPEG, GIF; a GIF gives its first frame)
// compiled into the program.
//
// The browser decodes pictures only asynchronously (createImageBitmap, an <img> element), while
// the ImageDecoder interface is synchronous (the loader hands over bytes it already fetched and
// wants pixels back at once), so decoding runs in the program, on the calling thread. The file has
// no Emscripten in it, so the native unit tests check it too, against SdlImageDecoder.

#include "platform/host/ImageDecoder.h"

namespace platform::backends::web {

class WebImageDecoder final : public host::ImageDecoder {
public:
    /// Larger pictures are refused, as natively (a texture that size would not fit a WebGL 1
    /// context, and its pixels alone would take 256 MB).
    static constexpr int kMaxSide = 8192;

    [[nodiscard]] std::optional<host::Bitmap> decode(std::span<const std::uint8_t> bytes,
                                                     std::string_view what = "picture") override;
};

} // namespace platform::backends::web
