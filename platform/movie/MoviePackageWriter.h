#pragma once

#include "platform/movie/MovieObject.h"
#include "platform/movie/Result.h"
#include "platform/movie/ZipArchive.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::movie {

/// Builds a movie package (the content generator and tests use it).
///
///     MoviePackageWriter w;
///     w.addConstant("LevelData_MESA", "texture_background", "img/background.jpg", jpegBytes);
///     w.addConstant("LevelData_MESA", "json_gameObjects", "data/level_items.json", itemsText);
///     auto bytes = w.finish();   // checked by reading it back
///
/// Classes and constants keep the order in which they were first named.
class MoviePackageWriter {
public:
    /// Adds a file under `path` (refused when unsafe or already present).
    Status addFile(std::string path, std::span<const std::uint8_t> data);
    Status addFile(std::string path, std::string_view text);
    /// Names `path` as the file of `constant` in class `className` (made on first use). The file
    /// may be added before or after.
    void setConstant(const std::string& className, const std::string& constant, const std::string& path);
    /// `addFile` and `setConstant` in one call.
    Status addConstant(const std::string& className, const std::string& constant, std::string path,
                       std::span<const std::uint8_t> data);
    Status addConstant(const std::string& className, const std::string& constant, std::string path,
                       std::string_view text);
    /// Gives the class a timeline (the "timeline" object of FORMAT.md).
    void setTimeline(const std::string& className, Object timeline);
    /// Names the class a "show this movie" load displays.
    void setMain(const std::string& className) { main_ = className; }

    /// The manifest as it will be written.
    [[nodiscard]] Object manifest() const;
    /// The package bytes. The package is read back before it is handed out, so a writer never
    /// produces a package the reader refuses: the reader's message is the error.
    [[nodiscard]] Result<std::vector<std::uint8_t>> finish() const;
    /// `finish()` written to `path` (parent folders are created).
    Status writeFile(const std::string& path) const;

private:
    Object& classEntry(const std::string& className);

    struct File {
        std::string path;
        std::vector<std::uint8_t> data;
    };
    [[nodiscard]] bool hasFile(std::string_view path) const;

    std::vector<File> files_;
    Object classes_ = Object::object();
    std::string main_;
};

} // namespace platform::movie
