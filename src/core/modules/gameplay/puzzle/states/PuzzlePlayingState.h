#pragma once

#include "core/modules/gameplay/genericGameplay/states/PlayingState.h"
#include "platform/host/Object.h"

#include <memory>
#include <utility>

namespace game::core::modules::gameplay {

class PuzzlePiece;

/// The puzzle's play. While the moved tiles fly to their shuffled places the top clock stands
/// still; when the board reports the last landing (RESTART_TIMER) the clocks run from zero. Each
/// tile put right scores by the chain of right tiles without a bad move; the finish comes 1.5
/// seconds after the last one, or at the time attack's end.
class PuzzlePlayingState : public PlayingState {
public:
    /// Seconds from the last ordered tile to the finish.
    static constexpr double COMPLETION_DELAY = 1.5;
    /// The top step of the rising found sounds.
    static constexpr int TOP_FIND_SOUND = 5;
    /// Points of an ordered tile at a chain of 1, and what each further tile of the chain adds.
    static constexpr int BASE_POINTS = 4000;
    static constexpr int CHAIN_STEP_POINTS = 1000;
    /// The chain length at which the chain bonus stops growing.
    static constexpr int MAX_CHAIN_CLICKS_FOR_REWARD = 3;
    /// The top clock's pause during the shuffle flight, in one-second ticks.
    static constexpr int FLIGHT_PAUSE_TICKS = 99999;

    using PlayingState::PlayingState;

    /// A tile reached its home place; `data` {x, y} is where it lands. In this order: the found
    /// sound, the count and the chain, the bottom bar's counter, the combo step, the points, and
    /// the finish 1.5 s later once every tile is ordered. Nothing after the finish was taken.
    void pieceOrdered(const platform::Object& data);
    /// A swap that put no tile right: the chain goes to 0; while `badClickOn` the combo breaks and
    /// the wrong-move sound plays. No count of wrong moves, no penalty.
    void badClick() override;

    /// The base value of the `chain`-th tile in a row: 4000, 5000, 6000, then 7000.
    [[nodiscard]] static int chainPoints(double chain);
    /// The hint pair among `pieces`: the first tile in index order that is not right and the tile
    /// that belongs where it sits; nulls when every tile is right.
    [[nodiscard]] static std::pair<std::shared_ptr<PuzzlePiece>, std::shared_ptr<PuzzlePiece>>
    hintPair(const std::vector<std::shared_ptr<PuzzlePiece>>& pieces);

protected:
    /// The playing record with the tiles; the board starts the flight and the top clock pauses.
    void updateView() override;
    void addPoints(const platform::Object& data) override;
    /// The base hint (cool-down, sound), then the hint pair glows.
    void activateHint() override;
    std::shared_ptr<GameplayState> makeFinishState() override;

private:
    std::shared_ptr<platform::animation::DelayedCall> finishCall_;
};

} // namespace game::core::modules::gameplay
