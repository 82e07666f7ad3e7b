#pragma once
// Small file helpers shared by the storage classes and the backends. They run synchronously on
// the calling thread: use them for the program's own small files (settings, stored packages),
// and the UrlLoader for anything that is a "load".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::host::files {

/// The whole file, or nothing when it is missing or unreadable.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path);
[[nodiscard]] std::optional<std::string> readText(const std::filesystem::path& path);

/// Replaces `path` with `bytes` atomically: the data goes to a temporary file beside it, is flushed
/// to the disk, and is then renamed over the target. A reader sees the old file or the new one,
/// never a part of it; on failure the old file is left as it was and no temporary file remains.
/// Creates missing parent folders. Returns false (and logs why) on failure.
bool writeAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
bool writeAtomically(const std::filesystem::path& path, std::string_view text);

/// Turns a relative path into one confined under `root`: refuses empty paths, absolute paths and
/// any path whose ".." parts would leave `root` (checked on the words of the path, not on the
/// disk, so it does not depend on what exists). Returns root / normalised relative path.
[[nodiscard]] std::optional<std::filesystem::path> confine(const std::filesystem::path& root,
                                                           std::string_view relative);

} // namespace platform::host::files
