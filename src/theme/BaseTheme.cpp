#include "theme/BaseTheme.h"

#include "core/bootstrap/Runtime.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"

#include <utility>

namespace game::theme {

namespace {
constexpr char TAG[] = "theme";

std::shared_ptr<platform::display::TextureAtlas> buildBaseAtlas() {
    auto* runtime = core::bootstrap::Runtime::current();
    if (!runtime) {
        platform::host::log::error(TAG, "no runtime to decode the base atlas with");
        return nullptr;
    }
    auto assets =
        embedded::EmbeddedFiles::movieClass(embedded::EmbeddedFiles::EMBEDDED_ASSETS, "EmbeddedAssets");
    if (!assets) return nullptr; // logged
    const auto* xml = assets->constant("BaseUiAtlasXML");
    auto texture = embedded::EmbeddedFiles::texture(*assets, "BaseUiAtlas", runtime->host().images());
    if (!xml || !texture) {
        platform::host::log::error(TAG, "the base atlas is incomplete; the theme has no atlas");
        return nullptr;
    }
    return platform::display::TextureAtlas::fromXml(std::move(texture), xml->text());
}
} // namespace

BaseTheme::BaseTheme(const std::shared_ptr<platform::display::Stage>& root,
                     std::shared_ptr<core::services::AssetsManager> assets,
                     std::shared_ptr<core::services::LoaderManager> loader)
    : assetsManager(std::move(assets)), loaderManager(std::move(loader)), root_(root),
      atlas_(buildBaseAtlas()) {}

bool BaseTheme::useThemeExtension(const std::string& name, std::function<void()>) {
    if (requested_.insert(name).second)
        platform::host::log::info(TAG,
                                  "theme extension " + name + " asked for; extensions are not built yet");
    return false;
}

} // namespace game::theme
