/*
 * Passes requests from the mode's states on to the subviews that draw them. `initializeSubviews`
 * builds the four parts, and `scene` and `labels` then fetch two of them back in their concrete
 * types. Set-up data goes to the scene, play data to the label panel, and the finish clears the
 * labels. Each forwarded call tests its subview first, so without that subview the request is
 * dropped silently.
 */
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"

#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"
#include "core/modules/gameplay/hiddenObject/subviews/HiddenObjectBottomSubview.h"
#include "core/modules/gameplay/hiddenObject/subviews/HiddenObjectGamePlaySubview.h"

namespace game::core::modules::gameplay {

void HiddenObjectView::initializeSubviews() {
    // The concrete types chosen here and for the bottom bar are what `scene` and `labels` cast to.
    // Setting an unrelated type would still compile, but their calls would then do nothing.
    setPlayArea(std::make_shared<HiddenObjectGamePlaySubview>(this));
    setTopBar(std::make_shared<GamePlayTopSubview>(this, translated("SCORE"), translated("TIME")));
    setBottomBar(std::make_shared<HiddenObjectBottomSubview>(this));
    setBreakDown(std::make_shared<BreakDownSubview>(this));
}

// Null when there is no play area or when it has another type, which is why callers test the
// result. The pointer does not own the subview, so it should be fetched anew and not stored.
HiddenObjectGamePlaySubview* HiddenObjectView::scene() const {
    return dynamic_cast<HiddenObjectGamePlaySubview*>(playArea().get());
}

HiddenObjectBottomSubview* HiddenObjectView::labels() const {
    return dynamic_cast<HiddenObjectBottomSubview*>(bottomBar().get());
}

// The base set-up runs first, then the scene is drawn. Missing keys fall back to an empty list, an
// empty map and 0 stars, so partial data still reaches `drawObjects`.
void HiddenObjectView::renderSetup(const RenderData& setUpData) {
    GameplayView::renderSetup(setUpData);
    const auto& d = setUpData.data;
    if (auto* s = scene())
        s->drawObjects(d.value("objects", platform::Object::array()),
                       d.value("specialObjects", platform::Object::object()), d.value("actualStars", 0.0));
}

// Labels are made from the play data here and not during set-up, so label requests count on this
// step having run.
void HiddenObjectView::renderPlaying(const RenderData& playingData) {
    GameplayView::renderPlaying(playingData);
    if (auto* l = labels()) l->generateObjectLabels(playingData.data);
}

void HiddenObjectView::renderFinish(const RenderData& data) {
    GameplayView::renderFinish(data);
    if (auto* l = labels()) l->removeObjectLabels();
}

void HiddenObjectView::updateObjectLabel(int index, const std::string& objectLabel, int foundItems,
                                         int toFindItems, const std::string& objectName) {
    if (auto* l = labels()) l->updateObjectLabel(index, objectLabel, foundItems, toFindItems, objectName);
}
void HiddenObjectView::updateObjectsFoundCounter(int objectsFound, int totalObjectsToFind) {
    if (auto* l = labels()) l->updateObjectsFoundCounter(objectsFound, totalObjectsToFind);
}
void HiddenObjectView::hideObjectLabel(int index) {
    if (auto* l = labels()) l->hideObjectLabel(index);
}
void HiddenObjectView::removeObject(const std::string& objectName, bool special) {
    if (auto* s = scene()) s->removeObject(objectName, special);
}
void HiddenObjectView::removeObjectLabels() {
    if (auto* l = labels()) l->removeObjectLabels();
}
// The -1 also stands for a missing label panel, so a caller must test for it before using the
// result as a slot.
int HiddenObjectView::hasClickableItem(const std::string& name) const {
    const auto* l = labels();
    return l ? l->hasClickableItem(name) : -1;
}
// A missing panel gives a default point instead of an error, so the result alone does not prove
// that a label exists at `index`.
platform::display::Point HiddenObjectView::getLabelCenterCoords(int index) const {
    const auto* l = labels();
    return l ? l->getObjectLabelCenterCoords(index) : platform::display::Point{};
}
// The time is accepted but not passed on, so changing it at a call site has no effect on the
// pulse.
void HiddenObjectView::revealObject(const std::string& objectToShowName, double /*deactiveTime*/) {
    if (auto* s = scene()) s->revealObject(objectToShowName);
}
void HiddenObjectView::activateBoosterGlow(double seconds, const platform::Object& data) {
    if (auto* s = scene()) s->activateBoosterGlow(seconds, data);
}
void HiddenObjectView::activateBoosterHint(const platform::Object& data) {
    if (auto* s = scene()) s->activateBoosterHint(data);
}
void HiddenObjectView::setSilhouetteTime(double seconds) {
    if (auto* l = labels()) l->setSilhouetteTime(seconds);
}
void HiddenObjectView::markObject(const std::string& objectName) {
    if (auto* s = scene()) s->markObject(objectName);
}
void HiddenObjectView::markLabel() {
    if (auto* l = labels()) l->markLabel();
}
void HiddenObjectView::setObjectLabelsLocaleText(const std::map<std::string, std::string>& names) {
    if (auto* l = labels()) l->setObjectLabelsLocaleText(names);
}
void HiddenObjectView::checkObjectInHover() {
    if (auto* s = scene()) s->checkObjectInHover();
}
void HiddenObjectView::unCheckObjectInHover() {
    if (auto* s = scene()) s->unCheckObjectInHover();
}
// The top bar and play area are reached through the base accessors because these calls need no
// concrete type, while the label panel's does. Each part is tested separately, so a missing one
// does not keep the others from changing.
void HiddenObjectView::activateSpecialEvent() {
    if (topBar()) topBar()->drawEventItems();
    if (playArea()) playArea()->activateFilter();
    if (auto* l = labels()) l->activateEvent();
}

} // namespace game::core::modules::gameplay
