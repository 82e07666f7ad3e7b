#pragma once

#include "core/di/Service.h"

#include <memory>

namespace game::core::services {

/// Resolves assets by id from registered atlases, movies and files.
///
/// So far only its construction by the container exists (service id "assets"). It takes no constructor
/// argument. Its operations come with the service's own implementation.
class AssetsManager : public di::Service {
public:
    AssetsManager() = default;
};

} // namespace game::core::services
