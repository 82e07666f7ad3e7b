#pragma once

#include "platform/movie/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::movie {

/// CRC-32 (the zip / PNG polynomial 0xEDB88320) of `bytes`, continuing from `crc` (0 to start).
[[nodiscard]] std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

/// True when `path` names a file inside a package: relative, '/'-separated, without empty,
/// "." or ".." parts, without backslashes, drive letters (':'), control characters or a leading
/// '/', at most 512 bytes. Entry paths and the file paths a `movie.json` names must all pass.
[[nodiscard]] bool isSafeEntryPath(std::string_view path);

/// The whole file at `path`, refused before reading when it is larger than `maxBytes`.
[[nodiscard]] Result<std::vector<std::uint8_t>> readFileBytes(const std::string& path, std::size_t maxBytes);

/// Size limits for reading archives. Anything beyond them is refused before it is read.
struct ZipLimits {
    std::size_t maxArchiveBytes = 256u << 20; ///< the whole file
    std::size_t maxEntries = 4096;            ///< file entries (directories not counted)
    std::size_t maxEntryBytes = 128u << 20;   ///< one entry
};

/// A read-only zip archive of STORED (uncompressed) entries, held in memory.
///
/// Reading checks everything it relies on: the end record and the central directory lie inside
/// the bytes, every central entry has a matching local header, entry data lies inside the bytes
/// and before the central directory, sizes agree, every path passes `isSafeEntryPath`, no path
/// appears twice, and every entry's CRC-32 matches. Compressed, encrypted, split and zip64
/// archives are refused with a message saying so. Directory entries ("name/", empty) are
/// accepted and skipped.
///
/// The bytes are shared: entry views stay valid as long as the archive or any copy of
/// `buffer()` lives.
class ZipArchive {
public:
    struct Entry {
        std::string path;
        std::uint32_t crc = 0;
        std::size_t offset = 0; ///< where the entry's data starts in `buffer()`
        std::size_t size = 0;
    };

    /// Reads an archive from memory (the bytes are moved in, not copied).
    [[nodiscard]] static Result<ZipArchive> fromMemory(std::vector<std::uint8_t> bytes,
                                                       ZipLimits limits = {});
    /// Reads the file at `path` whole (refused before reading when larger than the limit).
    [[nodiscard]] static Result<ZipArchive> fromFile(const std::string& path, ZipLimits limits = {});

    /// The file entries, in central-directory order.
    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
    /// The entry at exactly `path`, or null.
    [[nodiscard]] const Entry* find(std::string_view path) const;
    /// The data of an entry of this archive.
    [[nodiscard]] std::span<const std::uint8_t> data(const Entry& entry) const;
    /// The whole archive.
    [[nodiscard]] const std::shared_ptr<const std::vector<std::uint8_t>>& buffer() const { return bytes_; }

private:
    ZipArchive() = default;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    std::vector<Entry> entries_;
};

/// Writes a zip archive of STORED entries (what `ZipArchive` reads), in the order added.
///
/// The output is deterministic: a fixed time stamp (1 January 1980) and no extra fields, so the
/// same input always gives the same bytes.
class ZipWriter {
public:
    /// Adds a file. Refused (with nothing added) when the path is unsafe, already present, or the
    /// data is 4 GiB or more.
    Status add(std::string path, std::span<const std::uint8_t> data);
    Status add(std::string path, std::string_view text);
    [[nodiscard]] bool contains(std::string_view path) const;

    /// The archive bytes (local headers and data, central directory, end record).
    [[nodiscard]] std::vector<std::uint8_t> finish() const;
    /// `finish()` written to `path`; creates missing parent folders.
    Status writeFile(const std::string& path) const;

private:
    struct Item {
        std::string path;
        std::vector<std::uint8_t> data;
        std::uint32_t crc;
    };
    std::vector<Item> items_;
};

} // namespace platform::movie
