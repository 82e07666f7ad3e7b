#pragma once

#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "platform/host/Object.h"

#include <string>

namespace game::core::modules::gameplay {

class SevenDiffBottomSubview;
class SevenDiffGamePlaySubview;

/// The seven-differences screen: the two pictures ("gameplay", `SevenDiffGamePlaySubview`), the
/// top bar with its literal "SCORE" and "TIME" labels, the counter of differences found in the
/// bottom bar (`SevenDiffBottomSubview`) and the results screen.
class SevenDiffView : public GameplayView {
public:
    /// `bgXOffset` from the level entry's extraData (0 when absent).
    explicit SevenDiffView(const platform::Object& extraData, bool isChallenge = false);

    /// Left edge of the window in scene pixels.
    double bgXOffset = 0;

    void hideObject(const platform::Object& candidate);
    /// The hint of `name` from set `setIndex`; `cooldownMs` is the hint's cool-down (not used here).
    void revealObject(const std::string& name, int setIndex, double cooldownMs = 0);
    void updateDifsFoundCounter(int found, int total);
    /// {objectToShowName, background: the set index}: the play area's `revealObject`.
    void activateBoosterHint(const platform::Object& data = {}) override;
    /// The top bar's event decorations and the play area's special filter.
    void activateSpecialEvent() override;

    [[nodiscard]] SevenDiffGamePlaySubview* diffArea() const;
    [[nodiscard]] SevenDiffBottomSubview* diffBottom() const;

protected:
    void initializeSubviews() override;
    /// The base's set-up, then the items drawn and the counter at 0 of the total.
    void renderSetup(const RenderData& setUpData) override;
    /// The base's, then the cover goes.
    void renderPlaying(const RenderData& playingData) override;
};

} // namespace game::core::modules::gameplay
