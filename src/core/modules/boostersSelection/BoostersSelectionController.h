#pragma once

#include "core/controller/Controller.h"
#include "core/modules/boostersSelection/BoostersSelectionModel.h"
#include "core/modules/gameplay/GameplayTypes.h"
#include "core/services/player/Player.h"

#include <memory>
#include <string>

namespace game::core::modules::boostersSelection {

class BoostersSelectionView;

/// The choice of up to four booster cards before a level.
///
/// The constructor filters the player's boosters by the level mode's accepted table into the
/// model, gives the view one copy of each (the selection counts free units on the copies; the
/// player's own cards never change), asks the theme for "extra_ui_extension" and, once it is
/// there, closes the popup on show (the pre-play popup) and shows its view in `popupQueue`,
/// dropping in, closable by the backdrop. There is no separate start.
///
/// The view's play button ends it: the popup closes, "booster:selected:<code>" goes to
/// analytics for each chosen card, BoostersSelectionEvent::BOOSTERS_SELECTED goes out on the
/// controller with a `BoostersSelected`, and the controller disposes itself. The close picture
/// closes the popup and disposes it without a result, and so does a close of the popup by its
/// backdrop (the popup service tells the view). Whoever opens it holds it (a shared_ptr) until
/// the result arrives or it is disposed; a dropped selection takes its view down with it.
class BoostersSelectionController : public controller::Controller {
public:
    static constexpr char EXTENSION[] = "extra_ui_extension";

    BoostersSelectionController(services::Player::CardList playerBoosters,
                                gameplay::AcceptedBoosters choosableBoosters, std::string levelId,
                                std::string popupQueue = "map_queue");
    ~BoostersSelectionController() override;

    /// The given cards (the same objects, in order) whose short code the table maps to true.
    [[nodiscard]] static services::Player::CardList
    filterChoosableBoosters(const services::Player::CardList& cards, const gameplay::AcceptedBoosters& table);

    /// One unit more ("add") or fewer ("sub") on the first working card with that short code.
    void updateCardQuantity(const std::string& operation, const std::string& shortCode);

    [[nodiscard]] const BoostersSelectionModel& model() const { return model_; }
    [[nodiscard]] const std::shared_ptr<BoostersSelectionView>& view() const { return view_; }
    [[nodiscard]] const std::string& levelId() const { return levelId_; }
    [[nodiscard]] const std::string& popupQueue() const { return popupQueue_; }

    /// Drops the view (its listeners first) and every listener others added on the controller;
    /// a second call does nothing.
    void dispose() override;

protected:
    /// A card went into a slot: one unit off, then the library is listed again.
    virtual void subCardToInventory(const std::shared_ptr<services::Card>& card);
    /// A card left its slot: one unit back, then the library is listed again.
    virtual void addCardToInventory(const std::shared_ptr<services::Card>& card);
    /// The play button: the result (see the class comment).
    virtual void selectionEnd(const services::Player::CardList& chosen);
    /// The close picture, or a close by the backdrop.
    virtual void closeSelection();

private:
    void showView();
    void listenToView();
    void refilter();

    std::string levelId_;
    gameplay::AcceptedBoosters accepted_;
    std::string popupQueue_;
    BoostersSelectionModel model_;
    std::shared_ptr<BoostersSelectionView> view_;
    bool disposed_ = false;
};

/// The boosters selection while the boosters tutorial is not done. It behaves as the plain
/// selection; its guided steps come with the tutorial itself.
class BoostersSelectionTutorialController : public BoostersSelectionController {
public:
    using BoostersSelectionController::BoostersSelectionController;
};

} // namespace game::core::modules::boostersSelection
