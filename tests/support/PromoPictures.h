#pragma once
// The promotion tests' picture loading: every promotion picture "loads" at once as a small white
// texture, except those whose address holds "broken", which fail. The energy promotion preference
// starts and ends cleared.

#include "core/preferences/Preferences.h"
#include "platform/controls/ImageLoader.h"
#include "platform/display/Texture.h"

#include <string>

namespace test_support {

/// Installs the picture loader for the life of the object and clears the energy promotion
/// preference on both ends.
class PromoPictures {
public:
    PromoPictures() {
        game::core::preferences::Preferences::energyPromoActive = 0;
        platform::controls::ImageLoader::setDefaultUrlLoader(
            [](const std::string& url, const platform::controls::ImageLoader::Completion& done) {
                done(url.find("broken") == std::string::npos
                         ? platform::display::Texture::fromColor(10, 10, 0xffffff)
                         : nullptr);
            });
    }
    ~PromoPictures() {
        platform::controls::ImageLoader::setDefaultUrlLoader(nullptr);
        game::core::preferences::Preferences::energyPromoActive = 0;
    }
    PromoPictures(const PromoPictures&) = delete;
    PromoPictures& operator=(const PromoPictures&) = delete;
};

} // namespace test_support
