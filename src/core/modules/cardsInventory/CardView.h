#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::display {
class Image;
}

namespace game::core::modules::cardsInventory {

/// The card pictures other modules show. Still minimal: the card tile itself comes with the
/// card library; these are the two thumbnail helpers the results screen uses.
class CardView {
public:
    /// Where the card thumbnails are: this, the short code, ".png".
    static constexpr char THUMB_URL[] = "../global/cards/img/thumb/";
    /// The loading placeholder of the extra UI atlas.
    static constexpr char LOADING_THUMB[] = "Cards/loading_card_thumb";
    static constexpr char EXTRA_UI_ATLAS[] = "ui.theme.extensionextra_ui_extension";

    /// A new picture of the loading placeholder; null when the extra UI atlas has none.
    [[nodiscard]] static std::shared_ptr<platform::display::Image> getDefaultThumbForCard();
    /// Loads the card's thumbnail through the loader service (kept in its cache) and calls
    /// `callback` with a new picture of it; never called when it does not load (or without the
    /// loader service). An empty short code loads nothing.
    static void getThumbForCard(const std::string& shortCode,
                                std::function<void(std::shared_ptr<platform::display::Image>)> callback);
};

} // namespace game::core::modules::cardsInventory
