#pragma once

#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"

#include <memory>

namespace platform::display {
class Image;
class Sprite;
class TextField;
} // namespace platform::display

namespace game::core::modules::gameplay {

/// The bottom bar of the seven-differences mode: in its centre a progress bar of the
/// differences found with the counter "found de total" and the label "DIFFOUND".
class SevenDiffBottomSubview : public GamePlayBottomSubview {
public:
    /// Seconds the fill takes to reach a new count.
    static constexpr double FILL_TIME = 0.7;

    using GamePlayBottomSubview::GamePlayBottomSubview;

    /// The counter becomes "found de total" and the fill grows to found / total of its width
    /// (stays empty with a total of 0). Before the bar is built, the count is kept for it.
    void updateDifsFoundCounter(int difsFound, int totalDifsToFind);
    /// Removes and disposes its children and the counter, then the base's.
    void dispose() override;

    [[nodiscard]] const std::shared_ptr<platform::display::TextField>& counter() const {
        return piecesFoundCounter;
    }
    /// The fill's clip width now.
    [[nodiscard]] double fillWidth() const;
    [[nodiscard]] double fullFillWidth() const { return piecesProgressFillTotalWidth; }

protected:
    std::shared_ptr<platform::display::DisplayObject> drawBottomPanelCenterArea() override;

    std::shared_ptr<platform::display::TextField> levelMessage;
    std::shared_ptr<platform::display::TextField> piecesFoundCounter;
    std::shared_ptr<platform::display::Image> piecesProgressBg;
    std::shared_ptr<platform::display::Sprite> piecesProgressFill;
    double piecesProgressFillTotalWidth = 0;

private:
    int found_ = 0;
    int total_ = 0;
};

} // namespace game::core::modules::gameplay
