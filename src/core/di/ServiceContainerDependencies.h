#pragma once

#include "core/di/ServiceFactory.h"

namespace game::core::di {

/// Every class that the container may create by name: the sixteen service classes of the
/// services document, keyed by their full dotted class names. A class that is not listed here
/// cannot be created by name.
class ServiceContainerDependencies {
public:
    ServiceContainerDependencies() = delete;

    /// The class registry, built once.
    [[nodiscard]] static const ServiceClassRegistry& classes();
};

} // namespace game::core::di
