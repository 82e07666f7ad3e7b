#pragma once

#include "core/view/GenericView.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::animation {
class Juggler;
}
namespace platform::controls {
class Button;
class PageIndicator;
class ScrollContainer;
} // namespace platform::controls
namespace platform::display {
class Image;
class MovieClip;
class ParticleSystem;
class TextField;
class Texture;
class TextureAtlas;
} // namespace platform::display

namespace game::theme::components {

class PaginationControlsBehaviour;

/// How a `ChapterItem` starts.
struct ChapterItemOptions {
    /// A closed chapter shows a dark veil and a padlock.
    bool locked = true;
    /// The card plays the unlock animation when it is laid out.
    bool toUnlock = false;
    std::string id = {};
    std::string name = {};
    /// The player's stars in the chapter, as shown ("7/30").
    std::string stars = {};
};

/// One chapter card of the carousel: a frame, the cover (a dark placeholder until the picture
/// arrives) with the chapter's number and name, the player's stars in a badge, and, for a closed
/// chapter, a veil with a padlock. A card to unlock plays the padlock animation with a sparkle and
/// then the veil fades away.
///
/// The labels and the star badge take no touches: a touch reaches the picture or the
/// placeholder beneath, whose name (`setImageName`, `setQuadName`) tells the chapter.
class ChapterItem : public platform::display::Sprite {
public:
    static constexpr char CONTAINER[] = "container";
    static constexpr char COVER_QUAD[] = "coverQuad";
    static constexpr char ICON[] = "icon";
    static constexpr char LOCK_PANEL[] = "lockPanel";
    static constexpr char STAR_CONTAINER[] = "starContainer";
    static constexpr int CHAPTER_WIDTH = 266;
    static constexpr int CHAPTER_HEIGHT = 347;
    static constexpr int PADDING_CHAPTER_ITEM = 10;
    static constexpr unsigned COVER_COLOUR = 0x101C29;
    static constexpr double VEIL_ALPHA = 0.9, PICTURE_FADE_TIME = 0.8;
    static constexpr double UNLOCK_DELAY = 1.0, SPARKLE_TIME = 2.0, VEIL_FADE_TIME = 1.0;
    static constexpr double PADLOCK_FPS = 100;
    /// The padlock animation's frames in the embedded padlock atlas.
    static constexpr char PADLOCK_FRAMES[] = "Símbolo 30";

    /// `atlas`: where the pictures come from (null: the theme's base atlas); `juggler`: the
    /// animation clock (null: the current runtime's).
    explicit ChapterItem(std::shared_ptr<platform::display::TextureAtlas> atlas,
                         const ChapterItemOptions& options = {},
                         std::shared_ptr<platform::animation::Juggler> juggler = nullptr);
    ~ChapterItem() override;

    /// Lays the card out; runs when the card is first added to the stage.
    void updateView();
    /// Shows the cover picture made from `texture`, fading in; the veil and padlock of a closed
    /// card stay on top. Null: nothing.
    void updateImage(std::shared_ptr<platform::display::Texture> texture);
    void setImageName(const std::string& name);
    void setQuadName(const std::string& name);
    /// Set before the card is shown.
    void setLocked(bool locked) { locked_ = locked; }
    void setToUnlock(bool toUnlock) { toUnlock_ = toUnlock; }
    void setContainer(std::shared_ptr<platform::display::DisplayObject> frame) { frame_ = std::move(frame); }
    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& getContainer() const {
        return frame_;
    }
    void setImage(std::shared_ptr<platform::display::Image> picture) { picture_ = std::move(picture); }
    [[nodiscard]] const std::shared_ptr<platform::display::Image>& getImage() const { return picture_; }
    void setIcon(std::shared_ptr<platform::display::DisplayObject> icon) { lock_ = std::move(icon); }
    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& getIcon() const { return lock_; }
    void dispose() override;

    std::string chapterId;
    [[nodiscard]] bool locked() const { return locked_; }
    [[nodiscard]] bool toUnlock() const { return toUnlock_; }
    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& placeholder() const {
        return cover_;
    }
    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& veil() const { return veil_; }
    [[nodiscard]] const std::shared_ptr<platform::display::TextField>& chapterLabel() const {
        return chapterLabel_;
    }
    [[nodiscard]] const std::shared_ptr<platform::display::TextField>& nameLabel() const {
        return nameLabel_;
    }
    [[nodiscard]] const std::shared_ptr<platform::display::TextField>& starsLabel() const {
        return starsLabel_;
    }
    [[nodiscard]] const std::shared_ptr<platform::display::MovieClip>& padlock() const { return padlock_; }
    [[nodiscard]] const std::shared_ptr<platform::display::ParticleSystem>& sparkle() const {
        return sparkle_;
    }
    /// "Chapter " and the id read as a number ("01": 1); an id that is no number is shown as it is.
    [[nodiscard]] static std::string chapterTitle(const std::string& id);
    /// Lays out the number, the name and the star badge over the picture (or the placeholder).
    void setChapterInformation();

private:
    void startUnlockAnimation();
    void onPadlockDone();

    std::shared_ptr<platform::display::TextureAtlas> atlas_;
    std::shared_ptr<platform::animation::Juggler> juggler_;
    bool locked_, toUnlock_;
    bool attached_ = false;
    std::shared_ptr<platform::display::DisplayObject> frame_, cover_, veil_, lock_;
    std::shared_ptr<platform::display::TextField> chapterLabel_, nameLabel_, starsLabel_;
    std::shared_ptr<platform::display::Image> picture_;
    std::string pictureName_;
    std::shared_ptr<platform::display::Texture> pictureTexture_;
    std::shared_ptr<platform::display::MovieClip> padlock_;
    std::shared_ptr<platform::display::ParticleSystem> sparkle_;
};

/// How a `ChapterSelector` looks.
struct ChapterSelectorOptions {
    /// Kept for the seasonal event (the decoration itself comes with `activateSpecialEvent`).
    bool specialEvent = false;
};

/// The map's chapter carousel: chapter cards three to a page in a paged container over a
/// stretched background, with "next" / "previous" arrows and a page indicator
/// (`PaginationControlsBehaviour`). It sends no events itself; the cards' touches bubble up.
///
///     auto carousel = std::make_shared<ChapterSelector>(nullptr, 1028, 515, "Select Chapter");
///     carousel->addChapters(cards);
///     view->addChild(carousel);
///     carousel->navigateToChapter("05");
class ChapterSelector : public core::view::GenericView {
public:
    static constexpr int CHAPTER_PER_PAGE = 3;
    static constexpr double ARROW_SIZE = 66, GAP = 15, SCROLL_TIME = 1.0;
    /// The faded padlock an empty carousel shows.
    static constexpr char EMPTY_STATE[] = "emptyState";

    ChapterSelector(std::shared_ptr<platform::display::TextureAtlas> atlas, int width, int height,
                    std::string headerText, const ChapterSelectorOptions& options = {});
    ~ChapterSelector() override;

    /// Attaches the cards in order; before the carousel is first added to the stage.
    void addChapters(const std::vector<std::shared_ptr<ChapterItem>>& chapters);
    /// Scrolls to the page of that chapter; nothing for no id, the first card or an unknown id.
    void navigateToChapter(const std::string& chapterId);
    /// Puts the seasonal decoration right above the background (once on the stage).
    void activateSpecialEvent();
    void dispose() override;

    [[nodiscard]] const std::vector<std::shared_ptr<ChapterItem>>& chapters() const { return chapters_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::ScrollContainer>& container() const {
        return container_;
    }
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& nextButton() const { return next_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Button>& previousButton() const {
        return previous_;
    }
    [[nodiscard]] const std::shared_ptr<platform::controls::PageIndicator>& pageIndicator() const {
        return indicator_;
    }
    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& background() const { return bg_; }
    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& decoration() const {
        return decoration_;
    }
    [[nodiscard]] const std::string& headerText() const { return headerText_; }
    [[nodiscard]] bool specialEvent() const { return specialEvent_; }

private:
    void show();

    std::shared_ptr<platform::display::TextureAtlas> atlas_;
    int width_, height_;
    std::string headerText_;
    bool specialEvent_;
    bool attached_ = false;
    std::shared_ptr<platform::display::DisplayObject> bg_, decoration_;
    std::shared_ptr<platform::controls::ScrollContainer> container_;
    std::shared_ptr<platform::controls::Button> next_, previous_;
    std::shared_ptr<platform::controls::PageIndicator> indicator_;
    std::unique_ptr<PaginationControlsBehaviour> pagination_;
    std::vector<std::shared_ptr<ChapterItem>> chapters_;
};

} // namespace game::theme::components
