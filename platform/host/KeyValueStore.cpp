/*
 * Loads each named record from its JSON file into memory, lets callers change it there and writes
 * it back whole. KeyValueStore checks the name, then hands out one shared StorageObject per name,
 * whose constructor does the reading. Edits stay in data_ and raise dirty_; flushAll() goes by
 * that flag to pick the objects to write, and flush() lowers it only once the write has succeeded.
 */
#include "platform/host/KeyValueStore.h"

#include "platform/host/Files.h"
#include "platform/host/Log.h"

namespace platform::host {

namespace fs = std::filesystem;

// Each early return leaves data_ as the empty object from its initialiser and dirty_ false, so
// flushAll() leaves a rejected file on disk until the record is changed.
StorageObject::StorageObject(std::string name, fs::path file)
    : name_(std::move(name)), file_(std::move(file)) {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return;
    auto text = files::readText(file_);
    if (!text) {
        QM_LOG_ERROR("storage", "cannot read storage object '" << name_ << "'; starting afresh");
        return;
    }
    if (jsonNestsDeeperThan(*text)) {
        QM_LOG_ERROR("storage", "storage object '" << name_ << "' is nested deeper than " << MAX_JSON_DEPTH
                                                   << " levels; starting afresh");
        return;
    }
    Object parsed = Object::parse(*text, nullptr, /*allow_exceptions*/ false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        QM_LOG_ERROR("storage", "storage object '" << name_ << "' is corrupt (" << text->size()
                                                   << " bytes, not a JSON object); starting afresh");
        return;
    }
    data_ = std::move(parsed);
}

Object StorageObject::get(const std::string& key) const {
    auto it = data_.find(key);
    return it == data_.end() ? Object() : *it;
}

void StorageObject::set(const std::string& key, Object value) {
    data_[key] = std::move(value);
    dirty_ = true;
}

void StorageObject::remove(const std::string& key) {
    if (data_.erase(key) > 0) dirty_ = true;
}

void StorageObject::clear() {
    data_ = Object::object();
    dirty_ = true;
}

bool StorageObject::flush() {
    if (!data_.is_object()) data_ = Object::object(); // someone assigned a non-object through data()
    // Invalid UTF-8 in a text is replaced rather than throwing: storage must never crash the game.
    const std::string text = data_.dump(1, '\t', false, Object::error_handler_t::replace);
    if (!files::writeAtomically(file_, text)) return false;
    dirty_ = false;
    return true;
}

KeyValueStore::KeyValueStore(fs::path folder) : folder_(std::move(folder)) {}

bool KeyValueStore::isValidName(const std::string& name) {
    // A leading dot fails here and a path separator fails in the loop, so "../x" is refused and
    // the file stays directly inside folder_.
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::shared_ptr<StorageObject> KeyValueStore::object(const std::string& name) {
    if (!isValidName(name)) {
        QM_LOG_ERROR("storage", "invalid storage object name '" << name << "'");
        return nullptr;
    }
    auto it = objects_.find(name);
    if (it != objects_.end()) return it->second;
    auto obj = std::make_shared<StorageObject>(name, folder_ / (name + ".json"));
    // The map's own reference keeps unsaved changes alive after callers drop theirs.
    objects_.emplace(name, obj);
    return obj;
}

bool KeyValueStore::flushAll() {
    bool ok = true;
    // flush() stands before "&& ok", so one failed write does not keep the remaining objects from
    // being written.
    for (auto& [name, obj] : objects_)
        if (obj->hasUnsavedChanges()) ok = obj->flush() && ok;
    return ok;
}

} // namespace platform::host
