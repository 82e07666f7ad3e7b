/*
 * Turns two JSON documents into parameters and live services. init loads the parameters, enters
 * each service entry as a definition, walks the service arguments for cycles, and then creates the
 * autoload services through get, which recurses through resolveArguments until the needed argument
 * services exist. The instances land in the base class's store, where later calls find them.
 * definitions_ answers lookups by id, while order_ keeps the sequence for the check and the
 * autoload. Replacing documents, classes or settings has an effect only before init begins.
 */
#include "core/di/ServiceContainerBuilder.h"

#include "core/di/EmbeddedDocuments.h"
#include "core/di/ServiceContainerDependencies.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKeys.h"
#include "platform/host/Log.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace game::core::di {

namespace {

platform::Object parseBuiltIn(std::string_view text, std::string_view name) {
    // With exceptions off, malformed text comes back as a discarded value; it is turned into null,
    // which both loaders skip without a second log line.
    auto parsed = platform::Object::parse(text.begin(), text.end(), nullptr, /*allow_exceptions*/ false);
    if (parsed.is_discarded()) {
        platform::host::log::error("container", std::string("the built-in ") + std::string(name) +
                                                    " document is not valid JSON; it is read as empty");
        return nullptr;
    }
    return parsed;
}

// The two parameters whose values come from the settings rather than from the document.
struct SettingsParameter {
    const char* name;
    const char* key;
};
constexpr SettingsParameter SETTINGS_PARAMETERS[] = {{"username", core::settings::keys::CONTAINER_USERNAME},
                                                     {"password", core::settings::keys::CONTAINER_PASSWORD}};

ServiceContainerError circular(const std::string& id) {
    return {ServiceContainerError::SERVICE_CIRCULAR_REFS_ID, ServiceContainerError::SERVICE_CIRCULAR_REFS,
            id};
}

ServiceContainerError argumentNotFound(const std::string& id) {
    return {ServiceContainerError::SERVICE_ARGUMENT_NOT_FOUND_ID,
            ServiceContainerError::SERVICE_ARGUMENT_NOT_FOUND, id};
}

} // namespace

ServiceContainerBuilder::ServiceContainerBuilder(ParameterTable params)
    : ServiceContainer(std::move(params)),
      servicesData_(parseBuiltIn(embeddedServicesDocument(), "services")),
      parametersData_(parseBuiltIn(embeddedParametersDocument(), "parameters")),
      classes_(ServiceContainerDependencies::classes()) {}

void ServiceContainerBuilder::setServicesData(platform::Object data) {
    if (!initStarted_) servicesData_ = std::move(data);
}

void ServiceContainerBuilder::setParametersData(platform::Object data) {
    if (!initStarted_) parametersData_ = std::move(data);
}

void ServiceContainerBuilder::setClasses(ServiceClassRegistry classes) {
    if (!initStarted_) classes_ = std::move(classes);
}

void ServiceContainerBuilder::setSettings(std::shared_ptr<const core::settings::Settings> settings) {
    if (!initStarted_) settings_ = std::move(settings);
}

bool ServiceContainerBuilder::init() {
    // Set first, so the setters stay closed even after an init that threw; initialized_ then
    // remains false.
    initStarted_ = true;
    loadParameters();
    loadDefinitions();
    checkCircularReferences();
    autoloadServices();
    initialized_ = true;
    return true;
}

// Later writes win: a document value replaces one of the same name from the constructor's table,
// and a settings value replaces both. With "a" passed in for username, "b" in the document and "c"
// in the settings, the result is "c"; without the setting it is "b".
void ServiceContainerBuilder::loadParameters() {
    // The document is an object; an empty one (or an empty list) adds nothing.
    if (parametersData_.is_object()) {
        for (const auto& [name, value] : parametersData_.items())
            setParameter(name, value);
    } else if (!parametersData_.is_null() && !(parametersData_.is_array() && parametersData_.empty())) {
        platform::host::log::error("container", "the parameters document is not an object; it is ignored");
    }

    // The account parameters are settings of the build, never part of the program's text.
    const auto settings = settings_ ? settings_ : core::settings::Settings::current();
    for (const auto& parameter : SETTINGS_PARAMETERS) {
        if (auto value = settings->getString(parameter.key)) setParameter(parameter.name, *value);
    }
}

void ServiceContainerBuilder::loadDefinitions() {
    if (!servicesData_.is_array()) {
        if (!servicesData_.is_null())
            platform::host::log::error("container",
                                       "the services document is not a list; no service is defined");
        return;
    }
    // A static null lets the lambda below return a reference for a missing key; a reference to a
    // temporary would dangle.
    static const platform::Object none;
    for (const auto& entry : servicesData_) {
        const auto field = [&](const char* key) -> const platform::Object& {
            if (!entry.is_object()) return none;
            auto it = entry.find(key);
            return it == entry.end() ? none : *it;
        };
        const auto& id = field("id");
        const auto& className = field("className");
        const auto& autoload = field("autoload");
        const auto& unique = field("unique");

        ServiceDefinition definition;
        // The id goes in first because setArguments names it in its error. Missing or non-boolean
        // flags fall back to autoload off and unique on. An entry that is not an object yields an
        // empty id and is refused by registerDefinition.
        definition.setId(id.is_string() ? id.get<std::string>() : std::string())
            .setArguments(field("arguments"))
            .setAutoload(autoload.is_boolean() && autoload.get<bool>())
            .setClassName(className.is_string() ? className.get<std::string>() : std::string())
            .setUnique(!unique.is_boolean() || unique.get<bool>());
        registerDefinition(std::move(definition));
    }
}

bool ServiceContainerBuilder::registerDefinition(ServiceDefinition definition) {
    const std::string id = definition.getId();
    if (id.empty())
        throw ServiceContainerError(ServiceContainerError::SERVICE_UNNAMED_ID,
                                    ServiceContainerError::SERVICE_UNNAMED);
    // A replaced definition keeps its first place: registering A, B, A leaves the order A, B.
    if (!definitions_.contains(id)) order_.push_back(id);
    definitions_.insert_or_assign(id, std::move(definition));
    return true;
}

void ServiceContainerBuilder::checkCircularReferences() const {
    std::set<std::string> checked;
    for (const auto& id : order_) {
        std::vector<std::string> path;
        walkArguments(id, path, checked);
    }
}

// Depth-first over the "service" arguments in list order; an id already on the current path is a
// cycle. An id whose arguments were all walked once (`checked`) is not walked again: a diamond
// passes, and the check stays linear in the arguments however the services share them.
void ServiceContainerBuilder::walkArguments(const std::string& id, std::vector<std::string>& path,
                                            std::set<std::string>& checked) const {
    // With A needing B and B needing A, the path is A, B when A comes up again, and SC-06 names A.
    if (std::find(path.begin(), path.end(), id) != path.end()) throw circular(id);
    if (checked.contains(id)) return;
    auto it = definitions_.find(id);
    if (it == definitions_.end()) throw argumentNotFound(id);
    path.push_back(id);
    for (const auto& argument : it->second.getArguments())
        if (argument.isServiceReference()) walkArguments(argument.serviceId(), path, checked);
    path.pop_back();
    checked.insert(id);
}

// Document order, so that every run creates the services, and subscribes their listeners, alike.
void ServiceContainerBuilder::autoloadServices() {
    for (const auto& id : order_) {
        auto& definition = definitions_.at(id);
        if (!definition.getAutoload()) continue;
        resolveArguments(definition);
        // An earlier service may have needed this one as an argument and so created it already.
        if (!hasStoredService(id)) get(id);
    }
}

void ServiceContainerBuilder::resolveArguments(ServiceDefinition& definition) {
    // Works on a copy, so a throw part way leaves the definition's own list as it was; argument
    // services created by then stay stored.
    std::vector<ServiceArgument> resolved = definition.getArguments();
    for (auto& argument : resolved) {
        argument.processedValue = ArgumentValue(argument.value);
        if (!argument.isServiceReference()) continue;
        const std::string target = argument.serviceId();
        // get answers null for an unknown id, so the test here turns that case into SC-07 with the
        // missing id.
        if (!hasService(target)) throw argumentNotFound(target);
        // `get` resolves the target's own arguments before it creates it, at any depth.
        argument.processedValue = ArgumentValue(get(target));
    }
    definition.replaceArguments(std::move(resolved));
}

bool ServiceContainerBuilder::hasService(const std::string& id) const {
    return definitions_.contains(id) || hasStoredService(id);
}

std::shared_ptr<Service> ServiceContainerBuilder::get(const std::string& id) {
    if (auto stored = storedService(id)) return stored;
    if (hasStoredService(id)) return nullptr; // stored explicitly as null by setService
    auto it = definitions_.find(id);
    if (it == definitions_.end()) return nullptr;

    // Looked up before the arguments, so get creates none of them when the class name is unknown.
    const auto factory = classes_.find(it->second.getClassName());
    if (factory == classes_.end()) throw ServiceClassNotFoundError(it->second.getClassName());

    // A definition registered after the cycle check could still need itself.
    if (creating_.contains(id)) throw circular(id);
    creating_.insert(id);
    // The destructor takes the id out on every exit, throws included; otherwise a failed creation
    // would make the next get report a cycle.
    struct Done {
        std::set<std::string>& ids;
        const std::string& id;
        ~Done() { ids.erase(id); }
    } done{creating_, id};

    auto& definition = definitions_.at(id);
    resolveArguments(definition);
    // Five arguments pass and six throw; by then the argument services have been created and
    // remain stored.
    if (definition.getArguments().size() > MAX_CONSTRUCTOR_ARGUMENTS)
        throw ServiceContainerError(ServiceContainerError::SERVICE_PARAMS_NUM_EXCEEDED_ID,
                                    ServiceContainerError::SERVICE_PARAMS_NUM_EXCEEDED, id);

    std::vector<ArgumentValue> values;
    values.reserve(definition.getArguments().size());
    for (const auto& argument : definition.getArguments())
        values.push_back(argument.processedValue.value_or(ArgumentValue()));

    auto instance = factory->second(values);
    if (!instance)
        throw std::logic_error("the factory of \"" + definition.getClassName() + "\" made no instance");
    // Stored only after the factory gave an instance, so a failed creation leaves no entry and a
    // later get can try again.
    storeService(id, instance);
    definition.setLoaded(true);
    return instance;
}

// An instance put in by setService does not count, since the loaded flag is set only where get
// creates one.
bool ServiceContainerBuilder::isActive(const std::string& id) const {
    auto it = definitions_.find(id);
    return it != definitions_.end() && it->second.getLoaded();
}

// The pointer aims into the map: it survives further registrations, and registering the same id
// again changes what it shows.
const ServiceDefinition* ServiceContainerBuilder::getDefinition(const std::string& id) const {
    auto it = definitions_.find(id);
    return it == definitions_.end() ? nullptr : &it->second;
}

} // namespace game::core::di
