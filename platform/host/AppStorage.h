#pragma once
// Application storage: the program's own files (stored level packages, downloaded music), under
// one root folder inside the user data folder.
//
// Paths are relative, '/'-separated ("data/levels/01/01/level.qmm"). An absolute path, or one whose
// ".." parts leave the root, is refused: exists() is false, read() is empty, write() fails, each
// with a logged error. Nothing outside the root is ever touched.
//
// The loader reads these files asynchronously with URLs of the form "app-storage:<relative path>"
// (see UrlLoader); the direct calls below are synchronous and meant for small files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

class AppStorage {
public:
    static constexpr std::string_view kUrlScheme = "app-storage:";

    explicit AppStorage(std::filesystem::path root);

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }

    /// The file's place on disk, or nothing when the path is refused.
    [[nodiscard]] std::optional<std::filesystem::path> resolve(std::string_view relative) const;

    [[nodiscard]] bool exists(std::string_view relative) const;
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> read(std::string_view relative) const;
    /// Replaces the file atomically, creating its folders.
    bool write(std::string_view relative, std::span<const std::uint8_t> bytes);
    bool write(std::string_view relative, std::string_view text);
    bool remove(std::string_view relative);

    /// "app-storage:a/b" -> "a/b"; nothing for any other text.
    [[nodiscard]] static std::optional<std::string_view> pathOfUrl(std::string_view url);

private:
    std::filesystem::path root_;
};

} // namespace platform::host
