#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::display {
class DisplayObject;
}

namespace game::core::modules::gameplay {

class GameplayView;
struct RenderData;

/// The top bar, the "gamedata" slot of the gameplay view: score, clock, combo ring, the boosters'
/// icons and the close button. Here it is the bar's place only: a layer 69 % of the 1500-unit
/// design width, centred, at the top, as high as the gameplay atlas's "Panels/sc3_barra_sup" (50
/// units without it). Its controls come with the bar's own work; the operations the view forwards
/// to it do nothing until then.
class GamePlayTopSubview : public platform::display::Sprite {
public:
    /// Part of the design width the bar takes.
    static constexpr double WIDTH_SHARE = 0.69;

    /// `mainView` = `view`; the two labels are the score's and the clock's.
    GamePlayTopSubview(GameplayView* view, std::string scoreTranslated, std::string timeTranslated);

    /// The view that owns the bar; null after `dispose`.
    GameplayView* mainView;
    [[nodiscard]] const std::string& scoreTranslated() const { return scoreTranslated_; }
    [[nodiscard]] const std::string& timeTranslated() const { return timeTranslated_; }

    /// The bar's size in design units.
    [[nodiscard]] double barWidth() const { return width_; }
    [[nodiscard]] double barHeight() const { return height_; }

    virtual void updatePoints(const std::string& pointsToAdd, double totalPoints, double fromX,
                              double fromY) {
        (void)pointsToAdd, (void)totalPoints, (void)fromX, (void)fromY;
    }
    virtual void updateCombo(int seconds, const std::string& comboMultiplier) {
        (void)seconds, (void)comboMultiplier;
    }
    virtual void breakCombo() {}
    virtual void stopTimer() {}
    virtual void pauseTimer(int duration) { (void)duration; }
    virtual void resetTimer() {}
    virtual void fixCombo(int comboMultiplier, bool resetDonut) { (void)comboMultiplier, (void)resetDonut; }
    virtual void showMultiplier(bool show, int minCombo) { (void)show, (void)minCombo; }
    virtual void glowTimer(int seconds) { (void)seconds; }
    virtual void glowCombo(int seconds) { (void)seconds; }
    virtual void soundStatus(bool soundMuted) { (void)soundMuted; }
    virtual void
    addBoosters(const std::vector<std::shared_ptr<platform::display::DisplayObject>>& boosterViews) {
        (void)boosterViews;
    }
    virtual void generateTimer(const RenderData& playingData) { (void)playingData; }
    virtual void drawEventItems() {}

    /// Forgets `mainView`, removes and disposes the children, disposes the layer.
    void dispose() override;

private:
    std::string scoreTranslated_;
    std::string timeTranslated_;
    double width_ = 0;
    double height_ = 0;
};

} // namespace game::core::modules::gameplay
