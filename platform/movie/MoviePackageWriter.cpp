/*
 * Collects files and a JSON tree of classes, and joins them into a zip archive on request. Adding
 * a file checks only its path; constant names, files that were never added, atlas partners and
 * timelines are judged when finish() loads the result through MoviePackage. Calls may therefore
 * come in any order, but such mistakes show up only at the end. Finishing changes nothing in the
 * writer, so more can be added and finished again.
 */
#include "platform/movie/MoviePackageWriter.h"

#include "platform/movie/MoviePackage.h"

#include <filesystem>
#include <fstream>

namespace platform::movie {

Status MoviePackageWriter::addFile(std::string path, std::span<const std::uint8_t> data) {
    if (!isSafeEntryPath(path)) return Status::failure("unsafe file path '" + path + "'");
    // finish() adds its own entry of this name, and a second one would clash with it.
    if (path == MoviePackage::MANIFEST) return Status::failure("movie.json is written by the writer itself");
    if (hasFile(path)) return Status::failure("file '" + path + "' added twice");
    files_.push_back({std::move(path), std::vector<std::uint8_t>(data.begin(), data.end())});
    return Status::success();
}

Status MoviePackageWriter::addFile(std::string path, std::string_view text) {
    return addFile(std::move(path), std::span<const std::uint8_t>(
                                        reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool MoviePackageWriter::hasFile(std::string_view path) const {
    for (const auto& f : files_)
        if (f.path == path) return true;
    return false;
}

// Indexing with a new name inserts null, which becomes an empty object here; an existing entry is
// kept. Use the reference at once, since adding another class can move the entries.
Object& MoviePackageWriter::classEntry(const std::string& className) {
    auto& entry = classes_[className];
    if (!entry.is_object()) entry = Object::object();
    return entry;
}

void MoviePackageWriter::setConstant(const std::string& className, const std::string& constant,
                                     const std::string& path) {
    // The "constants" object is made on first use in the same way. Naming a constant again
    // replaces its path.
    classEntry(className)["constants"][constant] = path;
}

Status MoviePackageWriter::addConstant(const std::string& className, const std::string& constant,
                                       std::string path, std::span<const std::uint8_t> data) {
    // A file shared by several constants (or classes) is stored once.
    if (!hasFile(path)) {
        // If the path is already stored, its bytes stay and data is not used. A refused file
        // returns here, before any constant points to it.
        if (auto s = addFile(path, data); !s) return s;
    }
    setConstant(className, constant, path);
    return Status::success();
}

Status MoviePackageWriter::addConstant(const std::string& className, const std::string& constant,
                                       std::string path, std::string_view text) {
    return addConstant(
        className, constant, std::move(path),
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void MoviePackageWriter::setTimeline(const std::string& className, Object timeline) {
    classEntry(className)["timeline"] = std::move(timeline);
}

Object MoviePackageWriter::manifest() const {
    Object m = Object::object();
    m["format"] = MoviePackage::FORMAT;
    m["version"] = MoviePackage::VERSION;
    // Left out when unset, because the reader refuses an empty name.
    if (!main_.empty()) m["main"] = main_;
    m["classes"] = classes_;
    return m;
}

Result<std::vector<std::uint8_t>> MoviePackageWriter::finish() const {
    using R = Result<std::vector<std::uint8_t>>;
    ZipWriter zip;
    // movie.json first, so that the start of the file tells what it is.
    if (auto s = zip.add(MoviePackage::MANIFEST, manifest().dump(1)); !s) return R::failure(s.error());
    for (const auto& f : files_)
        if (auto s = zip.add(f.path, f.data); !s) return R::failure(s.error());
    auto bytes = zip.finish();
    // Reads back under the default limits, so a writer with 257 classes fails here. The span
    // overload copies, which leaves bytes intact to be returned.
    auto check = MoviePackage::loadFromMemory(std::span<const std::uint8_t>(bytes));
    if (!check) return R::failure("the written package does not read back: " + check.error());
    return bytes;
}

Status MoviePackageWriter::writeFile(const std::string& path) const {
    // Finishing comes before the file is opened, so a refused package does not truncate an
    // existing file.
    auto bytes = finish();
    if (!bytes) return Status::failure(bytes.error());
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent to create. A failure here does not throw; if the folder is
    // still missing, opening the file fails and is reported below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    if (!out) return Status::failure("cannot write '" + path + "'");
    return Status::success();
}

} // namespace platform::movie
