/*
 * Puts the mode's screen together and turns set-up data and state calls into calls on the play
 * area. Set-up runs the base's rendering first, then gives the play area the star's cover and the
 * item list. Hint and find come in later through `addGlowToObjects` and `showHiddenStar`, which do
 * nothing when there is no play area of this mode.
 */
#include "core/modules/gameplay/hiddenStars/HiddenStarsView.h"

#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "core/modules/gameplay/hiddenStars/subviews/HiddenStarsGamePlaySubview.h"

#include <cmath>

namespace game::core::modules::gameplay {

void HiddenStarsView::initializeSubviews() {
    setPlayArea(std::make_shared<HiddenStarsGamePlaySubview>(this));
    // No translated labels: the bar keeps its own "SCORE" and "TIME".
    setTopBar(std::make_shared<GamePlayTopSubview>(this));
    setBottomBar(std::make_shared<GamePlayBottomSubview>(this));
    setBreakDown(std::make_shared<BreakDownSubview>(this));
}

HiddenStarsGamePlaySubview* HiddenStarsView::starsArea() const {
    return dynamic_cast<HiddenStarsGamePlaySubview*>(playArea().get());
}

void HiddenStarsView::renderSetup(const RenderData& setUpData) {
    GameplayView::renderSetup(setUpData);
    auto* area = starsArea();
    if (!area) return;
    const auto& d = setUpData.data;
    const auto stars = d.find("actualStars");
    // A missing, non-numeric or non-finite value counts as 0 stars, which leaves out items with a
    // difficulty above 0.
    const double actualStars = stars != d.end() && stars->is_number() && std::isfinite(stars->get<double>())
                                   ? stars->get<double>()
                                   : 0;
    // Without a cover in the data a null record is passed, and the play area then draws no star.
    area->drawHiddenStar(d.value("coverObject", platform::Object()));
    area->drawObjects(d.value("objects", platform::Object::array()), actualStars);
}

void HiddenStarsView::addGlowToObjects() {
    if (auto* area = starsArea()) area->glowObjects(HiddenStarsGamePlaySubview::HINT_GLOW_TIME);
}

void HiddenStarsView::showHiddenStar() {
    if (auto* area = starsArea()) area->showHiddenStar();
}

} // namespace game::core::modules::gameplay
