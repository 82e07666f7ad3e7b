#pragma once

#include "core/di/Service.h"
#include "core/di/ServiceContainerError.h"
#include "platform/host/Object.h"

#include <memory>
#include <optional>
#include <string>

namespace game::core::di {

/// A constructor argument once resolved: a service instance (for a "service" argument) or the
/// literal value of the document (any other type).
class ArgumentValue {
public:
    ArgumentValue() = default;
    explicit ArgumentValue(std::shared_ptr<Service> service) : service_(std::move(service)) {}
    explicit ArgumentValue(platform::Object literal) : literal_(std::move(literal)) {}

    [[nodiscard]] bool isService() const { return service_ != nullptr; }
    [[nodiscard]] const std::shared_ptr<Service>& service() const { return service_; }
    /// The literal value; null for a service argument.
    [[nodiscard]] const platform::Object& literal() const { return literal_; }

    /// The service as a T. Throws ServiceArgumentMismatchError when this is no service or a
    /// service of another class: the document gave a constructor the wrong argument.
    template <class T> [[nodiscard]] std::shared_ptr<T> serviceAs() const {
        auto typed = std::dynamic_pointer_cast<T>(service_);
        if (!typed)
            throw ServiceArgumentMismatchError("a constructor argument is not the service its class expects");
        return typed;
    }

private:
    std::shared_ptr<Service> service_;
    platform::Object literal_;
};

/// One argument record of the services document: {"type", "value"}. Type "service" means that
/// `value` names another service's id; any other non-null type means that `value` itself is
/// passed to the constructor. `processedValue` is filled while the container resolves the
/// arguments of the service that owns the record.
struct ServiceArgument {
    platform::Object type;
    platform::Object value;
    std::optional<ArgumentValue> processedValue;

    /// True for a "service" argument whose value is a text (an id).
    [[nodiscard]] bool isServiceReference() const;
    /// The id a "service" argument names ("" for any other record).
    [[nodiscard]] std::string serviceId() const;
};

} // namespace game::core::di
