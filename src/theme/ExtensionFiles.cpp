/*
 * Takes a theme extension from a list of files to a usable atlas. `load` passes the list to the
 * theme's loader, `atlas` builds a texture atlas from two entries of the answer, and
 * `reportFailure` records a load that gave too little.
 */
#include "theme/ExtensionFiles.h"

#include "core/services/analytics/Analytics.h"
#include "platform/host/Log.h"
#include "theme/BaseTheme.h"

namespace game::theme::extension_files {

void load(BaseTheme& theme, core::services::ResourceList files, const platform::events::Owner& owner,
          std::function<void(const core::services::ResourceList*)> done) {
    // Here `done` runs before `load` returns, so a caller that loads from its constructor gets the
    // answer while still being built.
    if (!theme.loaderManager) {
        done(nullptr);
        return;
    }
    theme.loaderManager->loadResources(
        std::make_shared<core::services::ResourceList>(std::move(files)),
        [owner, done = std::move(done)](const std::shared_ptr<core::services::ResourceList>& list,
                                        const std::any&) {
            // `done` may hold a raw pointer to the owner, as the one from `ExtraUIExtension` does.
            if (owner.expired()) return;
            done(list.get());
        });
}

std::shared_ptr<platform::display::TextureAtlas> atlas(const core::services::ResourceList* files,
                                                       std::size_t pictureIndex, std::size_t xmlIndex) {
    // Checking the larger index covers both: 0 and 1 need two entries.
    if (!files || files->size() <= std::max(pictureIndex, xmlIndex)) return nullptr;
    const auto& picture = (*files)[pictureIndex].content;
    const auto& xml = (*files)[xmlIndex].content;
    if (!picture || !xml || !picture->texture() || xml->text().empty()) return nullptr;
    return platform::display::TextureAtlas::fromXml(picture->texture(), xml->text());
}

void reportFailure(const std::string& extension, const std::string& event) {
    platform::host::log::error("theme", "the theme extension " + extension +
                                            " is missing files; its screens keep the plain skins");
    core::services::Analytics::sendAnalyticsEvent(core::services::Analytics::EVENT_TYPE_ERROR, event,
                                                  core::services::Analytics::SEVERITY_CRITICAL);
}

} // namespace game::theme::extension_files
