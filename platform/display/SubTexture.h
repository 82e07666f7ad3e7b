#pragma once

#include "platform/display/Texture.h"

namespace platform::display {

/// A rectangular part of another texture (atlas regions, crops). Shares the parent's storage and
/// keeps the parent alive.
///
/// `region` is in the parent's points and may be fractional. `frame`, when given, describes
/// trimming the way atlases do: the texture shows at frame.width x frame.height, and its region's
/// pixels start at (-frame.x, -frame.y) inside that frame.
class SubTexture : public Texture {
public:
    SubTexture(std::shared_ptr<Texture> parent, const Rectangle& region,
               std::optional<Rectangle> frame = std::nullopt);
    [[nodiscard]] static std::shared_ptr<SubTexture> create(std::shared_ptr<Texture> parent,
                                                            const Rectangle& region,
                                                            std::optional<Rectangle> frame = std::nullopt) {
        return std::make_shared<SubTexture>(std::move(parent), region, frame);
    }

    [[nodiscard]] double width() const override { return frame_ ? frame_->width : region_.width; }
    [[nodiscard]] double height() const override { return frame_ ? frame_->height : region_.height; }
    [[nodiscard]] const std::optional<Rectangle>& frame() const override { return frame_; }
    [[nodiscard]] ConcreteTexture* root() const override { return parent_ ? parent_->root() : nullptr; }
    [[nodiscard]] Rectangle regionInRoot() const override;
    /// The region in the parent's points.
    [[nodiscard]] const Rectangle& region() const { return region_; }
    [[nodiscard]] const std::shared_ptr<Texture>& parent() const { return parent_; }
    [[nodiscard]] bool isDisposed() const override { return !parent_ || parent_->isDisposed(); }
    /// Lets go of the parent (the shared storage stays for its other users).
    void dispose() override { parent_.reset(); }

private:
    std::shared_ptr<Texture> parent_;
    Rectangle region_;
    std::optional<Rectangle> frame_;
};

} // namespace platform::display
