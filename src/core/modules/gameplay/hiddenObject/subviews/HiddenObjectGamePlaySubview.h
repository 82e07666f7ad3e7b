#pragma once

#include "core/modules/gameplay/genericGameplay/subviews/GamePlaySubview.h"
#include "platform/display/Geometry.h"
#include "platform/host/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::animation {
class Tween;
}
namespace platform::display {
class DisplayObject;
class Image;
class MovieClip;
class TextureAtlas;
} // namespace platform::display
namespace platform::host {
struct Bitmap;
}

namespace game::core::modules::gameplay {

/// The hidden-object scene: the level's sharp picture ("bg"), its items with their shadows and
/// animations ("items") and, until play begins, the blurred picture over them ("cover"). A tap
/// finds the object under it through the level's hit mask, trying rings of points around the tap
/// when it meets none; a named object on a label (or a collectable) is a find (OBJECT_FOUND on the
/// view), anything else a wrong tap (BAD_CLICK). Hints pulse an object, finds leave a puff of
/// smoke; on a small phone the scene pans and pinch-zooms (1 to `MAX_ZOOM`, always covering the
/// design area).
class HiddenObjectGamePlaySubview : public GamePlaySubview {
public:
    static constexpr double MAX_ZOOM = 2;
    /// Rings tried around a tap, their spacing and the points on each.
    static constexpr int PROBE_RINGS = 4;
    static constexpr double PROBE_STEP = 6;
    static constexpr int PROBE_POINTS = 6;
    /// One-finger moves of a gesture that are not yet a pan.
    static constexpr int PAN_SLOP_MOVES = 6;

    /// The three layers; the small-phone rule.
    explicit HiddenObjectGamePlaySubview(GameplayView* view);
    ~HiddenObjectGamePlaySubview() override;

    /// The two scene pictures, the objects atlas and the hit mask of the level namespace.
    void renderSetup(const RenderData& setUpData) override;
    /// The blurred cover goes.
    void renderPlaying(const RenderData& playingData) override;
    /// Draws the items list (last record first, so the first ends on top), skipping collectables
    /// the table lacks or marks found and items above `actualStars`; starts the touch handling.
    void drawObjects(const platform::Object& objects, const platform::Object& specialObjects,
                     double actualStars);
    /// The found object goes (untouchable at once, smoke at its centre, its shadow and the
    /// tutorial arrow with it). An unknown name does nothing.
    void removeObject(const std::string& objectName, bool special = false);
    /// The hint pulse: the picture grows to 1.5 in 0.5 s and back in 1 s, with a sparkle at its
    /// centre. On a small phone the scene first zooms out. An unknown name shows nothing.
    void revealObject(const std::string& objectToShowName);
    /// `revealObject` of the name in `data` ({name} or a text).
    void activateBoosterHint(const platform::Object& data = {}) override;
    /// `revealObject` of every name of the list `data`.
    void activateBoosterGlow(double seconds, const platform::Object& data);
    /// The bobbing tutorial arrow over the object.
    void markObject(const std::string& objectName);
    /// Hover glow on the object under a mouse pointer (the hover-glow booster), and off again.
    void checkObjectInHover();
    void unCheckObjectInHover();
    /// The object whose mask-aware hit the probe finds around `point` (scene units), or null.
    [[nodiscard]] platform::display::DisplayObject* probe(platform::display::Point point);
    /// The picture of a drawn object, or null.
    [[nodiscard]] std::shared_ptr<platform::display::Image> objectPicture(const std::string& name) const;
    [[nodiscard]] bool isSmallPhone() const { return smallPhone_; }
    /// The layer of the sharp scene picture, whose units are the scene's (taps are measured in it).
    [[nodiscard]] const std::shared_ptr<platform::display::Sprite>& sceneLayer() const { return bg_; }
    /// Whether the blurred cover still lies over the scene.
    [[nodiscard]] bool covered() const;
    /// Holds the scale between 1 and MAX_ZOOM and the edges over the 1500 x 844 design area.
    void applyZoomLimits();

    void dispose() override;

private:
    void onTouch(platform::display::TouchEvent& event);
    void handleTap(platform::display::Point point);
    bool handleGesture(platform::display::TouchEvent& event);
    void handleHover(platform::display::TouchEvent& event);
    platform::display::DisplayObject* maskAwareHit(platform::display::Point point, int depth = 0);
    void particle(bool smoke, platform::display::Point at, double seconds);
    void removeArrow();

    bool smallPhone_ = false;
    bool touching_ = false;
    bool gesture_ = false;
    int moves_ = 0;
    bool hover_ = false;
    std::shared_ptr<platform::display::Sprite> bg_, items_, cover_;
    std::shared_ptr<platform::display::TextureAtlas> atlas_;
    std::shared_ptr<platform::host::Bitmap> mask_;
    platform::Object specialObjects_ = platform::Object::object();
    std::map<std::string, std::shared_ptr<platform::display::Image>> pictures_;
    std::map<std::string, std::shared_ptr<platform::display::Image>> shadows_;
    std::string hovered_;
    std::string idPrefix_;
    std::vector<std::shared_ptr<platform::display::MovieClip>> clips_;
    std::shared_ptr<platform::display::Image> arrow_;
    std::shared_ptr<platform::animation::Tween> arrowTween_;
};

} // namespace game::core::modules::gameplay
