#pragma once

#include "core/modules/gameplay/genericGameplay/subviews/GamePlaySubview.h"
#include "platform/display/Geometry.h"
#include "platform/host/Object.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::display {
class DisplayObject;
class Image;
class Quad;
class Sprite;
class TextureAtlas;
class TouchEvent;
} // namespace platform::display
namespace platform::host {
struct Bitmap;
}

namespace game::core::modules::gameplay {

/// The seven-differences play area: the level's window twice side by side between two borders,
/// each copy with the scene's items drawn except that copy's differences. A tap that ends is
/// tested pixel-exactly at its point and at its mirror point in the other picture (probe rings
/// of up to 40 px for a tap that meets nothing) and becomes OBJECT_FOUND with its candidates or
/// BAD_CLICK (SevenDiffEvent) on the view. Finds vanish, hints pulse.
///
/// Layout (play-area units, which are the view's): left border at 0 (width b), picture 0 at b,
/// picture 1 at b + w, right border at b + 2w, w = 564.5. The item layers are shifted left by
/// the window's offset and clipped to the window, so an item sits at its scene coordinates.
///
/// A tap on a border (outside both pictures) is tested at its own point only: its "mirror"
/// would land in the same picture, not the other one.
class SevenDiffGamePlaySubview : public GamePlaySubview {
public:
    static constexpr char LAYER_BACKGROUND[] = "bg";
    static constexpr char LAYER_ITEMS[] = "items";
    static constexpr char LAYER_COVER[] = "cover";
    /// Width and height of one picture.
    static constexpr double WINDOW_WIDTH = 564.5;
    static constexpr double WINDOW_HEIGHT = 844;
    /// Probe rings around a tap that meets nothing, 4 px apart, 8 probes each.
    static constexpr int PROBE_RINGS = 10;
    static constexpr double PROBE_STEP = 4;
    static constexpr int PROBES_PER_RING = 8;

    /// The three layers, empty.
    explicit SevenDiffGamePlaySubview(GameplayView* view);
    ~SevenDiffGamePlaySubview() override;

    /// Builds the borders, the two cropped pictures, the item layers, the separator, the pointer
    /// marker and the set-up cover, and reads the objects atlas and hit mask of the level. Once.
    void renderSetup(const RenderData& setUpData) override;
    /// Removes the cover if it is there.
    void removeCoverQuad();
    /// Starts listening to touches and draws `objects` (item records, front to back) into both
    /// item layers, leaving out of layer i the items of set i of `differences` ([set 0, set 1],
    /// objects keyed by name) and out of both the items whose difficulty exceeds `actualStars`.
    void drawObjects(const platform::Object& objects, const platform::Object& differences,
                     double actualStars);
    /// The find animation of the candidate's item in the candidate's picture (`background`).
    void hideObject(const platform::Object& candidate);
    /// The hint pulse of `name` in picture 1 - `setIndex`, the one that shows it.
    void revealObject(const std::string& name, int setIndex);
    /// The mode's view reveals through `revealObject`; nothing here.
    void activateBoosterHint(const platform::Object& data = {}) override { (void)data; }
    /// A hint sparkle at (x, y) of the play area for 2 seconds.
    void hintParticle(double x, double y);

    /// The candidates of a tap that ends at `p` (play-area units) with the stage x `globalX`: the
    /// list OBJECT_FOUND would carry, empty when the tap meets no item.
    [[nodiscard]] platform::Object candidatesAt(platform::display::Point p, double globalX);
    /// The point test at `p`: the named image under it (an item only where its mask says so), or
    /// the first one a probe ring meets; null when none.
    [[nodiscard]] platform::display::DisplayObject* pointTest(platform::display::Point p);

    /// Stops listening, stops its animations, disposes layers, pictures, items, marker,
    /// separator and the hit mask, then the base.
    void dispose() override;

    /// Width of the left border (b); 0 before the set-up.
    [[nodiscard]] double borderWidth() const { return border_; }
    [[nodiscard]] const std::array<std::shared_ptr<platform::display::Sprite>, 2>& itemLayers() const {
        return diffItems;
    }
    [[nodiscard]] const std::array<std::shared_ptr<platform::display::Image>, 2>& pictures() const {
        return diffBackgrounds;
    }
    [[nodiscard]] const std::shared_ptr<platform::display::Quad>& cover() const { return coverQuad; }
    /// The item image of that name in picture `index`, or null.
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObject> itemImage(int index,
                                                                              const std::string& name) const;

protected:
    std::map<std::string, std::shared_ptr<platform::display::Sprite>> layers;
    std::shared_ptr<platform::display::Sprite> backgrounds;
    std::array<std::shared_ptr<platform::display::Image>, 2> diffBackgrounds;
    std::array<std::shared_ptr<platform::display::Sprite>, 2> diffItems;
    std::shared_ptr<platform::display::TextureAtlas> objectsAtlas;
    std::shared_ptr<platform::host::Bitmap> objectsHitAtlas;
    std::shared_ptr<platform::display::Image> cloneCursor;
    std::shared_ptr<platform::display::DisplayObject> middleBar;
    std::shared_ptr<platform::display::Quad> coverQuad;

private:
    void onTouch(platform::display::TouchEvent& event);
    [[nodiscard]] platform::display::DisplayObject* directTest(platform::display::Point q);
    [[nodiscard]] bool isItem(const platform::display::DisplayObject* hit) const;
    [[nodiscard]] double mirrorX(double x) const;

    double bgXOffset_ = 0;
    double border_ = 0;
    bool built_ = false;
    bool listening_ = false;
};

} // namespace game::core::modules::gameplay
