#pragma once

#include "core/di/Service.h"

#include <memory>

namespace game::core::services {

/// Owns the root of the display list and fits the 1500 x 844 design stage to the screen.
///
/// So far only its construction by the container exists (service id "display"). It takes no constructor
/// argument. Its operations come with the service's own implementation.
class Display : public di::Service {
public:
    Display() = default;
};

} // namespace game::core::services
