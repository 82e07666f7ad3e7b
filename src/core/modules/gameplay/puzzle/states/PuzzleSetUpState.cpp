/*
 * Prepares a puzzle level up to the moment play begins. setupModel picks the grid, cuts the
 * background into tiles lying at home, and mixes some of them, all stored in the model. updateView
 * then hands those tiles and the opening settings to the view, and startPlaying passes control to
 * the playing state. The order matters, because the cut needs a valid grid and the mix needs the
 * tiles.
 */
#include "core/modules/gameplay/puzzle/states/PuzzleSetUpState.h"

#include "core/bootstrap/Runtime.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/states/StateTypes.h"
#include "core/modules/gameplay/puzzle/PuzzleModel.h"
#include "core/modules/gameplay/puzzle/PuzzleTile.h"
#include "core/modules/gameplay/puzzle/PuzzleView.h"
#include "core/modules/gameplay/puzzle/states/PuzzlePlayingState.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/display/Display.h"
#include "core/services/gameState/GameState.h"
#include "core/services/sound/Sound.h"
#include "platform/display/Image.h"
#include "platform/display/SliceImage.h"
#include "platform/display/SubTexture.h"
#include "platform/host/Host.h"
#include "platform/host/Random.h"

namespace game::core::modules::gameplay {

namespace {

constexpr char GAMEPLAY_ATLAS[] = "ui.theme.extensiongameplay_extension";
// The part of the cover that Scale9Image stretches: 6 by 6, starting at 28, 24. The borders around
// it keep their size, so one texture fits tiles of different sizes.
const platform::display::Rectangle COVER_GRID{28, 24, 6, 6};

} // namespace

void PuzzleSetUpState::setupModel(const std::shared_ptr<const platform::movie::MovieClass>& levelClass) {
    SetUpState::setupModel(levelClass);
    auto* c = myController;
    auto* model = dynamic_cast<PuzzleModel*>(c->model.get());
    if (!model) return;
    // The score is looked up under chapter and level joined by an underscore; without the service
    // the grid is chosen as for a score of 0.
    const auto gameState = c->getServiceAs<services::GameState>("gameState");
    // Also in a challenge: the grid follows the player's own score of the level.
    model->calculateObjectsToFind(gameState ? gameState->getLevelScore(model->chapter + "_" + model->level)
                                            : 0);
    // An empty text means the grid can be played. Otherwise the method stops before a tile is
    // made, and updateView later sees the stored reason and renders nothing.
    if (auto problem = model->gridProblem(); !problem.empty()) {
        c->unplayableReason = std::move(problem);
        return;
    }
    // Must follow the grid check: with 2 tiles the allowed range 2 .. tiles − 1 would be 2 .. 1,
    // which holds no number.
    model->clampPiecesToOrder();
    model->puzzlePieces = generatePuzzlePieces();
    if (model->puzzlePieces.empty()) return; // no picture: the level run refuses the level
    mix(model->getPuzzlePiecesToOrder());
}

std::vector<std::shared_ptr<PuzzlePiece>> PuzzleSetUpState::generatePuzzlePieces() const {
    std::vector<std::shared_ptr<PuzzlePiece>> pieces;
    const auto& view = myController->view;
    const auto* model = dynamic_cast<const PuzzleModel*>(myController->model.get());
    if (!view || !view->assetsManager || !model) return pieces;
    // Needs the background to be loaded by now; without it the list stays empty and setupModel
    // skips the mix.
    const auto background = view->assetsManager->getImage(view->getAssetsNamespace() + ".texture.background");
    if (!background || !background->texture()) return pieces;
    const auto& texture = background->texture();
    const int count = model->columns * model->rows;
    pieces.reserve(std::size_t(count));
    for (int index = 0; index < count; ++index) {
        // One index picks both the region of the picture and the place on the board, so before the
        // mix the tiles together show the whole picture.
        auto region = PuzzleBoardGeometry::region(index, model->columns, model->rows);
        auto picture =
            platform::display::Image::create(platform::display::SubTexture::create(texture, region));
        auto piece = std::make_shared<PuzzlePiece>(std::move(picture), unsigned(index));
        const auto at = PuzzleBoardGeometry::place(index, model->columns, model->rows);
        piece->setX(at.x);
        piece->setY(at.y);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

void PuzzleSetUpState::mix(int count) const {
    auto* model = dynamic_cast<PuzzleModel*>(myController->model.get());
    if (!model) return;
    auto& pieces = model->puzzlePieces;
    const auto* runtime = bootstrap::Runtime::current();
    // Without a current Runtime the random source gives 0.0 on each draw.
    const auto shuffle = PuzzleModel::mix(
        int(pieces.size()), count, [runtime] { return runtime ? runtime->host().random().next() : 0.0; });
    const auto& view = myController->view;
    const auto coverTexture = view && view->assetsManager
                                  ? view->assetsManager->getTextureFromAtlas(GAMEPLAY_ATLAS, COVER_TEXTURE)
                                  : nullptr;
    // Picks and destinations run in parallel: with picks {2, 5} and destinations {5, 2}, tile 2
    // gets place 5 and tile 5 gets place 2. Tiles that were not picked are left as
    // generatePuzzlePieces made them.
    for (std::size_t i = 0; i < shuffle.picks.size(); ++i) {
        auto& piece = pieces[std::size_t(shuffle.picks[i])];
        // Changes the logical place only; x and y still hold the home position, from which the
        // tile can fly to its new place.
        piece->actualPosition = unsigned(shuffle.destinations[i]);
        piece->setTouchable(true);
        // A missing cover texture costs only the look: the tile is moved and touchable all the
        // same.
        if (coverTexture) piece->setCover(platform::display::Scale9Image::create(coverTexture, COVER_GRID));
    }
}

void PuzzleSetUpState::updateView() {
    auto* c = myController;
    auto* view = dynamic_cast<PuzzleView*>(c->view.get());
    const auto* model = dynamic_cast<const PuzzleModel*>(c->model.get());
    // A refused grid has left its reason in the controller, so no set-up screen is rendered for
    // it.
    if (!view || !model || !c->unplayableReason.empty()) return;
    const auto sound = c->getServiceAs<services::Sound>("sound");
    const auto display = c->getServiceAs<services::Display>("display");
    RenderData setUp;
    setUp.data = {
        {"state", StateTypes::SETUP},
        {"piecesToOrder", model->getPuzzlePiecesToOrder()},
        {"soundMuted", sound && sound->isMute()},
        {"alreadyFullScreen", display && display->isSetFullScreen()},
        {"isChallenge", model->isChallenge},
    };
    setUp.boosterViews = generateBoosterViewArray();
    // Gives the view the already mixed tiles, which must be stored before the render that shows
    // them.
    view->setPieces(model->puzzlePieces);
    view->renderView(setUp);
}

void PuzzleSetUpState::startPlaying() {
    PlayingState::begin<PuzzlePlayingState>(*myController);
}

} // namespace game::core::modules::gameplay
