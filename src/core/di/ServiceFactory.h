#pragma once

#include "core/di/ServiceArgument.h"
#include "core/di/ServiceContainerError.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game::core::di {

/// Makes one service from its resolved constructor arguments, in the document's order.
using ServiceFactory = std::function<std::shared_ptr<Service>(const std::vector<ArgumentValue>&)>;

/// The classes the container may create, by full dotted class name.
using ServiceClassRegistry = std::map<std::string, ServiceFactory>;

/// A factory for `T`, whose constructor takes the services `Deps...` in this order (each as a
/// `std::shared_ptr<Dep>`). A call with another number of arguments, or with a service of
/// another class at some position, throws ServiceArgumentMismatchError.
///
///     registry["com.Orvanta.core.services.popup.Popup"] = factoryOf<Popup, Display>();
template <class T, class... Deps> ServiceFactory factoryOf() {
    return [](const std::vector<ArgumentValue>& args) -> std::shared_ptr<Service> {
        if (args.size() != sizeof...(Deps))
            throw ServiceArgumentMismatchError("a service class was given " + std::to_string(args.size()) +
                                               " constructor arguments instead of " +
                                               std::to_string(sizeof...(Deps)));
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return std::make_shared<T>(args[I].template serviceAs<Deps>()...);
        }
        (std::index_sequence_for<Deps...>{});
    };
}

} // namespace game::core::di
