#pragma once

#include "core/di/Service.h"

#include <memory>

namespace game::core::services {

/// Keeps small local settings objects in the device storage.
///
/// So far only its construction by the container exists (service id "localData"). It takes no constructor
/// argument. Its operations come with the service's own implementation.
class LocalData : public di::Service {
public:
    LocalData() = default;
};

} // namespace game::core::services
