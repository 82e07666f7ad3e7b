#pragma once

#include "core/di/ServiceArgument.h"
#include "platform/host/Object.h"

#include <string>
#include <vector>

namespace game::core::di {

/// How the container builds one service: its id, the full dotted class name, its constructor
/// arguments, whether it is created during `init` (autoload) and whether its instance exists yet.
///
/// Every setter returns the definition itself, so that a definition is filled in one chained
/// expression:
///
///     ServiceDefinition().setId("popup").setArguments(args).setAutoload(true)
///         .setClassName("com.Orvanta.core.services.popup.Popup").setUnique(true);
class ServiceDefinition {
public:
    static constexpr char SERVICE_TYPE[] = "service";
    static constexpr char SERVICE_TYPE_KEY[] = "type";
    static constexpr char SERVICE_VALUE_KEY[] = "value";

    [[nodiscard]] const std::string& getId() const { return id_; }
    ServiceDefinition& setId(std::string id);

    [[nodiscard]] const std::vector<ServiceArgument>& getArguments() const { return arguments_; }
    [[nodiscard]] std::vector<ServiceArgument>& getArguments() { return arguments_; }
    /// Checks every record of `list` (a JSON array of {"type", "value"} objects) first and refuses
    /// the whole list with SC-05 when one is not an object, lacks "type", has a null "type" or
    /// lacks "value"; a `list` that is not an array is refused the same way. A null `list` stands
    /// for no arguments.
    ServiceDefinition& setArguments(const platform::Object& list);
    /// Replaces the list without checking it.
    ServiceDefinition& replaceArguments(std::vector<ServiceArgument> list);

    [[nodiscard]] bool getAutoload() const { return autoload_; }
    ServiceDefinition& setAutoload(bool autoload);

    [[nodiscard]] const std::string& getClassName() const { return className_; }
    ServiceDefinition& setClassName(std::string className);

    /// Read from the document and kept; every id has exactly one instance whatever it says.
    [[nodiscard]] bool getUnique() const { return unique_; }
    ServiceDefinition& setUnique(bool unique);

    /// True once the instance exists; it never goes back to false.
    [[nodiscard]] bool getLoaded() const { return loaded_; }
    ServiceDefinition& setLoaded(bool loaded);

private:
    std::string id_;
    std::vector<ServiceArgument> arguments_;
    bool autoload_ = false;
    std::string className_;
    bool unique_ = true;
    bool loaded_ = false;
};

} // namespace game::core::di
