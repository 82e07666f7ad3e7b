#pragma once

#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "platform/host/Object.h"

namespace game::core::modules::gameplay {

class HiddenStarsGamePlaySubview;

/// The hidden-star screen: the scene with its movable objects ("gameplay",
/// `HiddenStarsGamePlaySubview`), the top bar with its own "SCORE" and "TIME" labels in every
/// language, the framework's bottom bar (hint button, speech balloon) and the results screen.
class HiddenStarsView : public GameplayView {
public:
    using GameplayView::GameplayView;

    /// Every movable object glows for the hint's 2 seconds.
    void addGlowToObjects();
    /// The star shows and flies away.
    void showHiddenStar();

    [[nodiscard]] HiddenStarsGamePlaySubview* starsArea() const;

protected:
    void initializeSubviews() override;
    /// The base's set-up, then the star under its cover (`coverObject`), then the objects
    /// (`objects`, those not above `actualStars`).
    void renderSetup(const RenderData& setUpData) override;
};

} // namespace game::core::modules::gameplay
