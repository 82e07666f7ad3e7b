#pragma once

#include "core/services/loader/LoaderManager.h"
#include "platform/display/TextureAtlas.h"
#include "platform/events/Owner.h"

#include <functional>
#include <memory>
#include <string>

namespace game::theme {

class BaseTheme;

/// What the theme extensions share to fetch their files and make their atlas.
namespace extension_files {

/// Loads `files` as one package through the theme's loader; `done` gets the answered list, or
/// null at once when the theme has no loader. Nothing runs once `owner` is gone.
void load(BaseTheme& theme, core::services::ResourceList files, const platform::events::Owner& owner,
          std::function<void(const core::services::ResourceList*)> done);
/// The atlas cut from the picture at `pictureIndex` by the description at `xmlIndex`; null when
/// either is missing or the description is empty.
[[nodiscard]] std::shared_ptr<platform::display::TextureAtlas>
atlas(const core::services::ResourceList* files, std::size_t pictureIndex, std::size_t xmlIndex);
/// Logs and sends the critical analytics error `event`.
void reportFailure(const std::string& extension, const std::string& event);

} // namespace extension_files
} // namespace game::theme
