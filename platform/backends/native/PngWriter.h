#pragma once
// PNG encoding with libpng: screenshots and generated test pictures.

#include "platform/host/ImageDecoder.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform::backends::native {

/// The bitmap (straight RGBA) as PNG file bytes; nothing (logged) for an invalid bitmap.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> encodePng(const host::Bitmap& bitmap);

/// Writes the bitmap as a PNG file (atomically, creating folders). False (logged) on failure.
bool writePng(const std::filesystem::path& path, const host::Bitmap& bitmap);

} // namespace platform::backends::native
