#pragma once

#include "platform/controls/Label.h"
#include "platform/controls/ListItemRenderer.h"
#include "platform/display/TouchEvent.h"
#include "theme/components/SocialItemData.h"

#include <memory>
#include <string>

namespace platform::display {
class Scale3Image;
}
namespace game::core::view {
class DefaultView;
}

namespace game::theme::components {

/// What the social renderers share: the record they hold (`SocialItem`), and a redraw that
/// applies a new or re-announced record (`commitRecord`), takes the row's size unless the list
/// gave both dimensions, and lays the row out. The row is made once, when the renderer first
/// initializes, and every later record is applied to it in place.
class SocialItemRenderer : public platform::controls::ListItemRenderer {
public:
    /// The record held, or null.
    [[nodiscard]] SocialItem record() const;

protected:
    /// Makes the row (once).
    virtual void createRow() = 0;
    /// The row, once made.
    [[nodiscard]] virtual core::view::DefaultView* rowView() const = 0;
    /// Applies a record that is held (never called with null).
    virtual void commitRecord(const SocialItem& record) = 0;
    /// Lays the row out.
    virtual void layoutRow() = 0;

    void initialize() override;
    void draw() override;

    /// Follows a tap on the renderer: true when a touch that began on it ends on it (no drag
    /// threshold), false for every other phase or touch.
    bool tapEnded(platform::display::TouchEvent& e);

private:
    int touchId_ = -1;
};

/// A toolkit label of the theme's `style` ("" for the default style) reading `text`.
[[nodiscard]] std::shared_ptr<platform::controls::Label> socialLabel(const std::string& style,
                                                                     const std::string& text = {});
/// Measures `label` and, when it is wider than `maxWidth`, scales it down to fit (a long name
/// never runs out of its box).
void fitLabel(platform::controls::Label& label, double maxWidth);
/// A strip of the base atlas cut in three (`first`, `middle`); without the region, a plain
/// rectangle of `fallbackColour` stands in.
[[nodiscard]] std::shared_ptr<platform::display::DisplayObject>
socialStrip(const core::view::DefaultView& view, const std::string& region, double first, double middle,
            bool vertical, unsigned fallbackColour);
/// A nine-slice picture of the base atlas around the `w` x `h` centre at (`x`, `y`), or a plain
/// rectangle of `fallbackColour`.
[[nodiscard]] std::shared_ptr<platform::display::DisplayObject>
socialSlice9(const core::view::DefaultView& view, const std::string& region, double x, double y, double w,
             double h, unsigned fallbackColour, double fallbackAlpha = 1);
/// An image of the base atlas region, or null when the theme lacks it.
[[nodiscard]] std::shared_ptr<platform::display::DisplayObject>
socialIcon(const core::view::DefaultView& view, const std::string& region);

} // namespace game::theme::components
