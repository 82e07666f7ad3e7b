#pragma once
// The program's stored files in the browser: a folder of Emscripten's in-memory file system
// mounted as IDBFS, kept in the page's IndexedDB (one database named after the folder).
//
// KeyValueStore and AppStorage work on plain files, synchronously. In the browser those files
// live in memory; this class bridges them to IndexedDB, which only answers asynchronously:
//   - load() mounts the folder and fills it from IndexedDB; its callback runs later, from the
//     browser's event loop. Nothing should read the folder before it (the host's prepare() waits).
//   - sync() writes the folder back (only what changed); syncIfChanged() does so only when the
//     folder's listing (paths, sizes, modification times) differs from the one last written, so
//     callers may ask often. One write runs at a time; asking during one queues another after it.
// A failing IndexedDB (private browsing, storage switched off, a blocked database) is logged once
// as a warning and the folder goes on working in memory only for the rest of the page's life.
//
// Several objects may name the same folder (a second host in one page): they share the mount,
// and only the first fills it (the memory then holds the newest files). Destroying an object
// drops its pending callbacks and writes the folder if it changed; the mount stays.

#include <filesystem>
#include <functional>
#include <string>

namespace platform::backends::web {

class IdbfsStorage {
public:
    explicit IdbfsStorage(std::filesystem::path folder);
    ~IdbfsStorage();
    IdbfsStorage(const IdbfsStorage&) = delete;
    IdbfsStorage& operator=(const IdbfsStorage&) = delete;

    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

    /// Mounts the folder and fills it from IndexedDB; done(true) once the stored files are there,
    /// done(false) when IndexedDB cannot be used (memory only). Called from the event loop later.
    void load(std::function<void(bool persistent)> done);
    /// Writes the folder to IndexedDB; done(ok) (from the event loop) once written, false when
    /// storage is memory-only or the write failed.
    void sync(std::function<void(bool ok)> done = {});
    /// Starts a sync when the folder changed since the last one written. True when it started one.
    bool syncIfChanged();

    /// False once IndexedDB failed (or before load() finished).
    [[nodiscard]] bool persistent() const;
    [[nodiscard]] bool loaded() const { return loaded_; }

    /// Unmounts the folder, dropping its files from memory (IndexedDB keeps what was written).
    /// For tests that mount again to see what a later page would read.
    void unmount();
    /// Deletes the folder's IndexedDB database (test clean-up); done(ok) from the event loop.
    static void deleteDatabase(const std::filesystem::path& folder, std::function<void(bool ok)> done = {});

private:
    std::filesystem::path folder_;
    int owner_;
    bool loaded_ = false;
};

} // namespace platform::backends::web
