#pragma once

#include <cstdint>

namespace platform::display::gpu {

/// Identifies the GL context the live Renderer draws with; 0 while no Renderer exists. GPU
/// objects remember the generation they were made in: a different one means their GL names are
/// stale (another context, or a lost one) and must be made again, never deleted.
std::uint64_t generation();

/// Logs a GL error, if any, with `where` (debug aid; cheap no-op when no error is pending).
void checkError(const char* where);

} // namespace platform::display::gpu
