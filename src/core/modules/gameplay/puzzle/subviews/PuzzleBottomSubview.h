#pragma once

#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"

#include <memory>

namespace platform::display {
class Image;
class Sprite;
class TextField;
} // namespace platform::display

namespace game::core::modules::gameplay {

/// The puzzle's bottom bar: the generic hint button and balloon, and in the centre a progress bar
/// of the ordered tiles with the counter "3 of 12" over it and the caption "pieces" beside it.
class PuzzleBottomSubview : public GamePlayBottomSubview {
public:
    /// The counter's height.
    static constexpr double OBJECTS_COUNTER_HEIGHT = 80;
    /// Seconds of the progress fill's growth.
    static constexpr double PROGRESS_TIME = 0.7;

    using GamePlayBottomSubview::GamePlayBottomSubview;
    ~PuzzleBottomSubview() override;

    /// The counter shows `difsFound` of `totalDifsToFind`; the fill grows to match.
    void updatePiecesFoundCounter(int difsFound, int totalDifsToFind);
    /// The counter, or null before the bar is built.
    [[nodiscard]] const std::shared_ptr<platform::display::TextField>& piecesFoundCounter() const {
        return counter_;
    }
    /// The progress fill (its clip rectangle's width shows the progress), or null.
    [[nodiscard]] const std::shared_ptr<platform::display::Sprite>& progressFill() const { return fill_; }
    [[nodiscard]] double fillFullWidth() const { return fillWidth_; }
    /// Removes and frees its children and the counter, then the base dispose.
    void dispose() override;

protected:
    std::shared_ptr<platform::display::DisplayObject> drawBottomPanelCenterArea() override;

private:
    [[nodiscard]] std::string counterText(int found, int total) const;

    std::shared_ptr<platform::display::Sprite> group_;
    std::shared_ptr<platform::display::Image> container_;
    std::shared_ptr<platform::display::Sprite> fill_;
    std::shared_ptr<platform::display::TextField> counter_;
    std::shared_ptr<platform::display::TextField> levelMessage_;
    double fillWidth_ = 0;
    int found_ = 0;
    int total_ = 0;
};

} // namespace game::core::modules::gameplay
