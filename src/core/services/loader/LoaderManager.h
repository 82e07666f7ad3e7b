#pragma once

#include "core/di/Service.h"

#include <memory>

namespace game::core::services {

/// Loads and caches pictures, documents, sounds and movie classes.
///
/// So far only its construction by the container exists (service id "loader"). It takes no constructor
/// argument. Its operations come with the service's own implementation.
class LoaderManager : public di::Service {
public:
    LoaderManager() = default;
};

} // namespace game::core::services
