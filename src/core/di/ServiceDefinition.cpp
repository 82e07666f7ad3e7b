/*
 * Holds one service's definition and checks its argument records as they come in. The setters
 * return the object so that the builder can chain them; setArguments is the one that can refuse
 * its input. The builder later reads the records, asks each whether it refers to a service, and
 * hands the list back with resolved values.
 */
#include "core/di/ServiceDefinition.h"

#include "core/di/ServiceContainerError.h"

#include <utility>

namespace game::core::di {

bool ServiceArgument::isServiceReference() const {
    return type.is_string() && type.get_ref<const std::string&>() == ServiceDefinition::SERVICE_TYPE;
}

std::string ServiceArgument::serviceId() const {
    if (!isServiceReference()) return {};
    // A service argument whose value is not a text names no id; "" is never a defined id.
    return value.is_string() ? value.get<std::string>() : std::string();
}

ServiceDefinition& ServiceDefinition::setId(std::string id) {
    id_ = std::move(id);
    return *this;
}

ServiceDefinition& ServiceDefinition::setArguments(const platform::Object& list) {
    if (list.is_null()) {
        arguments_.clear();
        return *this;
    }
    if (!list.is_array())
        throw ServiceContainerError(ServiceContainerError::SERVICE_ARGS_UNTYPED_ID,
                                    ServiceContainerError::SERVICE_ARGS_UNTYPED, id_);

    // Collected apart and moved in at the end, so a bad record leaves the previous list unchanged.
    std::vector<ServiceArgument> checked;
    checked.reserve(list.size());
    for (const auto& record : list) {
        // The type must be present and not null, the value only present: type "int" with value
        // null passes, a null type with value 1 is refused.
        const bool valid = record.is_object() && record.contains(SERVICE_TYPE_KEY) &&
                           !record[SERVICE_TYPE_KEY].is_null() && record.contains(SERVICE_VALUE_KEY);
        if (!valid)
            throw ServiceContainerError(ServiceContainerError::SERVICE_ARGS_UNTYPED_ID,
                                        ServiceContainerError::SERVICE_ARGS_UNTYPED, id_);
        checked.push_back(ServiceArgument{record[SERVICE_TYPE_KEY], record[SERVICE_VALUE_KEY], std::nullopt});
    }
    arguments_ = std::move(checked);
    return *this;
}

// Makes no checks of its own: resolveArguments passes back records that setArguments has already
// accepted, now with processedValue filled.
ServiceDefinition& ServiceDefinition::replaceArguments(std::vector<ServiceArgument> list) {
    arguments_ = std::move(list);
    return *this;
}

ServiceDefinition& ServiceDefinition::setAutoload(bool autoload) {
    autoload_ = autoload;
    return *this;
}

ServiceDefinition& ServiceDefinition::setClassName(std::string className) {
    className_ = std::move(className);
    return *this;
}

ServiceDefinition& ServiceDefinition::setUnique(bool unique) {
    unique_ = unique;
    return *this;
}

ServiceDefinition& ServiceDefinition::setLoaded(bool loaded) {
    loaded_ = loaded;
    return *this;
}

} // namespace game::core::di
