#pragma once

#include "core/view/GenericView.h"

#include <string>

namespace game::core::modules::gameplay {

class GameplayView;

/// The bottom bar, the "objects" slot of the gameplay view: hint button, speech balloon and the
/// mode's own panel. Here it is the bar's place only: a layer as wide as the 1500-unit design
/// width against the bottom of the 844-unit height, as high as the gameplay atlas's
/// "Panels/sc3_barra_inf" (124 units without it). Its controls come with the bar's own work; the
/// operations the view forwards to it do nothing until then.
class GamePlayBottomSubview : public core::view::GenericView {
public:
    /// `mainView` = `view`.
    explicit GamePlayBottomSubview(GameplayView* view);

    /// The view that owns the bar; null after `dispose`.
    GameplayView* mainView;

    [[nodiscard]] double barWidth() const { return width_; }
    [[nodiscard]] double barHeight() const { return height_; }

    virtual void deactivateHintButton(double deactiveTime) { (void)deactiveTime; }
    virtual void showSpeechBuble(const std::string& text, double time) { (void)text, (void)time; }
    virtual void hideMarkSilhouette() {}
    virtual void glowMagnifier(int seconds) { (void)seconds; }

    /// Forgets `mainView`, removes and disposes the children, then the base dispose.
    void dispose() override;

private:
    double width_ = 0;
    double height_ = 0;
};

} // namespace game::core::modules::gameplay
