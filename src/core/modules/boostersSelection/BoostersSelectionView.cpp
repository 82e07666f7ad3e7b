/*
 * Draws the booster choice, a paged row of library tiles above a row of slots, and moves cards
 * between the two. Nothing is built until the view reaches the stage, by which time its owner has
 * filled `cards`. Choosing or removing a card changes `slots_` first and then sends an event; the
 * owner answers by adjusting the card's quantity and calling `renderFilteredCards`, and the tile's
 * flight starts after that. `slots_` is therefore the truth about what is chosen, and the tiles,
 * delete buttons and counter follow it. `play` reads it to report the result.
 */
#include "core/modules/boostersSelection/BoostersSelectionView.h"

#include "core/bootstrap/Runtime.h"
#include "core/modules/boostersSelection/events/BoostersSelectionEvent.h"
#include "core/modules/map/subviews/DisplayTweens.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/popup/PopupServiceEvents.h"
#include "platform/animation/Juggler.h"
#include "platform/controls/Button.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/SliceImage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextUtils.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchEvent.h"
#include "theme/BaseTheme.h"
#include "theme/ButtonLabelShadow.h"

#include <algorithm>
#include <cmath>

namespace game::core::modules::boostersSelection {

using map::DisplayTweens;
using platform::controls::Button;
using platform::display::DisplayObject;
using platform::display::Removal;
using platform::display::Sprite;
using platform::display::TextField;

namespace {

constexpr char EXTRA_ATLAS[] = "ui.theme.extensionextra_ui_extension";
constexpr char FONT[] = "LatoRegularNonCCF";
constexpr char TITLE_FONT[] = "ComicGralNonCCF";
// Shared by the flight into a slot and the flight back.
constexpr double MOVE_TIME = 0.5;

// A positive width fixes the line length and lets the text wrap and grow downwards; width 0 gives
// a single line whose box fits the text, which is why callers can read its width to align it.
std::shared_ptr<TextField> text(const std::string& value, double size, unsigned colour, double width = 0,
                                const char* font = FONT) {
    auto t = TextField::create(width, 0, value,
                               platform::display::TextFormat{.font = font, .size = size, .color = colour});
    if (width > 0) {
        t->setAutoSize(platform::display::AutoSize::Vertical);
    } else {
        t->setWordWrap(false);
        t->setAutoSize(platform::display::AutoSize::BothDirections);
    }
    // A label must not become the touch target in place of the tile or panel it lies on.
    t->setTouchable(false);
    return t;
}

// True when a touch on `target` has just ended, so that pressing and moving do not trigger an
// action. Events of another class give false.
bool endedOn(platform::events::Event& e, const DisplayObject* target) {
    auto* touch = dynamic_cast<platform::display::TouchEvent*>(&e);
    return touch && touch->getTouch(target, platform::display::TouchPhase::Ended);
}

} // namespace

// Drawing waits for the stage because the controller fills `cards` after construction.
BoostersSelectionView::BoostersSelectionView() {
    addEventListener(platform::display::EventType::ADDED_TO_STAGE, *this, "boosters.stage",
                     [this] { draw(); });
    addEventListener(services::PopupServiceEvents::POPUP_ANIMATION_STARTED, *this, "boosters.animation",
                     [this] { addClosePicture(); });
}

BoostersSelectionView::~BoostersSelectionView() = default;

std::string BoostersSelectionView::translated(const std::string& key) const {
    return localizationService ? localizationService->translate(key) : std::string();
}

void BoostersSelectionView::draw() {
    // Being added to the stage a second time must not build the contents twice.
    if (drawn_ || disposed_) return;
    // Set before the contents exist, since `renderFilteredCards` at the end of this method returns
    // early without it.
    drawn_ = true;
    auto region = [this](const std::string& name) {
        return assetsManager ? assetsManager->getTextureFromAtlas(EXTRA_ATLAS, name) : nullptr;
    };
    // The background sets every place and size.
    if (auto texture = region("Boosters_Selection/background")) {
        auto background = addChild(platform::display::Image::create(texture));
        w_ = background->width();
        h_ = background->height();
    } else {
        // Without the picture `w_` and `h_` keep the values they already had, and the quad is made
        // to fit them.
        addChild(platform::display::Quad::create(w_, h_, 0x2B2F5C));
    }
    auto panel = [&](const std::string& name, double x, double y, double pw, double ph) {
        std::shared_ptr<DisplayObject> p;
        if (auto texture = region(name))
            p = platform::display::Scale9Image::create(texture, {34, 83, 6, 6});
        else
            p = platform::display::Quad::create(pw, ph, 0x1B1E3D);
        // The size is set for both kinds: the scale-9 picture starts at its texture's size and is
        // stretched here with its corners kept unscaled.
        p->setWidth(pw);
        p->setHeight(ph);
        p->setPosition(x, y);
        addChild(p);
    };
    panel("Boosters_Selection/Panels/boosters_library_panel", 0.05 * w_, 0.02 * h_, 0.89 * w_, 0.49 * h_);
    panel("Boosters_Selection/Panels/boosters_selected_panel", 0.05 * w_, 0.53 * h_, 0.89 * w_, 0.35 * h_);

    // Holds the library tiles, whose positions are relative to this corner. Added after the panels
    // so that it lies above them.
    library_ = addChild(Sprite::create());
    library_->setPosition(0.055 * w_, 0.055 * h_);

    auto libraryTitle = addChild(text(translated("BoostersLibraryLabel"), 24, 0xFFFFFF, 0, TITLE_FONT));
    libraryTitle->setPosition(0.08 * w_, 0.04 * h_);
    auto selectionTitle = addChild(text(translated("BoostersSelectionLabel"), 24, 0xFFFFFF, 0, TITLE_FONT));
    selectionTitle->setPosition(0.08 * w_, 0.54 * h_);
    counter_ = addChild(text("", 22, 0xFFE45C));
    counter_->setName(COUNTER);
    counter_->setY(0.54 * h_);
    // The text is filled in before the width is read, so that its right edge lands at 0.9 of the
    // view's width.
    updateCounter();
    counter_->setX(0.9 * w_ - counter_->width());

    // `step` is added to the current page at the time of the press, and `showPage` ignores a
    // result outside the range. Without the theme's atlas the button works but has no icon.
    auto arrow = [&](const std::string& icon, double x, auto step) {
        auto button = std::make_shared<Button>();
        button->setSize(66, 66);
        if (theme && theme->getAtlas())
            if (auto t = theme->getAtlas()->getTexture(icon))
                button->setDefaultIcon(platform::display::Image::create(t));
        button->setPosition(x, 0.26 * h_);
        button->addEventListener(Button::TRIGGERED, *this, "boosters.page." + icon,
                                 [this, step] { showPage(page_ + step); });
        addChild(button);
        return button;
    };
    next_ = arrow("icons/right_arrow_white", 0.92 * w_, 1);
    previous_ = arrow("icons/left_arrow_white", 0.025 * w_, -1);

    auto playButton = std::make_shared<theme::ButtonLabelShadow>(translated("PLAY"));
    playButton->setName("play");
    playButton->setWidth(0.22 * w_);
    playButton->addEventListener(Button::TRIGGERED, *this, "boosters.play", [this] { play(); });
    addChild(playButton);
    // Validated before its width is read, so that the centring uses the laid-out size.
    playButton->validate();
    playButton->setPosition(w_ / 2 - playButton->width() / 2, 0.895 * h_);

    for (int i = 0; i < MAX_DROP_AREAS; ++i) {
        std::shared_ptr<DisplayObject> placeholder;
        if (auto texture = region("Boosters_Selection/plastic_placeholder"))
            placeholder = platform::display::Image::create(texture);
        else
            placeholder = platform::display::Quad::create(TILE_WIDTH * SIZE_DRAG_FACTOR + 20,
                                                          TILE_HEIGHT * SIZE_DRAG_FACTOR + 20, 0x3D4270);
        // `chooseCard` takes each flight's end point from the placeholder's place and size, so
        // these stay in slot order.
        placeholder->setTouchable(false);
        placeholder->setPosition(DROP_AREA_POSITIONS[i] * w_, DROP_AREA_Y * h_);
        placeholders_[i] = addChild(placeholder);
    }
    // Comes last because it needs the library sprite and both arrow buttons.
    renderFilteredCards();
}

void BoostersSelectionView::addClosePicture() {
    // The animation event can arrive more than once; the name keeps a second picture from being
    // added.
    if (disposed_ || getChildByName("close")) return;
    auto texture =
        theme && theme->getAtlas() ? theme->getAtlas()->getTexture("Buttons/closeButton") : nullptr;
    if (!texture) return;
    auto close = addChild(platform::display::Image::create(texture));
    close->setName("close");
    close->setPosition(0.96 * w_, -0.02 * h_);
    // The listener holds a raw pointer because a shared one, stored in the picture's own listener,
    // would keep the picture alive for good.
    close->addEventListener(platform::display::EventType::TOUCH, *this, "boosters.close",
                            [this, raw = close.get()](platform::events::Event& e) {
                                if (!endedOn(e, raw)) return;
                                // This is the view's own close request, handled by the
                                // controller's `closeSelection`, and not the `ViewEvent` the popup
                                // service sends after a close.
                                platform::events::Event event(CLOSE_POPUP);
                                dispatchEvent(event);
                            });
}

// Library tiles show the count; tiles in slots stand for one unit and go without it. A card
// without a name shows its short code.
std::shared_ptr<Sprite> BoostersSelectionView::makeTile(const services::Card& card, bool withCount) const {
    auto tile = Sprite::create();
    tile->addChild(platform::display::Quad::create(TILE_WIDTH, TILE_HEIGHT, 0xF3E6C4));
    auto band = tile->addChild(platform::display::Quad::create(TILE_WIDTH - 12, 56, 0x6B3FA0));
    band->setPosition(6, 6);
    auto name =
        tile->addChild(text(card.name.empty() ? card.shortCode : card.name, 16, 0xFFFFFF, TILE_WIDTH - 16));
    name->setPosition(8, 10);
    auto about = tile->addChild(text(card.description, 13, 0x3A2A10, TILE_WIDTH - 16));
    about->setPosition(8, 72);
    if (withCount) {
        auto count = tile->addChild(text("x" + std::to_string(card.quantity), 22, 0x6B3FA0));
        count->setPosition(TILE_WIDTH - count->width() - 8, TILE_HEIGHT - count->height() - 6);
    }
    return tile;
}

int BoostersSelectionView::tilesPerPage() const {
    // The usable width is 0.85 of the view: at 1000 wide with tiles of 200 that is 850 / 200, so 4
    // tiles. The minimum of 1 keeps `pageCount` from dividing by zero.
    return std::max(1, int(std::floor((w_ * 0.89 - 0.04 * w_) / TILE_WIDTH)));
}

int BoostersSelectionView::pageCount() const {
    const auto listed =
        std::count_if(cards.begin(), cards.end(), [](const auto& c) { return c && c->filtered; });
    // Rounds up: 9 listed cards at 4 per page give (9 + 3) / 4 = 3 pages. An empty library still
    // counts as one page, which keeps the clamp in `renderFilteredCards` valid.
    return std::max(1, int((listed + tilesPerPage() - 1) / tilesPerPage()));
}

void BoostersSelectionView::renderFilteredCards() {
    if (!drawn_ || disposed_) return;
    // A fresh listing starts at the first page, while paging and choosing set `keepPage_` to stay
    // where the player is.
    if (!keepPage_) page_ = 0;
    // The list may have shrunk: on page 2 with 9 cards at 4 per page, using up one card leaves 2
    // pages, and the view falls back to page 1.
    page_ = std::clamp(page_, 0, pageCount() - 1);
    for (const auto& tile : tiles_)
        tile->removeFromParent(Removal::Dispose);
    tiles_.clear();
    const int perPage = tilesPerPage();
    int index = 0;
    for (const auto& card : cards) {
        if (!card || !card->filtered) continue;
        // `index` counts the listed cards over all pages, and `at` is the place on this one: on
        // page 1 with 4 per page, cards 4 to 7 get places 0 to 3.
        const int at = index++ - page_ * perPage;
        if (at < 0 || at >= perPage) continue;
        auto tile = makeTile(*card, true);
        tile->setName(card->shortCode);
        tile->setPosition(0.02 * w_ + at * TILE_WIDTH, 0.05 * h_);
        tile->addEventListener(platform::display::EventType::TOUCH, *this, "boosters.tile",
                               [this, card, raw = tile.get()](platform::events::Event& e) {
                                   if (endedOn(e, raw)) chooseCard(card);
                               });
        library_->addChild(tile);
        tiles_.push_back(tile);
    }
    if (previous_) previous_->setIsEnabled(page_ > 0);
    if (next_) next_->setIsEnabled(page_ < pageCount() - 1);
}

void BoostersSelectionView::showPage(int page) {
    if (page < 0 || page >= pageCount() || page == page_) return;
    page_ = page;
    // Without this the render would jump back to page 0. The earlier value is restored, so paging
    // alone does not change how a later listing behaves.
    const bool keep = std::exchange(keepPage_, true);
    renderFilteredCards();
    keepPage_ = keep;
}

std::shared_ptr<services::Card> BoostersSelectionView::slotCard(int index) const {
    return index >= 0 && index < MAX_DROP_AREAS ? slots_[index].card : nullptr;
}

int BoostersSelectionView::filledSlots() const {
    return int(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.card != nullptr; }));
}

void BoostersSelectionView::updateCounter() {
    if (!counter_) return;
    std::string info = translated("BoostersSelectionInfo");
    const std::string gap = "#gap_1#";
    // With two slots filled "#gap_1#" becomes "2"; a text without the mark is shown unchanged.
    if (const auto at = info.find(gap); at != std::string::npos)
        info.replace(at, gap.size(), std::to_string(filledSlots()));
    counter_->setText(info);
}

void BoostersSelectionView::chooseCard(const std::shared_ptr<services::Card>& card) {
    if (disposed_ || !card || !canSelect_ || card->quantity <= 0) return;
    // The lowest free slot is used: if slots 0 and 1 are filled and 0 is emptied, the next card
    // goes to 0.
    const auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.card; });
    if (free == slots_.end()) return;
    const int index = int(free - slots_.begin());
    // A new tile is needed because the library's own tile is disposed when the list is rendered
    // again during the dispatch below.
    auto tile = makeTile(*card, false);
    // The delete button's name is built from this one and its listener reads the slot's index back
    // out of it, so the format must stay "drop_" and one digit.
    tile->setName("drop_" + std::to_string(index));
    tile->setTouchable(false);
    // Scaled before the width and height are read, so the start and end points fit the reduced
    // tile.
    tile->setScale(SIZE_DRAG_FACTOR);
    const auto& placeholder = placeholders_[index];
    // From the library's middle to its slot: centred across it, its bottom at 0.96 of its height.
    tile->setPosition(w_ / 2 - tile->width() / 2, library_->y() + 0.225 * h_ - tile->height() / 2);
    addChildAt(tile, getChildIndex(placeholder) + 1);
    // The slot is taken before the event goes out and before the flight ends, so a second quick
    // choice goes to another slot and `play` includes a card still on its way.
    free->card = card;
    free->tile = tile;
    // Set before the dispatch, during which the controller renders the library again.
    keepPage_ = true;
    BoostersSelectionEvent taken(BoostersSelectionEvent::SUB_CARD_FROM_INVENTORY, false, card);
    dispatchEvent(taken);
    // A placeholder at 100 with width 140 and a tile 120 wide give 100 + 70 - 60 = 110.
    const double endX = placeholder->x() + placeholder->width() / 2 - tile->width() / 2;
    const double endY =
        placeholder->y() + placeholder->height() * PLACEHOLDER_CARD_HEIGHT_SPACE - tile->height();
    auto arrived = [this, index, tile] {
        // The slot may have been emptied, or given another card, during the flight; comparing the
        // tile keeps a late arrival from adding a button to the wrong card.
        if (disposed_ || slots_[index].tile != tile) return;
        std::shared_ptr<DisplayObject> button;
        auto texture =
            assetsManager
                ? assetsManager->getTextureFromAtlas(EXTRA_ATLAS, "Boosters_Selection/Buttons/delete_booster")
                : nullptr;
        if (texture)
            button = platform::display::Image::create(texture);
        else
            button = platform::display::Quad::create(36, 36, 0xD02020);
        button->setName(tile->name() + "_button");
        // Overlaps the tile's top right corner: a button of 36 by 36 has 12 of its width over the
        // tile, and its top edge sits 9 above the tile's.
        button->setPosition(tile->x() + tile->width() - button->width() / 3,
                            tile->y() - button->height() / 4);
        button->addEventListener(platform::display::EventType::TOUCH, *this, "boosters.delete",
                                 [this, raw = button.get()](platform::events::Event& e) {
                                     if (!endedOn(e, raw)) return;
                                     // The slot's index is the middle part of the button's name.
                                     const auto& n = raw->name();
                                     const auto first = n.find('_'), last = n.rfind('_');
                                     if (first == std::string::npos || last <= first + 1) return;
                                     // In "drop_2_button" the underscores are at 4 and 6, which
                                     // leaves "2".
                                     const auto digits = n.substr(first + 1, last - first - 1);
                                     // The accepted digits have to follow `MAX_DROP_AREAS` if the
                                     // number of slots changes.
                                     if (digits.size() != 1 || digits[0] < '0' || digits[0] > '3') return;
                                     emptySlot(digits[0] - '0');
                                 });
        slots_[index].deleteButton = addChild(button);
        updateCounter();
    };
    auto* runtime = bootstrap::Runtime::current();
    // Without a runtime there is no juggler, so the tile is put in place and the arrival runs at
    // once.
    if (!runtime) {
        tile->setPosition(endX, endY);
        arrived();
        return;
    }
    // The view is the owner of the tween, which is how `dispose` can cancel it.
    runtime->juggler().tween(std::static_pointer_cast<DisplayObject>(tile), MOVE_TIME,
                             {{DisplayTweens::X, endX}, {DisplayTweens::Y, endY}},
                             {.transition = "easeInOut", .owner = *this, .onComplete = arrived});
}

void BoostersSelectionView::emptySlot(int index) {
    if (disposed_ || !canDelete_ || index < 0 || index >= MAX_DROP_AREAS || !slots_[index].card) return;
    // The slot is cleared before the counter and the event, so both already see it free, and an
    // arrival still pending for this tile finds no match.
    auto slot = std::exchange(slots_[index], Slot{});
    if (slot.deleteButton) slot.deleteButton->removeFromParent(Removal::Dispose);
    updateCounter();
    BoostersSelectionEvent back(BoostersSelectionEvent::ADD_CARD_FROM_INVENTORY, false, slot.card);
    // The controller gives the unit back and lists the library again, so the card can be chosen
    // while its old tile is still flying.
    dispatchEvent(back);
    auto tile = slot.tile;
    auto* runtime = bootstrap::Runtime::current();
    if (!tile) return;
    if (!runtime) {
        tile->removeFromParent(Removal::Dispose);
        return;
    }
    // Flies to the point where `chooseCard` starts its tiles. The tile is no longer in `slots_`,
    // so the completion callback keeps its own reference in order to remove it.
    runtime->juggler().tween(std::static_pointer_cast<DisplayObject>(tile), MOVE_TIME,
                             {{DisplayTweens::X, w_ / 2 - tile->width() / 2},
                              {DisplayTweens::Y, library_->y() + 0.225 * h_ - tile->height() / 2}},
                             {.transition = "easeInOut", .owner = *this, .onComplete = [tile] {
                                  tile->removeFromParent(Removal::Dispose);
                              }});
}

void BoostersSelectionView::play() {
    if (disposed_) return;
    // Collected in slot order with empty slots skipped; an empty list is a valid result. The view
    // does not close itself here, as the controller does that on receiving the event.
    services::Player::CardList chosen;
    for (const auto& slot : slots_)
        if (slot.card) chosen.push_back(slot.card);
    BoostersSelectionEvent end(BoostersSelectionEvent::SELECTION_END, false, chosen);
    dispatchEvent(end);
}

void BoostersSelectionView::dispose() {
    if (disposed_) return;
    disposed_ = true;
    // The tweens go first, since their callbacks work with the slots and children that are dropped
    // below.
    if (auto* runtime = bootstrap::Runtime::current()) runtime->juggler().removeByOwner(*this);
    removeChildren(Removal::Dispose);
    tiles_.clear();
    // Releases the chosen cards together with their tiles and delete buttons, which the slots hold
    // besides the display tree.
    slots_ = {};
    placeholders_ = {};
    library_.reset();
    counter_.reset();
    previous_.reset();
    next_.reset();
    GenericView::dispose();
}

} // namespace game::core::modules::boostersSelection
