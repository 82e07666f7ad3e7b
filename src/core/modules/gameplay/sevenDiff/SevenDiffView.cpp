/*
 * Passes render data and mode calls on to the play area and the bottom bar, reached through
 * diffArea and diffBottom. Both give null when the subview is absent or of another type, and the
 * call then does nothing. At set-up the play area draws the items and the bar shows the count;
 * when play begins the cover goes. Finds, counts and hints then arrive as separate calls from the
 * playing state and the hint booster.
 */
#include "core/modules/gameplay/sevenDiff/SevenDiffView.h"

#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffModel.h"
#include "core/modules/gameplay/sevenDiff/subviews/SevenDiffBottomSubview.h"
#include "core/modules/gameplay/sevenDiff/subviews/SevenDiffGamePlaySubview.h"

namespace game::core::modules::gameplay {

SevenDiffView::SevenDiffView(const platform::Object& extraData, bool isChallenge)
    : GameplayView(isChallenge), bgXOffset(SevenDiffModel::offsetOf(extraData)) {}

void SevenDiffView::initializeSubviews() {
    setPlayArea(std::make_shared<SevenDiffGamePlaySubview>(this));
    setTopBar(std::make_shared<GamePlayTopSubview>(this, "SCORE", "TIME"));
    setBottomBar(std::make_shared<SevenDiffBottomSubview>(this));
    setBreakDown(std::make_shared<BreakDownSubview>(this));
}

SevenDiffGamePlaySubview* SevenDiffView::diffArea() const {
    return dynamic_cast<SevenDiffGamePlaySubview*>(playArea().get());
}

SevenDiffBottomSubview* SevenDiffView::diffBottom() const {
    return dynamic_cast<SevenDiffBottomSubview*>(bottomBar().get());
}

void SevenDiffView::renderSetup(const RenderData& setUpData) {
    // The base goes first: drawObjects draws nothing until the play area's own renderSetup has
    // made its two item layers.
    GameplayView::renderSetup(setUpData);
    const auto& d = setUpData.data;
    // A missing or non-numeric value counts as 0 stars, which leaves out the items whose
    // difficulty is above 0.
    const double stars =
        d.contains("actualStars") && d["actualStars"].is_number() ? d["actualStars"].get<double>() : 0;
    if (auto* area = diffArea())
        area->drawObjects(d.value("objects", platform::Object::array()),
                          d.value("differences", platform::Object::array()), stars);
    updateDifsFoundCounter(0, d.value("numObjectsToFind", 0));
}

void SevenDiffView::renderPlaying(const RenderData& playingData) {
    GameplayView::renderPlaying(playingData);
    if (auto* area = diffArea()) area->removeCoverQuad();
}

void SevenDiffView::hideObject(const platform::Object& candidate) {
    if (auto* area = diffArea()) area->hideObject(candidate);
}

void SevenDiffView::revealObject(const std::string& name, int setIndex, double /*cooldownMs*/) {
    if (auto* area = diffArea()) area->revealObject(name, setIndex);
}

void SevenDiffView::updateDifsFoundCounter(int found, int total) {
    if (auto* bottom = diffBottom()) bottom->updateDifsFoundCounter(found, total);
}

void SevenDiffView::activateBoosterHint(const platform::Object& data) {
    if (!data.is_object() || !data.contains("objectToShowName") || !data["objectToShowName"].is_string())
        return;
    // Without a background the index is -1, which the play area ignores. With {cup, 0} the cup
    // pulses in picture 1, since set 0 lists what picture 0 lacks.
    revealObject(data["objectToShowName"].get<std::string>(), data.value("background", -1));
}

void SevenDiffView::activateSpecialEvent() {
    if (topBar()) topBar()->drawEventItems();
    if (playArea()) playArea()->activateFilter();
}

} // namespace game::core::modules::gameplay
