#pragma once

#include "platform/display/Geometry.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace platform::display {
class Image;
class Scale9Image;
} // namespace platform::display

namespace game::core::modules::gameplay {

/// One tile of the puzzle: a region of the level's background picture and, while it is out of
/// place, a cover drawn above it. Made untouchable; the shuffle makes the moved tiles touchable.
class PuzzlePiece : public platform::display::Sprite {
public:
    /// Shows `picture`; `correctPosition` and `actualPosition` are `homeIndex`.
    PuzzlePiece(std::shared_ptr<platform::display::Image> picture, unsigned homeIndex);
    ~PuzzlePiece() override;

    /// The tile's home index.
    unsigned correctPosition;
    /// The index of the place the tile occupies (the home index of the tile that belongs there).
    unsigned actualPosition;
    /// True while a finger holds the tile.
    bool hitted = false;
    /// Where the tile was grabbed, in its own coordinates.
    platform::display::Point offset;

    /// The cover, sized to the picture and drawn above it.
    void setCover(std::shared_ptr<platform::display::Scale9Image> cover);
    /// The cover goes and the picture comes to the top.
    void setImage();
    [[nodiscard]] const std::shared_ptr<platform::display::Image>& getImage() const { return picture_; }
    /// The cover, or null.
    [[nodiscard]] const std::shared_ptr<platform::display::Scale9Image>& cover() const { return cover_; }
    [[nodiscard]] bool isCorrect() const { return correctPosition == actualPosition; }
    /// The pointer shows the hand over the tile.
    void changeCursor();
    /// Removes the listeners and frees the cover and the picture.
    void dispose() override;

private:
    std::shared_ptr<platform::display::Image> picture_;
    std::shared_ptr<platform::display::Scale9Image> cover_;
};

} // namespace game::core::modules::gameplay
