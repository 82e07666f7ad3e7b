#pragma once

#include "core/view/DefaultView.h"
#include "platform/display/DisplayObject.h"

#include <memory>
#include <string>

namespace platform::animation {
class Juggler;
}
namespace platform::display {
class TextField;
class TextureAtlas;
} // namespace platform::display
namespace game::core::view {
class LoadingDonut;
}

namespace game::theme::components {

/// The small coloured disc with a number that sits on a button or a tile (pending challenges,
/// card quantities, booster uses).
///
/// The background is the base atlas region "Controls/" + style + "_badge": a plain image, or a
/// nine-slice image stretching the 2 x 2 square at (18, 18). It draws itself each time it is
/// added to the stage, and again on `changeCount`. The number shrinks to stay inside the disc
/// (a count of 123456 stays readable); a count below 0 is kept as 0. Without the region (or
/// without a theme) a plain 38 x 38 square of the style's colour stands in.
///
///     auto pending = std::make_shared<Badge>(3, Badge::GREEN, true);
class Badge : public core::view::DefaultView {
public:
    static constexpr char RED[] = "red";
    static constexpr char BLACK[] = "black";
    static constexpr char GREEN[] = "green";
    /// The stretchable centre of a nine-slice badge.
    static constexpr double SCALE9_X = 18, SCALE9_Y = 18, SCALE9_SIZE = 2;

    /// `atlas`: where the background comes from (null: the theme's base atlas).
    explicit Badge(int count = 1, std::string style = RED, bool scale9 = false,
                   std::shared_ptr<platform::display::TextureAtlas> atlas = nullptr);

    /// The background's width, fraction dropped.
    [[nodiscard]] int getWidth() const;
    /// One use: the count drops by one, never below 0, and the new count shows.
    virtual void performAction();
    /// Sets the count (below 0: 0) and draws the badge again.
    void changeCount(int count);
    void dispose() override;

    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] const std::string& style() const { return style_; }
    [[nodiscard]] bool scale9() const { return scale9_; }
    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& background() const { return bg_; }
    /// The number on show (the newest field), or null before the first drawing.
    [[nodiscard]] const std::shared_ptr<platform::display::TextField>& counter() const { return counter_; }

protected:
    /// Background, `middleHook`, number.
    void updateView();
    /// Between the background and the number; nothing here.
    virtual void middleHook() {}
    void setTextCounter();
    void setBg();

private:
    int count_;
    std::string style_;
    bool scale9_;
    std::shared_ptr<platform::display::DisplayObject> bg_;
    std::shared_ptr<platform::display::TextField> counter_;
};

/// The badge of the timed boosters: always a red plain badge; each use also runs a full-disc
/// countdown ring over the background (under the number) for `timeLength` seconds, on the
/// juggler given (null: the current runtime's). A new use while a ring runs replaces it, so a
/// badge shows at most one ring; the ring goes when it ends or when the badge is disposed.
class BadgeTimer : public Badge {
public:
    static constexpr unsigned FILL_COLOR = 0x259C05, BACKGROUND_COLOR = 0x134F03, BORDER_COLOR = 0xFFFFFF;

    explicit BadgeTimer(double timeLength, int count = 1,
                        std::shared_ptr<platform::display::TextureAtlas> atlas = nullptr,
                        std::shared_ptr<platform::animation::Juggler> juggler = nullptr);

    void performAction() override;
    void dispose() override;

    /// The running ring, or null.
    [[nodiscard]] const std::shared_ptr<core::view::LoadingDonut>& ring() const { return ring_; }
    [[nodiscard]] double timeLength() const { return timeLength_; }

protected:
    void middleHook() override;

private:
    void dropRing(platform::display::Removal how = platform::display::Removal::Dispose);

    double timeLength_;
    std::shared_ptr<platform::animation::Juggler> juggler_;
    std::shared_ptr<platform::display::Sprite> holder_;
    std::shared_ptr<core::view::LoadingDonut> ring_;
};

} // namespace game::theme::components
