/*
 * Offers the player's accepted boosters in a popup and hands the chosen ones on. The constructor
 * filters the cards, fills the view with working copies, attaches the listeners and shows the view
 * once the theme extension has answered. From then on the view drives everything by events: a card
 * entering or leaving a slot changes the quantity on its copy and lists the library again, while
 * the play button, the close picture and the backdrop each lead to `dispose`. `disposed_` guards
 * the endings, because closing the popup can itself send an event back here.
 */
#include "core/modules/boostersSelection/BoostersSelectionController.h"

#include "core/events/ViewEvent.h"
#include "core/modules/boostersSelection/BoostersSelectionView.h"
#include "core/modules/boostersSelection/events/BoostersSelectionEvent.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/popup/Popup.h"
#include "core/view/DefaultView.h"
#include "platform/host/Log.h"
#include "theme/BaseTheme.h"

#include <utility>

namespace game::core::modules::boostersSelection {

using services::Card;
using services::Player;

namespace {

constexpr char TAG[] = "boostersSelection";
constexpr char VIEW_TAG[] = "boosters.controller";

} // namespace

// The signature the map and the level run call: the cards come by value.
BoostersSelectionController::BoostersSelectionController(
    Player::CardList playerBoosters, // NOLINT(performance-unnecessary-value-param)
    gameplay::AcceptedBoosters choosableBoosters, std::string levelId, std::string popupQueue)
    : levelId_(std::move(levelId)), accepted_(std::move(choosableBoosters)),
      popupQueue_(std::move(popupQueue)) {
    // Reads `accepted_`, as the parameter it came from has already been moved away. The filter
    // drops null cards, so the loop below can dereference each one.
    model_.cards = filterChoosableBoosters(playerBoosters, accepted_);
    view_ = std::make_shared<BoostersSelectionView>();
    // The selection counts on copies; a card without a free unit is not offered.
    for (const auto& card : model_.cards) {
        // `updateCardQuantity` writes to these objects; sharing the player's record here would
        // change the real inventory while the player is still choosing.
        auto copy = std::make_shared<Card>(*card);
        copy->filtered = copy->quantity > 0;
        view_->cards.push_back(std::move(copy));
    }
    // Attached before either path shows the view, so that no event from it is missed.
    listenToView();
    const auto& theme = view::DefaultView::_theme;
    if (!theme) {
        platform::host::log::error(TAG, "no theme: the selection shows without its extension");
        showView();
        return;
    }
    // The theme may answer after this controller is gone. `self` is tested before `disposed_`,
    // which is a member and must not be read on a dead object.
    const platform::events::Owner self(*this);
    theme->useThemeExtension(EXTENSION, [this, self](bool ready) {
        if (self.expired() || disposed_) return;
        if (!ready)
            platform::host::log::error(TAG,
                                       std::string("the theme extension ") + EXTENSION + " did not load");
        // Shown even when the extension failed: the view draws plain quads in place of the
        // pictures it cannot find.
        showView();
    });
}

BoostersSelectionController::~BoostersSelectionController() = default;

Player::CardList
BoostersSelectionController::filterChoosableBoosters(const Player::CardList& cards,
                                                     const gameplay::AcceptedBoosters& table) {
    // A code mapped to false counts the same as a code that is absent: cards A, B, C with a table
    // {A: true, B: false} give just A.
    Player::CardList choosable;
    for (const auto& card : cards) {
        if (!card) continue;
        const auto found = table.find(card->shortCode);
        if (found != table.end() && found->second) choosable.push_back(card);
    }
    return choosable;
}

void BoostersSelectionController::updateCardQuantity(const std::string& operation,
                                                     const std::string& shortCode) {
    // Works on the view's copies and matches by short code. An operation other than "add" or "sub"
    // changes nothing. The view's `chooseCard` refuses a card without units, which keeps its "sub"
    // requests from going below zero.
    if (!view_) return;
    for (const auto& card : view_->cards) {
        if (!card || card->shortCode != shortCode) continue;
        if (operation == "add")
            ++card->quantity;
        else if (operation == "sub")
            --card->quantity;
        return;
    }
}

// Each type registered here is listed again in `dispose` with the same tag; a new listener has to
// be added in both places.
void BoostersSelectionController::listenToView() {
    view_->addEventListener(BoostersSelectionEvent::SUB_CARD_FROM_INVENTORY, *this, VIEW_TAG,
                            [this](platform::events::Event& e) {
                                if (const auto* card = e.dataAs<std::shared_ptr<Card>>())
                                    subCardToInventory(*card);
                            });
    view_->addEventListener(BoostersSelectionEvent::ADD_CARD_FROM_INVENTORY, *this, VIEW_TAG,
                            [this](platform::events::Event& e) {
                                if (const auto* card = e.dataAs<std::shared_ptr<Card>>())
                                    addCardToInventory(*card);
                            });
    view_->addEventListener(BoostersSelectionEvent::SELECTION_END, *this, VIEW_TAG,
                            [this](platform::events::Event& e) {
                                // An event without a list still ends the selection, with an empty
                                // result.
                                const auto* chosen = e.dataAs<Player::CardList>();
                                selectionEnd(chosen ? *chosen : Player::CardList{});
                            });
    view_->addEventListener(BoostersSelectionView::CLOSE_POPUP, *this, VIEW_TAG,
                            [this] { closeSelection(); });
    // Closed by its backdrop (or by a screen change): no result, the selection ends.
    view_->addEventListener(events::ViewEvent::CLOSE_POPUP, *this, VIEW_TAG, [this] {
        // The popup is already closing here, so unlike `closeSelection` this path does not close
        // it again.
        platform::host::log::info(TAG, "closed without a choice");
        dispose();
    });
}

void BoostersSelectionController::showView() {
    auto popup = getServiceAs<services::Popup>("popup");
    if (!popup || !view_) {
        platform::host::log::error(TAG, "no popup service: the selection cannot show");
        return;
    }
    popup->close();
    popup->show(view_, {.animate = true, .autoClose = true, .queue = popupQueue_});
}

// A card with one unit leaves the library when it is chosen (1 to 0) and comes back when its slot
// is emptied (0 to 1).
void BoostersSelectionController::refilter() {
    if (!view_) return;
    for (const auto& card : view_->cards)
        if (card) card->filtered = card->quantity > 0;
    view_->renderFilteredCards();
}

void BoostersSelectionController::subCardToInventory(const std::shared_ptr<Card>& card) {
    if (!card) return;
    updateCardQuantity("sub", card->shortCode);
    refilter();
}

void BoostersSelectionController::addCardToInventory(const std::shared_ptr<Card>& card) {
    if (!card) return;
    updateCardQuantity("add", card->shortCode);
    refilter();
}

void BoostersSelectionController::selectionEnd(const Player::CardList& chosen) {
    if (disposed_) return;
    // Taken before the dispatch below, where a listener may drop the last reference to this
    // controller.
    const platform::events::Owner self(*this);
    // The view stops listening first, so the close below does not end the selection twice.
    if (view_) view_->removeEventListener(events::ViewEvent::CLOSE_POPUP, *this, VIEW_TAG);
    if (auto popup = getServiceAs<services::Popup>("popup")) popup->close();
    for (const auto& card : chosen)
        if (card) services::Analytics::sendAnalyticsEvent("design", "booster:selected:" + card->shortCode);
    // The list holds the working copies, one entry per filled slot: a booster placed in two slots
    // appears twice, and its `quantity` is what was left after both were taken.
    BoostersSelectionEvent result(BoostersSelectionEvent::BOOSTERS_SELECTED, false,
                                  BoostersSelected{.boosters = chosen, .levelId = levelId_});
    dispatchEvent(result);
    if (!self.expired()) dispose();
}

void BoostersSelectionController::closeSelection() {
    if (disposed_) return;
    // Without this the close on the next line could run the backdrop listener and dispose the
    // controller halfway through.
    if (view_) view_->removeEventListener(events::ViewEvent::CLOSE_POPUP, *this, VIEW_TAG);
    if (auto popup = getServiceAs<services::Popup>("popup")) popup->close();
    dispose();
}

void BoostersSelectionController::dispose() {
    if (disposed_) return;
    // Set before anything is torn down, so a call that comes back in during the teardown returns
    // at once.
    disposed_ = true;
    if (view_) {
        for (const char* type :
             {BoostersSelectionEvent::SUB_CARD_FROM_INVENTORY,
              BoostersSelectionEvent::ADD_CARD_FROM_INVENTORY, BoostersSelectionEvent::SELECTION_END,
              BoostersSelectionView::CLOSE_POPUP, events::ViewEvent::CLOSE_POPUP})
            view_->removeEventListener(type, *this, VIEW_TAG);
        view_->dispose();
    }
    view_.reset();
    model_.cards.clear();
    removeEventListeners();
    Controller::dispose();
}

} // namespace game::core::modules::boostersSelection
