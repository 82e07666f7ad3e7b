#pragma once

#include "core/di/ServiceContainer.h"
#include "core/di/ServiceDefinition.h"
#include "core/di/ServiceFactory.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace game::core::settings {
class Settings;
}

namespace game::core::di {

/// The container the program uses: it reads the built-in services and parameters documents,
/// turns every services entry into a `ServiceDefinition`, refuses circular definitions and
/// creates each service once, by class name, with its argument services made first.
///
/// Start-up builds it once and calls `init()`; after that every service of the document exists
/// and `get` only hands out stored instances. Before `init` no definition exists and `get`
/// returns null for every id. Every refusal is a thrown `ServiceContainerError`; none is caught
/// here, and what was built before a failure stays in place.
///
///     auto sc = std::make_shared<ServiceContainerBuilder>();
///     sc->init();
///     auto bus = sc->getAs<EventManager>("event_manager");
class ServiceContainerBuilder : public ServiceContainer {
public:
    /// The most constructor arguments a service may have; more fail with SC-04 at creation.
    static constexpr std::size_t MAX_CONSTRUCTOR_ARGUMENTS = 5;

    /// As `ServiceContainer`; then parses both built-in documents. A built-in document that is
    /// not valid JSON is logged and read as empty.
    explicit ServiceContainerBuilder(ParameterTable params = nullptr);

    /// Replaces the parsed services document (a list of entries); only before `init`.
    void setServicesData(platform::Object data);
    /// Replaces the parsed parameters document (an object); only before `init`.
    void setParametersData(platform::Object data);
    /// Replaces the classes that may be created by name (by default
    /// `ServiceContainerDependencies::classes()`); only before `init`.
    void setClasses(ServiceClassRegistry classes);
    /// The settings that give the "username" and "password" parameters (keys
    /// "container.username" and "container.password"); by default `Settings::current()`. Only
    /// before `init`.
    void setSettings(std::shared_ptr<const core::settings::Settings> settings);

    [[nodiscard]] const platform::Object& getServicesData() const { return servicesData_; }
    [[nodiscard]] const platform::Object& getParametersData() const { return parametersData_; }

    /// Builds everything, in this order: parameters, definitions (SC-05, SC-03), the cycle check
    /// before anything is created (SC-06, SC-07), then every autoload service in document order.
    /// Returns true; sets `isInitialized()` once all four steps have run.
    bool init();
    [[nodiscard]] bool isInitialized() const { return initialized_; }

    /// Enters `definition` under its id; a later definition with the same id replaces the earlier
    /// one. Throws SC-03 when the id is empty. (The operation the container's contract calls
    /// `register`, a reserved word in C++.)
    bool registerDefinition(ServiceDefinition definition);

    /// A definition or an instance exists under `id`.
    [[nodiscard]] bool hasService(const std::string& id) const override;
    /// The instance for `id`, created on first request with its argument services made first;
    /// null when `id` has neither a definition nor an instance. Throws SC-07 for an argument that
    /// names an unknown id, SC-04 for more than five arguments, SC-06 when creating it needs
    /// itself, and ServiceClassNotFoundError for a class name no factory answers to (nothing is
    /// stored then, and the definition stays not loaded).
    std::shared_ptr<Service> get(const std::string& id);
    /// `get(id)` as a T; null when there is none or it is of another class.
    template <class T> std::shared_ptr<T> getAs(const std::string& id) {
        return std::dynamic_pointer_cast<T>(get(id));
    }
    /// The same as `get(id)`.
    [[nodiscard]] std::shared_ptr<Service> getService(const std::string& id) override { return get(id); }
    /// A definition exists under `id` and its instance has been created.
    [[nodiscard]] bool isActive(const std::string& id) const;

    /// The definition under `id`, or null.
    [[nodiscard]] const ServiceDefinition* getDefinition(const std::string& id) const;
    /// The ids of the definitions, in the order they were first registered.
    [[nodiscard]] const std::vector<std::string>& getDefinitionIds() const { return order_; }

private:
    void loadParameters();
    void loadDefinitions();
    void checkCircularReferences() const;
    void walkArguments(const std::string& id, std::vector<std::string>& path,
                       std::set<std::string>& checked) const;
    void autoloadServices();
    void resolveArguments(ServiceDefinition& definition);

    platform::Object servicesData_;
    platform::Object parametersData_;
    std::map<std::string, ServiceDefinition> definitions_;
    std::vector<std::string> order_;
    ServiceClassRegistry classes_;
    std::shared_ptr<const core::settings::Settings> settings_;
    std::set<std::string> creating_; // ids whose creation is under way, to refuse a cycle
    bool initialized_ = false;
    bool initStarted_ = false;
};

} // namespace game::core::di
