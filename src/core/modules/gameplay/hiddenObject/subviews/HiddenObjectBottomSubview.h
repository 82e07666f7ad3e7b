#pragma once

#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"
#include "platform/display/Geometry.h"
#include "platform/host/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::animation {
class Tween;
}
namespace platform::display {
class Image;
class TextField;
class TouchEvent;
} // namespace platform::display

namespace game::core::modules::gameplay {

/// The hidden-object bottom bar: the labels of the objects to find (6 in two rows of three, or 3
/// in one row on a small phone's own paper), the found counter ("3 DE 10"), and the revealer that
/// uncovers a held label's picture from left to right above the bar. Also the challenge's golden
/// bar, the seasonal paper and the tutorial arrow over the labels.
class HiddenObjectBottomSubview : public GamePlayBottomSubview {
public:
    /// Label text sizes, seconds of a label's fade out and back in, seconds of an uncovering.
    static constexpr double LABEL_SIZE = 20;
    static constexpr double SMALL_PHONE_LABEL_SIZE = 36;
    static constexpr double FADE_OUT = 0.5;
    static constexpr double FADE_IN = 0.1;
    static constexpr double SILHOUETTE_TIME = 4;
    /// The revealer window's side.
    static constexpr int REVEALER_WINDOW = 150;
    /// The small phones' labels paper (embedded picture).
    static constexpr char ObjectLabelsContainerBgMovil[] = "ui.texture.ObjectLabelsContainerBgMovil";

    explicit HiddenObjectBottomSubview(GameplayView* view);
    ~HiddenObjectBottomSubview() override;

    /// One label per target of `randomObjects` ({name, label}) up to `numLabels`; the counter
    /// reads 0 of the number of targets.
    void generateObjectLabels(const platform::Object& data);
    /// Relabels each label with the translated name of the object it carries.
    void setObjectLabelsLocaleText(const std::map<std::string, std::string>& labels);
    void updateObjectsFoundCounter(int objectsFound, int totalObjectsToFind);
    /// Fades the label out in 0.5 s. Without `callback` it stays hidden and untouchable (keeping
    /// its name); with one, `callback` runs when the fade ends.
    void hideObjectLabel(int index, std::function<void()> callback = nullptr);
    /// The fade out, then `objectLabel` in capitals and `objectName` on the label, and the fade in.
    void updateObjectLabel(int index, const std::string& objectLabel, int foundItems, int toFindItems,
                           const std::string& objectName);
    void showObjectLabel(int index);
    /// The centre of a label in stage units; (0, 0) beyond the labels.
    [[nodiscard]] platform::display::Point getObjectLabelCenterCoords(int index) const;
    /// The slot of the first label carrying `name`, or -1.
    [[nodiscard]] int hasClickableItem(const std::string& name) const;
    void setSilhouetteTime(double seconds) { silhouetteTime = seconds; }
    /// Silhouette time 0.25 s and the tutorial arrow above the last opaque label.
    void markLabel();
    void hideMarkSilhouette() override;
    /// The seasonal labels paper.
    void activateEvent();
    void removeObjectLabels();
    /// A picture's size in the revealer.
    struct ResizeDimensions {
        double width = 0;
        double height = 0;
    };
    /// The size a `width` x `height` picture takes in a square of `maxSize`: enlarged so that its
    /// longer side is `maxSize` when it fits, else reduced (the other side rounded up).
    [[nodiscard]] static ResizeDimensions getResizeDimensions(double width, double height, int maxSize);

    [[nodiscard]] const std::vector<std::shared_ptr<platform::display::TextField>>& objectLabels() const {
        return labels_;
    }
    [[nodiscard]] std::string counterText() const;
    /// The label whose picture the revealer shows, or -1.
    [[nodiscard]] int shownSilhouette() const { return shown_; }

    double silhouetteTime = SILHOUETTE_TIME;

    void dispose() override;

protected:
    std::shared_ptr<platform::display::DisplayObject> drawBottomPanelLeftArea() override;
    std::shared_ptr<platform::display::DisplayObject> drawBottomPanelCenterArea() override;

private:
    void onLabelTouch(int slot, platform::display::TouchEvent& event);
    void showSilhouette(int slot);
    void hideSilhouette();
    /// Puts the revealer left of centre just above the bar, beside the heroine's balloon and above
    /// the counter, so that it covers neither a message nor the count.
    void placeRevealer();

    bool smallPhone_ = false;
    std::vector<std::shared_ptr<platform::display::TextField>> labels_;
    std::shared_ptr<platform::display::Sprite> counter_, paperBox_, revealer_, silhouetteHolder_;
    std::shared_ptr<platform::display::TextField> counterText_;
    std::shared_ptr<platform::display::Image> paper_, arrow_;
    std::shared_ptr<platform::animation::Tween> uncover_, arrowTween_;
    int shown_ = -1;
};

} // namespace game::core::modules::gameplay
