#pragma once

#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "platform/display/Geometry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game::core::modules::gameplay {

class HiddenObjectBottomSubview;
class HiddenObjectGamePlaySubview;

/// The hidden-object mode's screen: the scene (`HiddenObjectGamePlaySubview`) under the top bar,
/// the label panel (`HiddenObjectBottomSubview`) and the results screen. Each operation hands the
/// states' requests to the subview that carries them out.
class HiddenObjectView : public GameplayView {
public:
    using GameplayView::GameplayView;

    /// Label panel: the label at `index` fades out, then shows `objectLabel` and carries
    /// `objectName` (the two counts are not used).
    void updateObjectLabel(int index, const std::string& objectLabel, int foundItems, int toFindItems,
                           const std::string& objectName);
    void updateObjectsFoundCounter(int objectsFound, int totalObjectsToFind);
    /// Label panel: the label fades out for good.
    void hideObjectLabel(int index);
    /// Scene: the found object goes with a puff of smoke.
    void removeObject(const std::string& objectName, bool special = false);
    void removeObjectLabels();
    /// Label panel: the slot of the label carrying `name`, or -1.
    [[nodiscard]] int hasClickableItem(const std::string& name) const;
    /// Label panel: the centre of a label in stage units; (0, 0) beyond the labels.
    [[nodiscard]] platform::display::Point getLabelCenterCoords(int index) const;
    /// Scene: the hint pulse on that object.
    void revealObject(const std::string& objectToShowName, double deactiveTime = 0);
    /// Scene: the hint pulse on every object named in the list `data`.
    void activateBoosterGlow(double seconds, const platform::Object& data);
    void activateBoosterHint(const platform::Object& data = {}) override;
    /// Label panel: the seconds an uncovering takes.
    void setSilhouetteTime(double seconds);
    /// Scene: the tutorial arrow over that object.
    void markObject(const std::string& objectName);
    /// Label panel: the tutorial arrow over the labels.
    void markLabel();
    /// Label panel: each shown label takes the translated name of the target it carries (item
    /// name to translated name).
    void setObjectLabelsLocaleText(const std::map<std::string, std::string>& labels);
    void checkObjectInHover();
    void unCheckObjectInHover();
    /// Top bar, scene and label panel in their seasonal look.
    void activateSpecialEvent() override;

    [[nodiscard]] HiddenObjectGamePlaySubview* scene() const;
    [[nodiscard]] HiddenObjectBottomSubview* labels() const;

protected:
    void initializeSubviews() override;
    void renderSetup(const RenderData& setUpData) override;
    void renderPlaying(const RenderData& playingData) override;
    void renderFinish(const RenderData& data) override;
};

} // namespace game::core::modules::gameplay
