#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::animation {
class Juggler;
}
namespace platform::controls {
class Button;
class ProgressBar;
} // namespace platform::controls
namespace platform::display {
class Image;
class ParticleSystem;
class TextField;
class TextureAtlas;
} // namespace platform::display
namespace platform::events {
class EventDispatcher;
}

namespace game::theme::components {

/// The plain top-bar pill: an icon, a stretched background, a value text and an optional "plus"
/// button (stars, coins, dollars).
///
/// The kind picks the icon from the atlas ("money" notes, "cash" coins, "star" the home star);
/// a kind not in the table has no icon and the pill is never arranged. The parts are attached
/// when the pill first reaches the stage (background, icon, button, text), then arranged; the
/// pill then sends the plain event "OK". The value text keeps to the background: a long value
/// shrinks to fit.
///
///     auto coins = std::make_shared<StatusBasic>(nullptr, StatusBasic::CASH, 160, false);
///     coins->setInfo("1250");
class StatusBasic : public platform::display::Sprite {
public:
    static constexpr char BG[] = "background";
    static constexpr char ICON[] = "icon";
    static constexpr char PROGRESS[] = "progress";
    static constexpr char ACTION[] = "action";
    static constexpr char TEXT[] = "text";
    static constexpr char MONEY[] = "money";
    static constexpr char CASH[] = "cash";
    static constexpr char STAR[] = "star";
    static constexpr int PADDING_ACTION = 4;
    /// The plain event sent after each arrangement.
    static constexpr char ARRANGED[] = "OK";

    /// `atlas`: where the pictures come from (null: the theme's base atlas).
    explicit StatusBasic(std::shared_ptr<platform::display::TextureAtlas> atlas, std::string type = "",
                         int desireWidth = 200, bool hasAction = true);

    /// The value text, placed again at the background's left edge.
    void setInfo(const std::string& info);
    void setTextColor(unsigned colour);
    /// Replaces the background before the pill is shown.
    void setBackgroundImage(std::shared_ptr<platform::display::DisplayObject> background);
    /// Arranges the parts; nothing while one is missing.
    virtual void updateView();

    [[nodiscard]] const std::string& type() const { return type_; }
    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& background() const { return bg_; }
    [[nodiscard]] const std::shared_ptr<platform::display::Image>& icon() const { return icon_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& action() const { return action_; }
    [[nodiscard]] const std::shared_ptr<platform::display::TextField>& text() const { return text_; }
    /// Whether the last `updateView` arranged the parts.
    [[nodiscard]] bool arranged() const { return arranged_; }

protected:
    /// The button's style, then `setType`.
    virtual void initSettings();
    /// The icon of the kind from the table; none for another kind.
    virtual void setType();
    [[nodiscard]] virtual bool hasType() const;
    virtual void addChildrenFirstTime();

private:
    std::shared_ptr<platform::display::TextureAtlas> atlas_;
    std::string type_;
    int desireWidth_;
    bool attached_ = false, arranged_ = false;
    std::shared_ptr<platform::display::DisplayObject> bg_;
    std::shared_ptr<platform::display::Image> icon_;
    std::shared_ptr<platform::controls::Button> action_;
    std::shared_ptr<platform::display::TextField> text_;
};

/// How a `Status` takes a new value.
struct StatusProgressOptions {
    /// The bar tweens to the value over 0.4 s (else it takes it at once).
    bool animated = false;
    /// With `animated`, a rise counts the text up one by one.
    bool textAnimate = false;
    /// With `animated`, a rise from below the maximum starts a 2 s particle burst.
    bool particlesAnimate = false;
};

/// The top-bar pill with a progress bar: the energy pill (a value out of a maximum) and the
/// level pill (kind "default"), which takes the player's total experience, shows the progress
/// within the level it derives and announces each level gained as "levelup" on the map view.
///
/// Parts, back to front: bar (a toolkit progress bar, minimum 0, 45 high, the kind's fill style),
/// icon, "plus" button, text shadow, text. The value text sits right-aligned under the bar's
/// right end and never grows wider than the bar (a long value shrinks). A value below 0 is taken
/// as 0. Animations run on the juggler given (null: the current runtime's).
///
///     auto energy = std::make_shared<Status>(nullptr, Status::ENERGY, 110, 140);
///     energy->setProgressValue(85, {.animated = true, .particlesAnimate = true});
///     energy->setInfo("85");   // "85 / 110"
class Status : public platform::display::Sprite {
public:
    static constexpr char ICON[] = "icon";
    static constexpr char PROGRESS[] = "progress";
    static constexpr char ACTION[] = "action";
    static constexpr char TEXT[] = "text";
    static constexpr char TEXT_SHADOW[] = "textShadow";
    static constexpr char LEVEL[] = "default";
    static constexpr char ENERGY[] = "energy";
    static constexpr char MONEY[] = "money";
    static constexpr char CASH[] = "cash";
    static constexpr char STAR[] = "star";
    static constexpr int PADDING_ACTION = 4;
    static constexpr double BAR_HEIGHT = 45;
    static constexpr double TWEEN_TIME = 0.4, COUNT_STEP_TIME = 0.05, PARTICLES_TIME = 2.0;
    /// The plain event sent after each arrangement.
    static constexpr char ARRANGED[] = "OK";
    /// Sent on the map view when the level pill derives a higher level.
    static constexpr char LEVEL_UP[] = "levelup";

    explicit Status(std::shared_ptr<platform::display::TextureAtlas> atlas, std::string type = "",
                    double maxValue = 100, int progressWidth = 200,
                    std::shared_ptr<platform::animation::Juggler> juggler = nullptr);
    ~Status() override;

    /// The value text: `info`, then " / " and the maximum (when there is one, `maxValueFlag` is
    /// set and this is not the level pill); the level pill shows "LEVEL " and `info`.
    void setInfo(const std::string& info, bool maxValueFlag = true);
    /// A new value (the level pill: the total experience).
    void setProgressValue(long long value, const StatusProgressOptions& options = {});
    /// Where a level rise is announced (held weakly).
    void setMapView(const std::shared_ptr<platform::events::EventDispatcher>& mapView);
    void setTextColor(unsigned colour);
    void setTextShadowColor(unsigned colour);
    /// Arranges the parts; nothing while one is missing.
    virtual void updateView();
    void dispose() override;

    /// Swap or read a part (before the pill is shown).
    void setIcon(std::shared_ptr<platform::display::Image> icon) { icon_ = std::move(icon); }
    [[nodiscard]] const std::shared_ptr<platform::display::Image>& getIcon() const { return icon_; }
    void setProgress(std::shared_ptr<platform::controls::ProgressBar> bar) { bar_ = std::move(bar); }
    [[nodiscard]] const std::shared_ptr<platform::controls::ProgressBar>& getProgress() const { return bar_; }
    void setAction(std::shared_ptr<platform::controls::Button> action) { action_ = std::move(action); }
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& getAction() const { return action_; }
    [[nodiscard]] const std::shared_ptr<platform::display::TextField>& text() const { return text_; }
    [[nodiscard]] const std::shared_ptr<platform::display::TextField>& textShadow() const { return shadow_; }

    /// The value last set (initially the maximum).
    double value;
    [[nodiscard]] const std::string& type() const { return type_; }
    /// The maximum shown after the value (0 on the level pill).
    [[nodiscard]] double textMaximum() const { return textMax_; }
    /// The level last announced (the level pill, once it had a value).
    [[nodiscard]] std::optional<int> announcedLevel() const { return announced_; }
    /// The particle burst running now, or null.
    [[nodiscard]] const std::shared_ptr<platform::display::ParticleSystem>& particles() const {
        return particles_;
    }
    [[nodiscard]] bool arranged() const { return arranged_; }

protected:
    virtual void addChildrenFirstTime();

private:
    void placeText();
    void countUp(double shown, double target);
    void startParticles();

    std::shared_ptr<platform::display::TextureAtlas> atlas_;
    std::shared_ptr<platform::animation::Juggler> juggler_;
    std::string type_;
    double textMax_;
    int progressWidth_;
    bool attached_ = false, arranged_ = false;
    std::optional<int> announced_;
    std::weak_ptr<platform::events::EventDispatcher> mapView_;
    std::shared_ptr<platform::controls::ProgressBar> bar_;
    std::shared_ptr<platform::display::Image> icon_;
    std::shared_ptr<platform::controls::Button> action_;
    std::shared_ptr<platform::display::TextField> text_, shadow_;
    std::shared_ptr<platform::display::ParticleSystem> particles_;
};

} // namespace game::theme::components
