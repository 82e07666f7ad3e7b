/*
 * Maps relative paths to files under one root folder and reads, writes or deletes them there.
 * Every file operation goes through resolve first, so a refused path ends as false or nothing
 * before the disk is touched.
 */
#include "platform/host/AppStorage.h"

#include "platform/host/Files.h"
#include "platform/host/Log.h"

namespace platform::host {

namespace fs = std::filesystem;

AppStorage::AppStorage(fs::path root) : root_(std::move(root)) {}

std::optional<fs::path> AppStorage::resolve(std::string_view relative) const {
    auto path = files::confine(root_, relative);
    if (!path)
        QM_LOG_ERROR("app-storage",
                     "refused path '" << relative << "' (absolute or outside the storage folder)");
    return path;
}

bool AppStorage::exists(std::string_view relative) const {
    auto path = resolve(relative);
    std::error_code ec;
    // The error_code overload turns a file system failure into false instead of an exception.
    return path && fs::is_regular_file(*path, ec);
}

std::optional<std::vector<std::uint8_t>> AppStorage::read(std::string_view relative) const {
    auto path = resolve(relative);
    if (!path) return std::nullopt;
    return files::readBytes(*path);
}

bool AppStorage::write(std::string_view relative, std::span<const std::uint8_t> bytes) {
    auto path = resolve(relative);
    return path && files::writeAtomically(*path, bytes);
}

bool AppStorage::write(std::string_view relative, std::string_view text) {
    return write(relative, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool AppStorage::remove(std::string_view relative) {
    auto path = resolve(relative);
    std::error_code ec;
    // False also when there was nothing to delete.
    return path && fs::remove(*path, ec);
}

std::optional<std::string_view> AppStorage::pathOfUrl(std::string_view url) {
    // The result is a view into the caller's text, valid only as long as that text, and is not yet
    // checked against the root.
    if (!url.starts_with(kUrlScheme)) return std::nullopt;
    url.remove_prefix(kUrlScheme.size());
    return url;
}

} // namespace platform::host
