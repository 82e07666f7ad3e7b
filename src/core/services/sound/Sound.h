#pragma once

#include "core/di/Service.h"
#include "core/services/localData/LocalData.h"

#include <memory>
#include <utility>

namespace game::core::services {

/// Plays music and effects and keeps the sound setting (service "sound").
///
/// Still minimal: only the toggle that start-up wires to "Toggle Music on", which by design does
/// nothing (the setting changes only through `setVolume`, which comes with the service). It
/// receives `LocalData`.
class Sound : public di::Service {
public:
    explicit Sound(std::shared_ptr<LocalData> localData) : localData_(std::move(localData)) {}

    [[nodiscard]] const std::shared_ptr<LocalData>& getLocalData() const { return localData_; }

    /// Takes no action: the sound buttons change no sound setting.
    virtual void toogleVolume() {}

private:
    std::shared_ptr<LocalData> localData_;
};

} // namespace game::core::services
