#pragma once

#include "core/modules/map/popups/LevelSelectionConfig.h"
#include "platform/display/Sprite.h"
#include "platform/host/Object.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform::animation {
class DelayedCall;
}
namespace platform::display {
class MovieClip;
class Texture;
class TextureAtlas;
} // namespace platform::display

namespace game::core::modules::map {

class MapController;
class MapView;

/// The chapter popup: the chapter's levels as picture strips in its layout's three rows.
///
/// It loads the chapter's strip atlas ("levels/<id>/atlas/SelectionLevel.jpg" and ".xml" behind
/// the levels base path) at once and builds when both have arrived: strip i shows level i with
/// the atlas picture "i+1", its title box, its stars and its mode's badge. Strips of levels not
/// playable yet (i >= `lastAllowedLevel`) get a dark overlay with a padlock and the stars the
/// level requires; the level that has just opened plays the padlock-opening once per run.
///
/// Timeline from the build: the strips fly in from 1 s to 2 s; at 2 s ViewEvent::ANIMATION_END
/// goes out on the map view and the close button comes; the overlays fade in from 2 s; the
/// padlock-opening starts at 3 s. A tap on a playable strip sends
/// MapEvent::SHOW_PRE_PLAY_POPUP (bubbling, the level id) on the map view, and the popup
/// disposes itself. Once built it sends ViewEvent::VIEW_ON_STAGE on the map view.
///
/// When there is nothing to lay out (a layout name it does not know, a chapter without levels,
/// strip files that did not load) it shows a short notice instead of strips, still announces
/// itself and offers its close button, so the map never stays locked behind it.
class LevelSelectionView : public platform::display::Sprite {
public:
    static constexpr double AREA_Y = 32;
    static constexpr double AREA_WIDTH = 1129;
    static constexpr double AREA_HEIGHT = 844;
    static constexpr double FLY_DELAY = 1;
    static constexpr double FLY_TIME = 1;
    static constexpr double PADLOCK_DELAY = 3;
    static constexpr double PADLOCK_FPS = 100;
    static constexpr char PADLOCK_FRAMES[] = "Símbolo 30";
    static constexpr char CLOSE[] = "close";
    static constexpr char NOTICE[] = "notice";
    static constexpr char STRIPS_SOUND[] = "ui.theme.extensiongameplay_extension.sound.seleccion_escenas";

    /// The levels that have played their padlock-opening in this run.
    inline static std::set<std::string> unlockAnimatedLevels;

    /// `chapter`: the chapter record as the map completed it (`lastAllowedLevel`, and on each
    /// level `totalStars` and `earnedStars`).
    LevelSelectionView(const std::shared_ptr<MapView>& mapView, platform::Object chapter,
                       MapController& controller);
    ~LevelSelectionView() override;

    /// Starts the fly-in (the build calls it).
    void animateLevelStrips();
    void dispose() override;

    [[nodiscard]] bool built() const { return built_; }
    [[nodiscard]] const platform::Object& chapter() const { return chapter_; }
    /// One container per strip, named by its level id.
    [[nodiscard]] const std::vector<std::shared_ptr<platform::display::Sprite>>& levelStrips() const {
        return levelStrips_;
    }
    /// One overlay per strip (shown only where needed).
    [[nodiscard]] const std::vector<std::shared_ptr<platform::display::Sprite>>&
    levelStripsDisabledMasks() const {
        return masks_;
    }
    [[nodiscard]] const std::vector<PieceAnimation>& piecesAnimation() const { return pieces_; }
    /// The strip whose padlock opens (-1: none).
    [[nodiscard]] int levelToOpen() const { return levelToOpen_; }
    [[nodiscard]] const std::shared_ptr<platform::display::Sprite>& stripsArea() const { return area_; }
    [[nodiscard]] const std::shared_ptr<platform::display::MovieClip>& padlock() const { return padlock_; }

private:
    void onFiles(const std::shared_ptr<platform::display::Texture>& picture, const std::string& xml);
    void build();
    void buildNotice(const std::string& key);
    void decorate(platform::display::Sprite& strip, const platform::Object& level, double width,
                  double height);
    [[nodiscard]] std::shared_ptr<platform::display::Sprite> makeOverlay(const platform::Object& level,
                                                                         double width, double height);
    void fadeOverlay(int index, bool withPadlock, double delay);
    void addCloseButton();
    void landed();
    void startPadlock();
    void onStripTap(int index);
    [[nodiscard]] std::string translated(const std::string& key) const;
    [[nodiscard]] std::string levelIdAt(int index) const;

    std::weak_ptr<MapView> mapView_;
    MapController& controller_;
    platform::Object chapter_;
    bool built_ = false;
    bool disposed_ = false;
    int lastAllowed_ = 0;
    int levelToOpen_ = -1;
    std::vector<PieceAnimation> pieces_;
    std::shared_ptr<platform::display::Sprite> area_;
    std::vector<std::shared_ptr<platform::display::Sprite>> levelStrips_;
    std::vector<std::shared_ptr<platform::display::Sprite>> masks_;
    std::shared_ptr<platform::display::Texture> stripPicture_;
    std::shared_ptr<platform::display::TextureAtlas> stripAtlas_;
    std::shared_ptr<platform::display::MovieClip> padlock_;
    std::shared_ptr<platform::display::TextureAtlas> padlockAtlas_;
    std::shared_ptr<platform::animation::DelayedCall> padlockStart_;
};

/// The coming-soon popup of a disabled chapter: the chapter's picture for the current locale
/// (`comingSoonUrl`), 778 x 749, with a "CLOSE" label; both let taps through to the popup's
/// backdrop, which closes it. It disposes itself when the popup service closes it.
class LevelSelectionDisabledView : public platform::display::Sprite {
public:
    static constexpr double WIDTH = 778;
    static constexpr double HEIGHT = 749;

    explicit LevelSelectionDisabledView(platform::Object chapter);
    ~LevelSelectionDisabledView() override;

    void dispose() override;

private:
    void draw();

    platform::Object chapter_;
    bool drawn_ = false;
    bool disposed_ = false;
};

} // namespace game::core::modules::map
