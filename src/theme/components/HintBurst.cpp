/*
 * Builds a particle system from the embedded hint configuration, using the caller's texture or,
 * failing that, the embedded picture decoded through the current runtime's host.
 */
#include "theme/components/HintBurst.h"

#include "core/bootstrap/Runtime.h"
#include "core/services/assets/EmbeddedAssets.h"
#include "platform/display/ParticleSystem.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"

namespace game::theme::components {

std::shared_ptr<platform::display::ParticleSystem>
makeHintBurst(std::shared_ptr<platform::display::Texture> texture) {
    using core::services::EmbeddedAssets;
    auto assets = EmbeddedAssets::movieClass();
    // Absent embedded content and an absent configuration entry both end in the logged null return
    // below.
    const auto* config = assets ? assets->constant(EmbeddedAssets::HintConfig) : nullptr;
    if (!config) {
        platform::host::log::error("components", "no hint particle configuration; no sparkle");
        return nullptr;
    }
    // A texture passed in takes precedence, so the runtime is consulted only when there is none.
    if (!texture)
        if (auto* runtime = core::bootstrap::Runtime::current())
            texture = embedded::EmbeddedFiles::texture(*assets, EmbeddedAssets::HintParticle,
                                                       runtime->host().images());
    return platform::display::ParticleSystem::fromXml(config->text(), std::move(texture),
                                                      EmbeddedAssets::HintConfig);
}

} // namespace game::theme::components
