/*
 * Keeps service instances by id in a map, and parameters in one JSON object held through a shared
 * pointer. The constructor and setParameters adopt the caller's table without copying it, so later
 * writes through setParameter reach everyone who holds that table. setService refuses an id that
 * is already present, while parameters may be overwritten freely.
 */
#include "core/di/ServiceContainer.h"

#include "core/di/ServiceContainerError.h"

#include <utility>

namespace game::core::di {

ServiceContainer::ServiceContainer(ParameterTable params) : parameters_(std::move(params)) {}

bool ServiceContainer::hasService(const std::string& id) const {
    return hasStoredService(id);
}

std::shared_ptr<Service> ServiceContainer::getService(const std::string& id) {
    return storedService(id);
}

void ServiceContainer::setService(const std::string& id, std::shared_ptr<Service> instance) {
    // hasService is virtual: in a derived class that counts definitions too, an id that is only
    // defined is already refused here.
    if (hasService(id))
        throw ServiceContainerError(ServiceContainerError::SERVICE_EXISTENT_ID,
                                    ServiceContainerError::SERVICE_EXISTENT, id);
    storeService(id, std::move(instance));
}

std::shared_ptr<Service> ServiceContainer::storedService(const std::string& id) const {
    auto it = services_.find(id);
    return it == services_.end() ? nullptr : it->second;
}

void ServiceContainer::storeService(const std::string& id, std::shared_ptr<Service> instance) {
    services_[id] = std::move(instance);
}

bool ServiceContainer::hasParameter(const std::string& name) const {
    // A parameter stored as null counts as absent, so getParameter throws for it as for an unknown
    // name.
    if (!parameters_ || !parameters_->is_object()) return false;
    auto it = parameters_->find(name);
    return it != parameters_->end() && !it->is_null();
}

void ServiceContainer::setParameter(const std::string& name, platform::Object value) {
    if (!parameters_) parameters_ = std::make_shared<platform::Object>(platform::Object::object());
    if (!parameters_->is_object()) *parameters_ = platform::Object::object();
    (*parameters_)[name] = std::move(value);
}

const platform::Object& ServiceContainer::getParameter(const std::string& name) const {
    if (!hasParameter(name))
        throw ServiceContainerError(ServiceContainerError::PARAMETER_NOT_FOUND_ID,
                                    ServiceContainerError::PARAMETER_NOT_FOUND, name);
    return parameters_->at(name);
}

void ServiceContainer::setParameters(ParameterTable table) {
    parameters_ = std::move(table);
}

void ServiceContainer::addParameters(ParameterTable table) {
    if (!table) return;
    if (!parameters_) {
        parameters_ = std::move(table);
        return;
    }
    // Merging a table into itself would write to the object being iterated. Otherwise incoming
    // values overwrite those of the same name.
    if (table == parameters_ || !table->is_object()) return;
    for (const auto& [name, value] : table->items())
        setParameter(name, value);
}

} // namespace game::core::di
