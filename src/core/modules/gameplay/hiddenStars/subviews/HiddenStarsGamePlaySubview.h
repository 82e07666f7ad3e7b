#pragma once

#include "core/modules/gameplay/genericGameplay/subviews/GamePlaySubview.h"
#include "platform/display/Geometry.h"
#include "platform/host/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::display {
class DisplayObject;
class Image;
class MovieClip;
class Sprite;
class TextureAtlas;
class TouchEvent;
} // namespace platform::display
namespace platform::host {
struct Bitmap;
}

namespace game::core::modules::gameplay {

/// The hidden-star play area: the level's scene with its objects, which the player drags about,
/// and the star under one of them. Three layers, bottom to top: "bg" (the scene), "items" (the
/// star first, then the objects, the first item of the level's list on top) and "cover" (the
/// blurred scene during the set-up).
///
/// Dragging: a touch that begins inside an object's shape (by the level's hit mask) brings the
/// object to the top and holds it by that point; while held it follows the finger; when the touch
/// ends the view gets OBJECT_MOVED (HiddenStarsEvent) with its name, also for a touch that never
/// moved. A touch on a transparent part of an object is ignored and reaches nothing below.
/// "notouch" and animation items are scenery: drawn, never moved.
///
/// Tweens (glows, the star's flight) belong to this object: none calls back after `dispose`.
class HiddenStarsGamePlaySubview : public GamePlaySubview {
public:
    static constexpr char LAYER_BACKGROUND[] = "bg";
    static constexpr char LAYER_ITEMS[] = "items";
    static constexpr char LAYER_COVER[] = "cover";
    /// The keys of `backgrounds`.
    static constexpr char BACKGROUND_SETUP[] = "setup";
    static constexpr char BACKGROUND_PLAYING[] = "playing";
    /// The star's picture.
    static constexpr char STAR_ATLAS[] = "ui.atlas.breakdown";
    static constexpr char STAR_TEXTURE[] = "star_full";
    /// The glow: colour (red 255, green 238, blue 0), blur and strength.
    static constexpr unsigned GLOW_COLOR = 16772608;
    static constexpr double GLOW_BLUR = 2;
    static constexpr double GLOW_STRENGTH = 2;
    /// Seconds of the glow at the start of play and of the hint's.
    static constexpr double START_GLOW_TIME = 0.5;
    static constexpr double HINT_GLOW_TIME = 2;
    /// The star's flight: seconds, and where it goes (beyond the scene's top-left corner).
    static constexpr double STAR_FLY_TIME = 0.9;
    static constexpr double STAR_AWAY = -200;
    /// Frames per second of an animation item.
    static constexpr double ANIMATION_FPS = 25;

    /// A movable object's drag: the grab point in the object's coordinates, and whether it is held.
    struct MovingObject {
        platform::display::Point offset;
        bool hitted = false;
    };

    /// The three layers, empty.
    explicit HiddenStarsGamePlaySubview(GameplayView* view);
    ~HiddenStarsGamePlaySubview() override;

    /// The blurred scene into "cover", the scene into "bg"; the objects atlas and the hit mask
    /// are kept for the touch test.
    void renderSetup(const RenderData& setUpData) override;
    /// The blurred scene goes and every movable object glows once (START_GLOW_TIME).
    void renderPlaying(const RenderData& playingData) override;
    /// Draws the item records of `objects` (front to back) from the back, so that the first ends
    /// on top. An item whose difficulty is above `actualStars` is left out; an animation item
    /// plays its frames; every other item is its picture from the objects atlas, named after it,
    /// at (x, y). All but "notouch" and animation items can be dragged. Once.
    void drawObjects(const platform::Object& objects, double actualStars);
    /// The star, fully transparent, its top-left corner at the cover's x and y, at the bottom of
    /// "items". Nothing for a record without a name; a missing star picture is logged.
    void drawHiddenStar(const platform::Object& coverObject);
    /// The star shows, goes to the top of "items" and flies to (STAR_AWAY, STAR_AWAY).
    void showHiddenStar();
    /// Every movable object glows: the glow's blur to 0 in `time` / 2 ("easeInBounce") and back
    /// to GLOW_BLUR in `time` / 2 ("easeOutBounce"), then the glow goes. A glow still running on
    /// an object is replaced.
    void glowObjects(double time = HINT_GLOW_TIME);
    /// A hint card: the same glow as the hint button's.
    void activateBoosterHint(const platform::Object& data = {}) override;

    /// Stops its tweens and the animations, drops the touch handlers, the layers, the pictures,
    /// the backgrounds, the star and the hit mask, then the base.
    void dispose() override;

    /// The layer of that name, or null.
    [[nodiscard]] std::shared_ptr<platform::display::Sprite> layer(const std::string& name) const;
    /// The picture of the drawn item `name`, or null.
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObject>
    objectPicture(const std::string& name) const;
    /// The star, or null before `drawHiddenStar`.
    [[nodiscard]] const std::shared_ptr<platform::display::Image>& star() const { return hiddenStar; }
    /// The drag records of the movable objects, by name.
    [[nodiscard]] const std::map<std::string, MovingObject>& moving() const { return movingObjects; }
    /// Whether the point `local` of the object `name`'s picture lies inside its shape (by the hit
    /// mask; by its picture's bounds when the level has no mask).
    [[nodiscard]] bool insideShape(const std::string& name, platform::display::Point local) const;

protected:
    std::map<std::string, std::shared_ptr<platform::display::Sprite>> layers;
    /// Item name to its picture (or animation).
    std::map<std::string, std::shared_ptr<platform::display::DisplayObject>> objects;
    std::map<std::string, std::shared_ptr<platform::display::Image>> backgrounds;
    std::shared_ptr<platform::display::TextureAtlas> objectsAtlas;
    std::shared_ptr<platform::host::Bitmap> objectsHitAtlas;
    std::shared_ptr<platform::display::Image> hiddenStar;
    std::map<std::string, MovingObject> movingObjects;

private:
    void onObjectTouch(const std::string& name, platform::display::TouchEvent& event);
    void glow(const std::shared_ptr<platform::display::DisplayObject>& picture, double time);

    std::vector<std::shared_ptr<platform::display::MovieClip>> clips_;
    bool drawn_ = false;
};

} // namespace game::core::modules::gameplay
