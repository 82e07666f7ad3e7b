/*
 * Keeps a few settings in memory and mirrors them to the host's storage object. The constructor
 * reads the stored values over the defaults; after that the getters answer from memory, and each
 * setter updates memory, then storage, then flushes.
 */
#include "core/services/localData/LocalData.h"

#include "core/bootstrap/Runtime.h"
#include "platform/host/Host.h"
#include "platform/host/KeyValueStore.h"
#include "platform/host/Log.h"

namespace game::core::services {

namespace {
constexpr char TAG[] = "localData";
}

LocalData::LocalData() {
    auto* runtime = bootstrap::Runtime::current();
    if (runtime) storage_ = runtime->host().storage().object(STORAGE_NAME);
    if (!storage_) {
        platform::host::log::error(TAG, "no local storage: the settings last only for this run");
        return;
    }
    // A null leaves the default of 1 without a word; a value such as "on" or 0.5 leaves it too,
    // but with a warning.
    const auto sound = storage_->get(SOUND_STATUS_KEY);
    if (sound.is_number_integer() || sound.is_number_unsigned())
        soundVolume_ = sound.get<int>();
    else if (!sound.is_null())
        platform::host::log::warn(TAG, std::string("stored \"") + SOUND_STATUS_KEY +
                                           "\" is not an integer; ignored");
    const auto chapter = storage_->get(LAST_CHAPTER_PLAYED_KEY);
    if (chapter.is_string())
        lastChapterPlayed_ = chapter.get<std::string>();
    else if (!chapter.is_null())
        platform::host::log::warn(TAG, std::string("stored \"") + LAST_CHAPTER_PLAYED_KEY +
                                           "\" is not a text; ignored");
}

LocalData::~LocalData() = default;

void LocalData::setSoundStatus(int value) {
    // Memory comes first, so the new value holds for this run even without storage.
    soundVolume_ = value;
    if (!storage_) return;
    storage_->set(SOUND_STATUS_KEY, value);
    save();
}

void LocalData::setLastChapterPlayed(const std::string& value) {
    lastChapterPlayed_ = value;
    if (!storage_) return;
    storage_->set(LAST_CHAPTER_PLAYED_KEY, value);
    save();
}

// Uses `storage_` unchecked: both setters return early when it is null, and a new caller has to do
// the same.
void LocalData::save() {
    // A failed write stays in memory and is tried again at the next flush (the host flushes
    // every object when the application closes or goes to the background).
    if (!storage_->flush())
        platform::host::log::warn(TAG, "the settings could not be saved now; kept for the next try");
}

} // namespace game::core::services
