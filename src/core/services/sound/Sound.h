#pragma once

#include "core/di/Service.h"
#include "core/services/localData/LocalData.h"

#include <memory>
#include <utility>

namespace game::core::services {

/// Plays music and effects and keeps the sound setting.
///
/// So far only its construction by the container exists (service id "sound"). It receives `LocalData`.
/// Its operations come with the service's own implementation.
class Sound : public di::Service {
public:
    explicit Sound(std::shared_ptr<LocalData> localData) : localData_(std::move(localData)) {}

    [[nodiscard]] const std::shared_ptr<LocalData>& getLocalData() const { return localData_; }

private:
    std::shared_ptr<LocalData> localData_;
};

} // namespace game::core::services
