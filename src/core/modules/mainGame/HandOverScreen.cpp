/*
 * Draws a full-size background with a single caption line centred over it, all built in the
 * constructor.
 */
#include "core/modules/mainGame/HandOverScreen.h"

#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/host/FontEngine.h"

namespace game::core::modules::mainGame {

HandOverScreen::HandOverScreen(const std::string& name, const std::string& caption) : caption_(caption) {
    setName(name);
    constexpr double width = 1500, height = 844;
    // Added before the text, so the caption is drawn on top of it.
    addChild(platform::display::Quad::create(width, height, 0x1E2A3A));
    platform::display::TextFormat format;
    format.font = platform::host::FontEngine::COMIC_FACE;
    format.size = 72;
    format.color = 0xFFFFFF;
    format.hAlign = platform::display::HAlign::Center;
    auto text = platform::display::TextField::create(width, 120, caption, format);
    text->setName(CAPTION_NAME);
    // Centres the 120-high text box vertically: (844 - 120) / 2 = 362.
    text->setY((height - 120) / 2);
    addChild(text);
}

} // namespace game::core::modules::mainGame
