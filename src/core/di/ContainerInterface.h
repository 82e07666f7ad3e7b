#pragma once

#include "core/di/Service.h"
#include "platform/host/Object.h"

#include <memory>
#include <string>

namespace game::core::di {

/// The container's contract: services stored by id, and a table of named parameter values.
///
/// The parameter table is shared, not copied: a table handed in becomes the container's table and
/// `getParameters()` returns that same table.
class ContainerInterface {
public:
    using ParameterTable = std::shared_ptr<platform::Object>;

    virtual ~ContainerInterface() = default;

    /// An instance is stored under `id` (the builder also counts a definition).
    [[nodiscard]] virtual bool hasService(const std::string& id) const = 0;
    /// The stored instance, or null.
    [[nodiscard]] virtual std::shared_ptr<Service> getService(const std::string& id) = 0;
    /// Stores `instance` under `id`. Throws SC-01 when `hasService(id)` is already true.
    virtual void setService(const std::string& id, std::shared_ptr<Service> instance) = 0;

    /// A non-null value is stored under `name`.
    [[nodiscard]] virtual bool hasParameter(const std::string& name) const = 0;
    /// Stores or replaces the value under `name`.
    virtual void setParameter(const std::string& name, platform::Object value) = 0;
    /// The value under `name`. Throws SC-02 when `hasParameter(name)` is false.
    [[nodiscard]] virtual const platform::Object& getParameter(const std::string& name) const = 0;
    /// Replaces the parameter table with `table` itself.
    virtual void setParameters(ParameterTable table) = 0;
    /// Copies every entry of `table` into the present table, replacing equal names; with no table
    /// yet, `table` becomes it.
    virtual void addParameters(ParameterTable table) = 0;
    /// The parameter table itself (null when there is none).
    [[nodiscard]] virtual ParameterTable getParameters() const = 0;
};

} // namespace game::core::di
