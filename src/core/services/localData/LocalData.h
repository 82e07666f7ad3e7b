#pragma once

#include "core/di/Service.h"

#include <memory>
#include <string>

namespace platform::host {
class StorageObject;
}

namespace game::core::services {

/// The game's few device-local settings (service "local_data", no constructor argument), kept in
/// the host's local storage object "settings":
///
/// | key                 | type    | meaning                                        | when absent |
/// |---------------------|---------|------------------------------------------------|-------------|
/// | "soundStatus"       | integer | 1 sound on, 0 sound off                        | 1           |
/// | "lastChapterPlayed" | text    | two-digit chapter of the level last finished   | "00"        |
///
/// The object is opened at construction (through `bootstrap::Runtime::current()`); each key it
/// holds replaces the default, and a value of the wrong type is logged and ignored. A setter keeps
/// the value and writes it to the object, which is saved at once, so the setting survives a
/// restart even when the program does not close normally. Without a runtime or storage the values
/// live in memory only (logged once).
class LocalData : public di::Service {
public:
    static constexpr char STORAGE_NAME[] = "settings";
    static constexpr char SOUND_STATUS_KEY[] = "soundStatus";
    static constexpr char LAST_CHAPTER_PLAYED_KEY[] = "lastChapterPlayed";

    LocalData();
    ~LocalData() override;

    [[nodiscard]] int getSoundStatus() const { return soundVolume_; }
    void setSoundStatus(int value);

    [[nodiscard]] const std::string& getLastChapterPlayed() const { return lastChapterPlayed_; }
    void setLastChapterPlayed(const std::string& value);

private:
    void save();

    std::shared_ptr<platform::host::StorageObject> storage_;
    int soundVolume_ = 1;
    std::string lastChapterPlayed_ = "00";
};

} // namespace game::core::services
