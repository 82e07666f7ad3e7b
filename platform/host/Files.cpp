/*
 * Reads whole files into memory, replaces files through a temporary one, and keeps relative paths
 * under a root by their words alone. Failures come back as an empty optional or false, and only
 * the writing side logs them. The text versions wrap the byte versions, so both share one read
 * path and one write path. The only shared state is an atomic counter that keeps temporary names
 * apart.
 */
#include "platform/host/Files.h"

#include "platform/host/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace platform::host::files {

namespace fs = std::filesystem;

std::optional<std::vector<std::uint8_t>> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::error_code ec;
    // On POSIX systems a directory can open as a stream, so the open test alone does not rule one
    // out. The error-code overload avoids an exception.
    if (fs::is_directory(path, ec)) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // An empty file skips the read and gives an empty vector, which callers can tell from the
    // missing-file result.
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0, std::ios::beg);
        in.read(reinterpret_cast<char*>(bytes.data()), size);
        if (!in) return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> readText(const fs::path& path) {
    auto bytes = readBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

namespace {
std::atomic<unsigned> tempCounter{0};

// One write may take only part of the data, so the loop advances by what was accepted. An
// interrupted call is retried with nothing consumed.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

bool writeAtomically(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            QM_LOG_ERROR("files",
                         "cannot create folder " << path.parent_path().string() << ": " << ec.message());
            return false;
        }
    }
    // Staying in the target's folder keeps the rename within one file system. The process id
    // separates programs and the counter separates calls: process 42 writing "a.json" first uses
    // "a.json.tmp-42-0".
    const fs::path temp =
        path.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        QM_LOG_ERROR("files", "cannot write " << temp.string() << ": " << std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    // The call stands before `&& ok` so that it runs even after a failed write; the same order
    // below means the descriptor is closed on both outcomes.
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        fs::rename(temp, path, ec);
        if (ec) {
            QM_LOG_ERROR("files", "cannot replace " << path.string() << ": " << ec.message());
            ok = false;
        }
    } else {
        QM_LOG_ERROR("files", "writing " << path.string() << " failed: " << std::strerror(errno));
    }
    if (!ok) fs::remove(temp, ec);
    return ok;
}

bool writeAtomically(const fs::path& path, std::string_view text) {
    return writeAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<fs::path> confine(const fs::path& root, std::string_view relative) {
    if (relative.empty()) return std::nullopt;
    if (relative.find('\0') != std::string_view::npos) return std::nullopt;
    const fs::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    fs::path out;
    // Counts the words kept so far, so ".." can only undo one of them. "a/../b" goes 1, 0, 1 and
    // gives root/b; "a/../../b" meets the second ".." at 0 and is refused.
    int depth = 0;
    for (const auto& part : rel) {
        const std::string word = part.string();
        if (word.empty() || word == ".") continue;
        if (word == "..") {
            if (depth == 0) return std::nullopt;
            out = out.parent_path();
            --depth;
            continue;
        }
        out /= part;
        ++depth;
    }
    if (depth == 0) return std::nullopt; // the root itself is not a file
    return root / out;
}

} // namespace platform::host::files
