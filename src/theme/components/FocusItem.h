#pragma once

#include "core/view/DefaultView.h"

#include <memory>

namespace platform::display {
class Image;
class Texture;
} // namespace platform::display

namespace game::theme::components {

/// The photo frame of the social rows and tiles: the frame ("fi_texture") with the photo
/// inside, always 80% of the frame's width and height and centred; selected, the green frame
/// ("fis_texture", made the first time) replaces the plain one. A frame without a photo shows
/// the frame's own empty-portrait art. The photo's texture belongs to the caller: the frame only
/// frees its image.
class FocusItem : public core::view::DefaultView {
public:
    static constexpr double PHOTO_SCALE = 0.8;

    /// `photo` may be null.
    explicit FocusItem(const std::shared_ptr<platform::display::Texture>& photo = nullptr);

    /// Replaces the photo by a new image of `photo` (null: ignored).
    void addPhoto(const std::shared_ptr<platform::display::Texture>& photo);
    /// The frame takes exactly `width` x `height`; the photo follows.
    void setContainerDimensions(double width, double height);
    /// The green frame while selected, the plain one otherwise.
    void toogleSelect(bool selected);
    void dispose() override;

    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& container() const {
        return container_;
    }
    /// The green frame, null until the first selection.
    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& selectedContainer() const {
        return selectedContainer_;
    }
    [[nodiscard]] const std::shared_ptr<platform::display::Image>& photo() const { return photo_; }
    [[nodiscard]] bool isSelected() const { return selected_; }

private:
    void placePhoto();

    double frameWidth_ = 0, frameHeight_ = 0;
    bool selected_ = false;
    std::shared_ptr<platform::display::DisplayObject> container_, selectedContainer_;
    std::shared_ptr<platform::display::Image> photo_;
};

/// The blue background of a social row or tile ("fic_texture", green "fics_texture" when made
/// selected): made with a content size, the image is 20 larger each way (its padding).
class FocusItemContainer : public core::view::DefaultView {
public:
    static constexpr int PADDING = 20;

    /// Fractions of the sizes are cut.
    explicit FocusItemContainer(double width = 0, double height = 0, bool selected = false);
    /// The image takes exactly `width` x `height` (no padding).
    void setContainerDimensions(double width, double height);
    void dispose() override;

    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& image() const { return image_; }
    [[nodiscard]] bool selected() const { return selected_; }

private:
    bool selected_;
    std::shared_ptr<platform::display::DisplayObject> image_;
};

/// The header strip of a challenge row and the frame of its reward ("hic_texture"), 20 larger
/// each way than the size it is made with.
class HeaderItemContainer : public core::view::DefaultView {
public:
    static constexpr int PADDING = 20;

    /// Fractions of the sizes are cut.
    explicit HeaderItemContainer(double width = 0, double height = 0);
    /// The image takes exactly `width` x `height` (no padding).
    void setContainerDimensions(double width, double height);
    void dispose() override;

    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& image() const { return image_; }

private:
    std::shared_ptr<platform::display::DisplayObject> image_;
};

/// The frame of `key` from the theme, sized; without a theme or its region, a plain rectangle of
/// `fallbackColour` (so a row never goes without its frame).
[[nodiscard]] std::shared_ptr<platform::display::DisplayObject>
socialFrame(const core::view::DefaultView& view, const char* key, double width, double height,
            unsigned fallbackColour);

} // namespace game::theme::components
