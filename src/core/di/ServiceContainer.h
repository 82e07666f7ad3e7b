#pragma once

#include "core/di/ContainerInterface.h"

#include <map>

namespace game::core::di {

/// A plain store of service instances and parameters; the builder adds definitions and creation.
class ServiceContainer : public ContainerInterface {
public:
    /// Starts with no service; a given `params` table becomes the parameter table.
    explicit ServiceContainer(ParameterTable params = nullptr);

    [[nodiscard]] bool hasService(const std::string& id) const override;
    [[nodiscard]] std::shared_ptr<Service> getService(const std::string& id) override;
    void setService(const std::string& id, std::shared_ptr<Service> instance) override;

    [[nodiscard]] bool hasParameter(const std::string& name) const override;
    void setParameter(const std::string& name, platform::Object value) override;
    [[nodiscard]] const platform::Object& getParameter(const std::string& name) const override;
    void setParameters(ParameterTable table) override;
    void addParameters(ParameterTable table) override;
    [[nodiscard]] ParameterTable getParameters() const override { return parameters_; }

protected:
    /// The stored instance under `id`, or null; never creates anything.
    [[nodiscard]] std::shared_ptr<Service> storedService(const std::string& id) const;
    [[nodiscard]] bool hasStoredService(const std::string& id) const { return services_.contains(id); }
    void storeService(const std::string& id, std::shared_ptr<Service> instance);

private:
    std::map<std::string, std::shared_ptr<Service>> services_;
    ParameterTable parameters_;
};

} // namespace game::core::di
