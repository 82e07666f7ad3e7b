#pragma once

#include "core/di/Service.h"
#include "core/services/backend/Backend.h"
#include "core/services/sound/Sound.h"

#include <memory>
#include <utility>

namespace game::core::services {

/// Shows interstitials, rewarded videos and the more-apps page.
///
/// So far only its construction by the container exists (service id "ads"). It receives `Sound`, `Backend` in
/// this order. Its operations come with the service's own implementation.
class Ads : public di::Service {
public:
    Ads(std::shared_ptr<Sound> sound, std::shared_ptr<Backend> backend)
        : sound_(std::move(sound)), backend_(std::move(backend)) {}

    [[nodiscard]] const std::shared_ptr<Sound>& getSound() const { return sound_; }
    [[nodiscard]] const std::shared_ptr<Backend>& getBackend() const { return backend_; }

private:
    std::shared_ptr<Sound> sound_;
    std::shared_ptr<Backend> backend_;
};

} // namespace game::core::services
