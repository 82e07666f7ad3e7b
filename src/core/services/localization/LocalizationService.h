#pragma once

#include "core/di/Service.h"
#include "core/services/facebook/Facebook.h"
#include "core/services/loader/LoaderManager.h"

#include <memory>
#include <utility>

namespace game::core::services {

/// Translates texts for the device language.
///
/// So far only its construction by the container exists (service id "localization"). It receives `Facebook`,
/// `LoaderManager` in this order. Its operations come with the service's own implementation.
class LocalizationService : public di::Service {
public:
    LocalizationService(std::shared_ptr<Facebook> facebook, std::shared_ptr<LoaderManager> loaderManager)
        : facebook_(std::move(facebook)), loaderManager_(std::move(loaderManager)) {}

    [[nodiscard]] const std::shared_ptr<Facebook>& getFacebook() const { return facebook_; }
    [[nodiscard]] const std::shared_ptr<LoaderManager>& getLoaderManager() const { return loaderManager_; }

private:
    std::shared_ptr<Facebook> facebook_;
    std::shared_ptr<LoaderManager> loaderManager_;
};

} // namespace game::core::services
