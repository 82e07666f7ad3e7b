/*
 * Supplies card thumbnails: a placeholder picture taken at once from an atlas, and the real one
 * handed to a callback when the loader has its texture.
 */
#include "core/modules/cardsInventory/CardView.h"

#include "core/services/assets/AssetsManager.h"
#include "core/services/loader/LoaderManager.h"
#include "core/services/loader/LoaderResult.h"
#include "core/view/DefaultView.h"
#include "platform/display/Image.h"

namespace game::core::modules::cardsInventory {

std::shared_ptr<platform::display::Image> CardView::getDefaultThumbForCard() {
    const auto& assets = view::DefaultView::_assetManager;
    return assets ? assets->getImageFromAtlas(EXTRA_UI_ATLAS, LOADING_THUMB) : nullptr;
}

void CardView::getThumbForCard(const std::string& shortCode,
                               std::function<void(std::shared_ptr<platform::display::Image>)> callback) {
    const auto& loader = view::DefaultView::_loaderService;
    // Tested before the load starts, so the lambda below can call its function without a test;
    // calling an empty std::function would throw.
    if (!loader || shortCode.empty() || !callback) return;
    loader->load(services::LoaderManager::SWF_IMAGE_RESOURCE, THUMB_URL + shortCode + ".png",
                 [callback = std::move(callback)](const services::LoaderResult& result, const std::any&) {
                     // A result without a texture ends here silently, so the caller keeps whatever
                     // picture it shows meanwhile.
                     if (auto texture = result.texture())
                         callback(std::make_shared<platform::display::Image>(texture));
                 },
                 {.cache = true});
}

} // namespace game::core::modules::cardsInventory
