#pragma once
// Local key-value storage: named storage objects, each kept as one JSON file in the user data
// folder ("<folder>/<name>.json").
//
//     auto settings = host.storage().object("settings");
//     settings->set("soundStatus", 1);
//     settings->flush();                     // or wait for flushAll() at close
//
// Contract:
// - object(name) returns the same StorageObject for the same name while the store lives. Its
//   data is read once, on first use. A missing file gives an empty object.
// - A file that is not a JSON object (corrupt, truncated, hand-edited) is reported once as an
//   error and the object starts afresh, empty; the next flush replaces the file. Never a crash.
// - flush() writes atomically (temporary file + rename): a crash during a write leaves the
//   previous file whole. Changes are kept in memory until flushed; flushAll() writes every object
//   with unsaved changes (the host calls it when the application closes or is deactivated).
// - Names are [A-Za-z0-9_.-], 1..64 characters, not starting with '.'; another name is refused
//   (null and a logged error).
// - Frame thread only.

#include "platform/host/Object.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace platform::host {

class StorageObject {
public:
    StorageObject(std::string name, std::filesystem::path file);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

    /// The whole record (always a JSON object). Writing through data() marks it changed.
    [[nodiscard]] const Object& data() const { return data_; }
    [[nodiscard]] Object& data() {
        dirty_ = true;
        return data_;
    }

    [[nodiscard]] bool contains(const std::string& key) const { return data_.contains(key); }
    /// The value of `key`, or null when absent.
    [[nodiscard]] Object get(const std::string& key) const;
    void set(const std::string& key, Object value);
    void remove(const std::string& key);
    /// Empties the record (the file is replaced at the next flush).
    void clear();

    /// Writes the record now. Returns false when the write failed (the data stays in memory and
    /// is tried again at the next flush).
    bool flush();
    [[nodiscard]] bool hasUnsavedChanges() const { return dirty_; }

private:
    std::string name_;
    std::filesystem::path file_;
    Object data_ = Object::object();
    bool dirty_ = false;
};

class KeyValueStore {
public:
    /// `folder` is the user data folder (created when the first object is flushed).
    explicit KeyValueStore(std::filesystem::path folder);
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

    /// The storage object of that name, loaded on first use; null for an invalid name.
    [[nodiscard]] std::shared_ptr<StorageObject> object(const std::string& name);

    /// Flushes every object with unsaved changes. Returns false when any write failed.
    bool flushAll();

    [[nodiscard]] static bool isValidName(const std::string& name);

private:
    std::filesystem::path folder_;
    std::map<std::string, std::shared_ptr<StorageObject>> objects_;
};

} // namespace platform::host
