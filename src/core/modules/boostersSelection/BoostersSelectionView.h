#pragma once

#include "core/services/player/Player.h"
#include "core/view/GenericView.h"

#include <array>
#include <memory>
#include <string>

namespace platform::controls {
class Button;
}
namespace platform::display {
class TextField;
}

namespace game::core::modules::boostersSelection {

/// The boosters selection popup: the library of the player's listed booster cards above, four
/// slots below, and the play button.
///
/// All places are fractions of the background picture ("Boosters_Selection/background" of the
/// extra UI atlas). A tap on a library tile puts that card into the lowest empty slot (nothing
/// when the four are full or selection is off) and sends SUB_CARD_FROM_INVENTORY with the
/// working card; the slot's delete button takes it out again (ADD_CARD_FROM_INVENTORY). The
/// counter ("booster_selected") shows the filled slots. Play sends SELECTION_END with the cards
/// of the filled slots in slot order; the close picture ("close", added when the popup service
/// starts the first show animation) sends "modules.map.events.close_popup". The library shows
/// one page of tiles at a time, with previous and next buttons.
class BoostersSelectionView : public view::GenericView {
public:
    static constexpr int MAX_DROP_AREAS = 4;
    static constexpr std::array<double, MAX_DROP_AREAS> DROP_AREA_POSITIONS{0.117, 0.319, 0.528, 0.739};
    static constexpr double DROP_AREA_Y = 0.608;
    static constexpr double SIZE_DRAG_FACTOR = 0.68;
    static constexpr double PLACEHOLDER_CARD_HEIGHT_SPACE = 0.96;
    static constexpr char CLOSE_POPUP[] = "modules.map.events.close_popup";
    static constexpr char COUNTER[] = "booster_selected";
    /// A library tile: 150 x 210.
    static constexpr double TILE_WIDTH = 150;
    static constexpr double TILE_HEIGHT = 210;

    BoostersSelectionView();
    ~BoostersSelectionView() override;

    /// The working cards (copies made by the controller), set before the view is shown.
    services::Player::CardList cards;

    /// Refills the library with the listed working cards.
    void renderFilteredCards();
    /// Tutorial switches; both start true.
    void canDeleteBooster(bool flag) { canDelete_ = flag; }
    void canSelectBoosters(bool flag) { canSelect_ = flag; }

    /// The card in slot `index`, or null.
    [[nodiscard]] std::shared_ptr<services::Card> slotCard(int index) const;
    [[nodiscard]] int filledSlots() const;
    /// The library's tiles of the current page, in order.
    [[nodiscard]] const std::vector<std::shared_ptr<platform::display::Sprite>>& libraryTiles() const {
        return tiles_;
    }
    [[nodiscard]] int currentPage() const { return page_; }
    [[nodiscard]] int pageCount() const;
    /// What a tap on a tile or a delete button, or the play button, does (the view's own
    /// handlers call these).
    void chooseCard(const std::shared_ptr<services::Card>& card);
    void emptySlot(int index);
    void play();
    void showPage(int page);

    void dispose() override;

private:
    struct Slot {
        std::shared_ptr<services::Card> card;
        std::shared_ptr<platform::display::Sprite> tile;
        std::shared_ptr<platform::display::DisplayObject> deleteButton;
    };

    void draw();
    void addClosePicture();
    void updateCounter();
    [[nodiscard]] std::string translated(const std::string& key) const;
    [[nodiscard]] std::shared_ptr<platform::display::Sprite> makeTile(const services::Card& card,
                                                                      bool withCount) const;
    [[nodiscard]] int tilesPerPage() const;

    bool drawn_ = false;
    bool disposed_ = false;
    bool canDelete_ = true;
    bool canSelect_ = true;
    bool keepPage_ = false;
    double w_ = 1000, h_ = 780;
    int page_ = 0;
    std::array<Slot, MAX_DROP_AREAS> slots_{};
    std::shared_ptr<platform::display::Sprite> library_;
    std::vector<std::shared_ptr<platform::display::Sprite>> tiles_;
    std::shared_ptr<platform::display::TextField> counter_;
    std::shared_ptr<platform::controls::Button> previous_, next_;
    std::array<std::shared_ptr<platform::display::DisplayObject>, MAX_DROP_AREAS> placeholders_{};
};

} // namespace game::core::modules::boostersSelection
