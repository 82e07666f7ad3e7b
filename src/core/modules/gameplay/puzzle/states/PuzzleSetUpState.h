#pragma once

#include "core/modules/gameplay/genericGameplay/states/SetUpState.h"

#include <memory>
#include <vector>

namespace game::core::modules::gameplay {

class PuzzlePiece;

/// The puzzle's set-up: chooses the grid from the player's score of the level, cuts the tiles
/// from the level's background picture, shuffles some of them and shows the finished picture
/// over them while the start popup waits for PLAY.
///
/// A grid that cannot be played (no difficulty entry reached, fewer than 3 tiles, tiles smaller
/// than a pixel) leaves the set-up empty and names the problem in the controller's
/// `unplayableReason`, on which the level run refuses the level. A number of tiles to order outside
/// 2 .. tiles − 1 is brought into that range.
class PuzzleSetUpState : public SetUpState {
public:
    /// The tile cover's texture in the gameplay atlas and its stretchable centre.
    static constexpr char COVER_TEXTURE[] = "Controls/puzzle_piece";

    using SetUpState::SetUpState;

    /// A new `PuzzlePlayingState` becomes current.
    void startPlaying() override;
    /// The tiles of the model's grid from the level's background picture, in index order; empty
    /// without the picture.
    [[nodiscard]] std::vector<std::shared_ptr<PuzzlePiece>> generatePuzzlePieces() const;
    /// Moves `count` tiles into each other's places: they become touchable and get their cover.
    void mix(int count) const;

protected:
    void setupModel(const std::shared_ptr<const platform::movie::MovieClass>& levelClass) override;
    void updateView() override;
};

} // namespace game::core::modules::gameplay
