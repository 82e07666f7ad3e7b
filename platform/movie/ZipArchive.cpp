/*
 * Reads and writes zip archives that hold stored (uncompressed) entries. Reading goes from the end
 * record to the central directory to each local header, and checks every file entry, CRC-32
 * included, before an archive is returned, so one bad entry refuses the whole archive. An opened
 * archive keeps the raw bytes once, and its entries are only offsets into them. Writing collects
 * items in memory, then lays them out in one pass in the order they were added. Both directions
 * share the path rules, the CRC and the low-byte-first number helpers, and report problems as
 * failed results.
 */
#include "platform/movie/ZipArchive.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_set>

namespace platform::movie {

namespace {

// Signatures are written as read32 yields them, with the first byte in the file lowest: 0x04034b50
// is stored as 50 4B 03 04.
constexpr std::uint32_t LOCAL_SIGNATURE = 0x04034b50;
constexpr std::uint32_t CENTRAL_SIGNATURE = 0x02014b50;
constexpr std::uint32_t END_SIGNATURE = 0x06054b50;
// These sizes cover only the fixed part of each record; names, extra fields and comments follow it
// and are added from the record's own length fields.
constexpr std::size_t LOCAL_HEADER_SIZE = 30;
constexpr std::size_t CENTRAL_HEADER_SIZE = 46;
constexpr std::size_t END_RECORD_SIZE = 22;
// The comment length is a 16-bit field, which bounds how far back the end record can start.
constexpr std::size_t MAX_COMMENT = 0xFFFF;
constexpr std::size_t MAX_PATH = 512;
// Fixed DOS time stamp of written entries: 1980-01-01 00:00.
constexpr std::uint16_t DOS_DATE = (0 << 9) | (1 << 5) | 1;
// With a constant stamp the output depends only on the items, not on when it was written.
constexpr std::uint16_t DOS_TIME = 0;

// Built once, on first use; the initialisation of a local static is thread-safe. Entry i is the
// CRC remainder of the single byte i, which lets crc32 take a whole byte per step instead of eight
// bits.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// No bounds check here or in read32: the caller must have shown that the whole field lies inside
// the buffer.
std::uint16_t read16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more shifted by 24 would reach the sign bit.
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Whether the extra field of `length` bytes at `at` holds a zip64 extended-information record
// (id 1). A record that runs past the field ends the walk.
bool hasZip64Field(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t length) {
    // Each record is a 2-byte id, a 2-byte data length and the data. A field of 9 bytes holding
    // one record with 5 data bytes moves i from 0 to 9 and ends the loop. The caller must make
    // sure the field itself lies inside the buffer.
    for (std::size_t i = 0; i + 4 <= length;) {
        if (read16(b, at + i) == 0x0001) return true;
        i += 4 + read16(b, at + i + 2);
    }
    return false;
}

// Makes a path fit for an error message: quoted, control characters shown as '?', and cut after 80
// bytes with "..." so that a long name cannot flood the text.
std::string shownPath(std::string_view path) {
    std::string out = "'";
    for (char c : path.substr(0, 80))
        out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (path.size() > 80) out += "...";
    return out + "'";
}

} // namespace

// The inversion on entry undoes the one on return, so passing an earlier result as `crc` continues
// that checksum over the next piece. Empty input returns `crc` unchanged.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    const auto& table = crcTable();
    crc = ~crc;
    for (std::uint8_t b : bytes)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Accepts only relative paths of non-empty parts separated by '/'. Reading and writing both apply
// it, so the same names are refused on either side.
bool isSafeEntryPath(std::string_view path) {
    if (path.empty() || path.size() > MAX_PATH || path.front() == '/') return false;
    std::size_t start = 0;
    // `<=` lets a trailing slash produce one last, empty part: for "a/" the second round starts at
    // 2, the path's size, and refuses it. For "a", start becomes 2, past the size of 1, and the
    // loop ends.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            auto u = static_cast<unsigned char>(c);
            // Backslash and colon are refused because Windows reads them as a separator and a
            // drive mark, which the split on '/' would not notice.
            if (u < 0x20 || u == 0x7F || c == '\\' || c == ':') return false;
        }
        start = end + 1;
    }
    return true;
}

Result<std::vector<std::uint8_t>> readFileBytes(const std::string& path, std::size_t maxBytes) {
    using R = Result<std::vector<std::uint8_t>>;
    std::error_code ec;
    // The error_code overload does not throw; the size means nothing when `ec` is set, so `ec` is
    // tested first. The limit is then applied before any memory is allocated.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return R::failure("cannot read " + shownPath(path) + ": " + ec.message());
    if (size > maxBytes)
        return R::failure(shownPath(path) + " is " + std::to_string(size) + " bytes, over the limit of " +
                          std::to_string(maxBytes));
    std::ifstream in(path, std::ios::binary);
    if (!in) return R::failure("cannot open " + shownPath(path));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read. A file that has become shorter since its size was taken fails
    // here, because read must deliver the full count.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return R::failure("cannot read " + shownPath(path));
    return bytes;
}

Result<ZipArchive> ZipArchive::fromFile(const std::string& path, ZipLimits limits) {
    auto bytes = readFileBytes(path, limits.maxArchiveBytes);
    if (!bytes) return Result<ZipArchive>::failure(bytes.error());
    return fromMemory(std::move(bytes.value()), limits);
}

Result<ZipArchive> ZipArchive::fromMemory(std::vector<std::uint8_t> bytes, ZipLimits limits) {
    using R = Result<ZipArchive>;
    const std::size_t n = bytes.size();
    if (n > limits.maxArchiveBytes)
        return R::failure("package is " + std::to_string(n) + " bytes, over the limit of " +
                          std::to_string(limits.maxArchiveBytes));
    if (n < END_RECORD_SIZE)
        return R::failure("not a zip archive (too short: " + std::to_string(n) + " bytes)");

    // The end record sits in the last 22 + up to 65535 (comment) bytes; search backwards.
    std::size_t endAt = std::string::npos;
    // The comparison comes before the subtraction because the values are unsigned. For n = 70000
    // the lowest start is 69978 - 65535 = 4443; for n = 100 it is 0.
    const std::size_t lowest = n - END_RECORD_SIZE > MAX_COMMENT ? n - END_RECORD_SIZE - MAX_COMMENT : 0;
    // The decrement happens in the condition, so the first position tested is n - 22 and the last
    // is `lowest`, even when that is 0.
    for (std::size_t at = n - END_RECORD_SIZE + 1; at-- > lowest;) {
        // The comment length must reach exactly to the end of the bytes; this rejects signature
        // bytes that merely occur inside a comment.
        if (read32(bytes, at) == END_SIGNATURE && at + END_RECORD_SIZE + read16(bytes, at + 20) == n) {
            endAt = at;
            break;
        }
    }
    if (endAt == std::string::npos)
        return R::failure("not a zip archive (no end record: truncated or damaged)");

    const std::uint16_t diskNumber = read16(bytes, endAt + 4);
    const std::uint16_t cdDisk = read16(bytes, endAt + 6);
    const std::uint16_t entriesHere = read16(bytes, endAt + 8);
    const std::uint16_t entriesTotal = read16(bytes, endAt + 10);
    const std::uint32_t cdSize = read32(bytes, endAt + 12);
    const std::uint32_t cdOffset = read32(bytes, endAt + 16);
    if (diskNumber != 0 || cdDisk != 0 || entriesHere != entriesTotal)
        return R::failure("split (multi-part) zip archives are not supported");
    // All-ones values are the zip format's sign that the real number sits in a zip64 record.
    if (entriesTotal == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF)
        return R::failure("zip64 archives are not supported");
    // From here on cdOffset and cdEnd are at most endAt, so later checks against them also keep
    // reads inside the buffer.
    if (static_cast<std::size_t>(cdOffset) + cdSize > endAt)
        return R::failure("the central directory lies outside the archive (truncated or damaged)");

    ZipArchive archive;
    std::unordered_set<std::string> seen;
    std::size_t at = cdOffset;
    const std::size_t cdEnd = static_cast<std::size_t>(cdOffset) + cdSize;
    for (std::size_t i = 0; i < entriesTotal; ++i) {
        // The length test must come first: it is what allows read32 and the fixed fields below to
        // be read.
        if (at + CENTRAL_HEADER_SIZE > cdEnd || read32(bytes, at) != CENTRAL_SIGNATURE)
            return R::failure("central directory entry " + std::to_string(i) + " is damaged");
        const std::uint16_t flags = read16(bytes, at + 8);
        const std::uint16_t method = read16(bytes, at + 10);
        const std::uint32_t crc = read32(bytes, at + 16);
        const std::uint32_t compressedSize = read32(bytes, at + 20);
        const std::uint32_t size = read32(bytes, at + 24);
        const std::uint16_t nameLength = read16(bytes, at + 28);
        const std::uint16_t extraLength = read16(bytes, at + 30);
        const std::uint16_t commentLength = read16(bytes, at + 32);
        const std::uint32_t localOffset = read32(bytes, at + 42);
        // Once `next` is known to be within the directory, the name and extra field are too, so
        // both can be read without further checks.
        const std::size_t next = at + CENTRAL_HEADER_SIZE + nameLength + extraLength + commentLength;
        if (next > cdEnd) return R::failure("central directory entry " + std::to_string(i) + " is damaged");
        std::string path(reinterpret_cast<const char*>(bytes.data() + at + CENTRAL_HEADER_SIZE), nameLength);
        // Moved on early so that the `continue` for directories goes to the next record. The extra
        // field is therefore found by counting back from `at` below.
        at = next;

        if (flags & 0x0001) return R::failure("entry " + shownPath(path) + " is encrypted");
        if (method != 0)
            return R::failure("entry " + shownPath(path) + " is compressed (method " +
                              std::to_string(method) + "); packages hold stored (uncompressed) entries only");
        // Stored data takes the same space packed and unpacked, so after this either size can
        // stand for both.
        if (compressedSize != size) return R::failure("entry " + shownPath(path) + " has inconsistent sizes");
        if (compressedSize == 0xFFFFFFFF || localOffset == 0xFFFFFFFF ||
            hasZip64Field(bytes, at - extraLength - commentLength, extraLength))
            return R::failure("zip64 archives are not supported");

        // The trailing slash is removed before the path check, which would refuse it as an empty
        // part: "img/" is checked as "img", while "/" becomes empty and is refused.
        const bool directory = !path.empty() && path.back() == '/';
        const std::string_view checked = directory ? std::string_view(path).substr(0, path.size() - 1) : path;
        if (!isSafeEntryPath(checked))
            return R::failure("entry " + shownPath(path) + " leaves the package (unsafe path)");
        if (directory) {
            if (size != 0) return R::failure("directory entry " + shownPath(path) + " has data");
            continue;
        }
        // Only files count toward the limit; directory entries are skipped above.
        if (archive.entries_.size() >= limits.maxEntries)
            return R::failure("the archive has more than " + std::to_string(limits.maxEntries) +
                              " file entries, over the limit");
        if (size > limits.maxEntryBytes)
            return R::failure("entry " + shownPath(path) + " is " + std::to_string(size) +
                              " bytes, over the limit of " + std::to_string(limits.maxEntryBytes));
        if (!seen.insert(path).second) return R::failure("entry " + shownPath(path) + " appears twice");

        // The local header must agree with the central one, and the data must fit before the
        // central directory.
        const std::size_t local = localOffset;
        // The header must end before the central directory begins; the signature is read only once
        // that holds.
        if (local + LOCAL_HEADER_SIZE > cdOffset || read32(bytes, local) != LOCAL_SIGNATURE)
            return R::failure("entry " + shownPath(path) + " has no local header (truncated or damaged)");
        const std::uint16_t localMethod = read16(bytes, local + 8);
        const std::uint16_t localNameLength = read16(bytes, local + 26);
        const std::uint16_t localExtraLength = read16(bytes, local + 28);
        // Uses the local header's own lengths, since its extra field may differ in length from the
        // central one.
        const std::size_t dataAt = local + LOCAL_HEADER_SIZE + localNameLength + localExtraLength;
        if (localMethod != 0)
            return R::failure("entry " + shownPath(path) +
                              " is compressed; packages hold stored entries only");
        // Must precede the extra field walk and the name comparison, which read up to dataAt.
        if (dataAt > cdOffset) return R::failure("entry " + shownPath(path) + " is truncated");
        if (hasZip64Field(bytes, local + LOCAL_HEADER_SIZE + localNameLength, localExtraLength))
            return R::failure("entry " + shownPath(path) +
                              " has a zip64 local header; zip64 is not supported");
        // Bytes compared as bytes: a path beyond ASCII (UTF-8) must match too.
        if (localNameLength != nameLength ||
            std::memcmp(path.data(), bytes.data() + local + LOCAL_HEADER_SIZE, nameLength) != 0)
            return R::failure("entry " + shownPath(path) + " has a local header that does not match");
        // Writers that leave zeros here and put the real values after the data are refused, except
        // for empty entries, whose CRC and sizes are zero anyway.
        if (read32(bytes, local + 14) != crc || read32(bytes, local + 18) != compressedSize ||
            read32(bytes, local + 22) != size)
            return R::failure("entry " + shownPath(path) +
                              " has a local header that does not match (its CRC-32 or sizes differ)");
        // The second test catches a sum that wraps where size_t is 32 bits wide.
        if (dataAt + size > cdOffset || dataAt + size < dataAt)
            return R::failure("entry " + shownPath(path) + " is truncated");
        const std::uint32_t actual = crc32(std::span<const std::uint8_t>(bytes.data() + dataAt, size));
        if (actual != crc)
            return R::failure("entry " + shownPath(path) + " fails its CRC-32 check (damaged)");
        // The path is moved last, after every message that shows it; `seen` holds its own copy.
        archive.entries_.push_back(Entry{std::move(path), crc, dataAt, size});
    }
    // Moved only after the last read from `bytes`. Entries hold offsets rather than pointers, so
    // they stay valid in the new owner.
    archive.bytes_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return archive;
}

// A linear search by exact bytes, so case matters. Directory entries were never kept and give
// null. The pointer leads into entries_ and lasts only as long as that list is left as it is.
const ZipArchive::Entry* ZipArchive::find(std::string_view path) const {
    for (const auto& e : entries_)
        if (e.path == path) return &e;
    return nullptr;
}

// Returns a view, not a copy, so the archive's bytes must outlive it. An empty span can mean an
// empty file, no bytes at all, or an entry out of range. Only the range is checked, so the entry
// has to come from this archive.
std::span<const std::uint8_t> ZipArchive::data(const Entry& entry) const {
    if (!bytes_ || entry.offset + entry.size > bytes_->size()) return {};
    return {bytes_->data() + entry.offset, entry.size};
}

// Copies the data, so the caller's buffer can go afterwards. A refused entry leaves the items as
// they were.
Status ZipWriter::add(std::string path, std::span<const std::uint8_t> data) {
    if (!isSafeEntryPath(path)) return Status::failure("unsafe entry path " + shownPath(path));
    if (contains(path)) return Status::failure("entry " + shownPath(path) + " added twice");
    // 0xFFFFFFFF itself is excluded because in a size field it means zip64, which fromMemory
    // refuses.
    if (data.size() >= 0xFFFFFFFFu) return Status::failure("entry " + shownPath(path) + " is too large");
    Item item{std::move(path), std::vector<std::uint8_t>(data.begin(), data.end()), crc32(data)};
    items_.push_back(std::move(item));
    return Status::success();
}

// Stores the text's bytes as they are, with no terminator or line-end conversion.
Status ZipWriter::add(std::string path, std::string_view text) {
    return add(std::move(path), std::span<const std::uint8_t>(
                                    reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool ZipWriter::contains(std::string_view path) const {
    return std::any_of(items_.begin(), items_.end(), [&](const Item& i) { return i.path == path; });
}

// Lays out local headers with their data, then the central directory, then the end record. One
// item "a.txt" of 3 bytes gives 30 + 5 + 3 = 38 bytes, a directory of 46 + 5 = 51 at offset 38,
// and 22 for the end: 111 in all. The items are left untouched, so more can be added and finish
// called again.
std::vector<std::uint8_t> ZipWriter::finish() const {
    std::vector<std::uint8_t> out;
    std::vector<std::uint32_t> offsets;
    for (const auto& item : items_) {
        // Taken before the header is written, because the central entry must point at the header's
        // signature, not at the data.
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        put32(out, LOCAL_SIGNATURE);
        put16(out, 10);     // version needed: 1.0 (stored)
        put16(out, 0x0800); // flags: names are UTF-8
        put16(out, 0);      // method: stored
        put16(out, DOS_TIME);
        put16(out, DOS_DATE);
        put32(out, item.crc);
        // Written twice, as compressed and uncompressed size, which are equal for stored data.
        put32(out, static_cast<std::uint32_t>(item.data.size()));
        put32(out, static_cast<std::uint32_t>(item.data.size()));
        put16(out, static_cast<std::uint32_t>(item.path.size()));
        put16(out, 0);
        out.insert(out.end(), item.path.begin(), item.path.end());
        out.insert(out.end(), item.data.begin(), item.data.end());
    }
    const auto cdOffset = static_cast<std::uint32_t>(out.size());
    // Follows the same order as the first loop, so offsets[i] belongs to items_[i]. CRC, sizes and
    // name repeat the local header's values, which fromMemory compares.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        put32(out, CENTRAL_SIGNATURE);
        put16(out, 20); // made by: version 2.0, MS-DOS attributes
        put16(out, 10);
        put16(out, 0x0800);
        put16(out, 0);
        put16(out, DOS_TIME);
        put16(out, DOS_DATE);
        put32(out, item.crc);
        put32(out, static_cast<std::uint32_t>(item.data.size()));
        put32(out, static_cast<std::uint32_t>(item.data.size()));
        put16(out, static_cast<std::uint32_t>(item.path.size()));
        put16(out, 0); // extra
        put16(out, 0); // comment
        put16(out, 0); // disk
        put16(out, 0); // internal attributes
        put32(out, 0); // external attributes
        put32(out, offsets[i]);
        out.insert(out.end(), item.path.begin(), item.path.end());
    }
    // Measured before the end record is appended, so it covers the central entries alone.
    const auto cdSize = static_cast<std::uint32_t>(out.size()) - cdOffset;
    put32(out, END_SIGNATURE);
    put16(out, 0);
    put16(out, 0);
    // Entries on this disk, then entries in total; fromMemory takes a difference as a split
    // archive.
    put16(out, static_cast<std::uint32_t>(items_.size()));
    put16(out, static_cast<std::uint32_t>(items_.size()));
    put32(out, cdSize);
    put32(out, cdOffset);
    // No comment, so the end record is exactly the last 22 bytes and the backward search finds it
    // at its first position.
    put16(out, 0);
    return out;
}

Status ZipWriter::writeFile(const std::string& path) const {
    const auto bytes = finish();
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // `ec` keeps this from throwing and is not examined: if the directory is still missing,
    // opening the file below fails and is reported.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // An existing file is emptied on opening, so its old content is gone even if the write then
    // fails.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Status::failure("cannot write " + shownPath(path));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return Status::failure("cannot write " + shownPath(path));
    return Status::success();
}

} // namespace platform::movie
