/*
 * Draws the chapter carousel: cards with cover, picture, labels and star badge, in a container
 * that pages sideways with arrows and a page indicator. Both classes build their parts in the
 * constructor and arrange them the first time they reach the stage, guarded by attached_. A
 * picture that arrives later is slipped in above the cover and the labels are placed again. A
 * newly opened card plays a chain of timed steps, from padlock and sparkle to a fading veil, run
 * by a juggler; without one the chain ends at once.
 */
#include "theme/components/ChapterSelector.h"

#include "core/bootstrap/Runtime.h"
#include "core/services/assets/EmbeddedAssets.h"
#include "platform/animation/Juggler.h"
#include "platform/controls/Button.h"
#include "platform/controls/PageIndicator.h"
#include "platform/controls/ScrollContainer.h"
#include "platform/controls/TiledRowsLayout.h"
#include "platform/display/EventType.h"
#include "platform/display/Image.h"
#include "platform/display/MovieClip.h"
#include "platform/display/ParticleSystem.h"
#include "platform/display/Quad.h"
#include "platform/display/SliceImage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"
#include "theme/BaseTheme.h"
#include "theme/components/HintBurst.h"
#include "theme/components/PaginationControlsBehaviour.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace game::theme::components {

using platform::display::DisplayObject;
using platform::display::EventType;
using platform::display::Quad;
using platform::display::TextField;
using platform::display::TextFormat;

namespace {

constexpr char kFont[] = "ComicGralNonCCF";
constexpr char kTag[] = "components";
const platform::animation::Property<DisplayObject> kAlpha{&DisplayObject::alpha, &DisplayObject::setAlpha};

// An atlas given by the caller wins; otherwise the theme's atlas is used, and null comes back when
// there is no theme. textureOf turns that null into a missing texture, which the frame, lock and
// badge answer with plain quads.
std::shared_ptr<platform::display::TextureAtlas>
atlasOrTheme(std::shared_ptr<platform::display::TextureAtlas> atlas) {
    if (atlas) return atlas;
    const auto& theme = core::view::DefaultView::_theme;
    return theme ? theme->getAtlas() : nullptr;
}

std::shared_ptr<platform::animation::Juggler>
jugglerOrRuntime(std::shared_ptr<platform::animation::Juggler> juggler) {
    if (juggler) return juggler;
    auto* runtime = core::bootstrap::Runtime::current();
    return runtime ? runtime->jugglerPtr() : nullptr;
}

std::shared_ptr<platform::display::Texture>
textureOf(const std::shared_ptr<platform::display::TextureAtlas>& atlas, const std::string& region) {
    return atlas ? atlas->getTexture(region) : nullptr;
}

std::shared_ptr<TextField> label(const std::string& text, double size, unsigned colour) {
    auto t = std::make_shared<TextField>(ChapterItem::CHAPTER_WIDTH, size * 1.4, text,
                                         TextFormat{.font = kFont, .size = size, .color = colour});
    t->setTouchable(false);
    return t;
}

// The embedded padlock atlas, decoded once per run.
std::shared_ptr<platform::display::TextureAtlas> padlockAtlas() {
    using core::services::EmbeddedAssets;
    // The cache is weak: the atlas is shared while something still holds it, and decoded again by
    // the first call after the last holder lets go.
    static std::weak_ptr<platform::display::TextureAtlas> cached;
    if (auto atlas = cached.lock()) return atlas;
    auto* runtime = core::bootstrap::Runtime::current();
    auto assets = EmbeddedAssets::movieClass();
    const auto* xml = assets ? assets->constant(EmbeddedAssets::CandadoAtlasXML) : nullptr;
    if (!runtime || !xml) {
        platform::host::log::error(kTag, "no padlock atlas; a chapter opens without its padlock");
        return nullptr;
    }
    auto texture =
        embedded::EmbeddedFiles::texture(*assets, EmbeddedAssets::CandadoAtlasPng, runtime->host().images());
    if (!texture) return nullptr;
    auto atlas = platform::display::TextureAtlas::fromXml(std::move(texture), xml->text());
    cached = atlas;
    return atlas;
}

} // namespace

// -- ChapterItem --------------------------------------------------------------------------------

ChapterItem::ChapterItem(std::shared_ptr<platform::display::TextureAtlas> atlas,
                         const ChapterItemOptions& options,
                         std::shared_ptr<platform::animation::Juggler> juggler)
    : chapterId(options.id), atlas_(atlasOrTheme(std::move(atlas))),
      juggler_(jugglerOrRuntime(std::move(juggler))), locked_(options.locked), toUnlock_(options.toUnlock) {
    // The frame reaches PADDING_CHAPTER_ITEM beyond the cover on each side, which is why
    // updateView offsets the cover and the veil by the same amount.
    constexpr double framedW = CHAPTER_WIDTH + 2 * PADDING_CHAPTER_ITEM;
    constexpr double framedH = CHAPTER_HEIGHT + 2 * PADDING_CHAPTER_ITEM;
    if (auto t = textureOf(atlas_, "Panels/sc9_chapter"))
        frame_ = platform::display::Scale9Image::create(std::move(t), {20, 20, 6, 6});
    else
        frame_ = Quad::create(framedW, framedH, 0x6A4C9C);
    frame_->setWidth(framedW);
    frame_->setHeight(framedH);
    frame_->setName(CONTAINER);
    cover_ = Quad::create(CHAPTER_WIDTH, CHAPTER_HEIGHT, COVER_COLOUR);
    cover_->setName(COVER_QUAD);
    veil_ = Quad::create(CHAPTER_WIDTH, CHAPTER_HEIGHT, COVER_COLOUR);
    veil_->setAlpha(VEIL_ALPHA);
    veil_->setName(LOCK_PANEL);
    if (auto t = textureOf(atlas_, "icons/lock"))
        lock_ = platform::display::Image::create(std::move(t));
    else
        lock_ = Quad::create(64, 80, 0x8C8C8C);
    lock_->setName(ICON);
    chapterLabel_ = label(chapterTitle(chapterId), 24, 0xB9C8FE);
    nameLabel_ = label(options.name, 36, 0xFFFFFF);
    starsLabel_ = label(options.stars, 48, 0xFFFFFF);
    // Without wrapping and with automatic size the label is as wide as its text, and
    // setChapterInformation compares that width with the room in the badge.
    starsLabel_->setWordWrap(false);
    starsLabel_->setAutoSize(platform::display::AutoSize::BothDirections);
    // A card taken off the stage and put back keeps its arrangement: attached_ lets updateView run
    // from here just once.
    addEventListener(EventType::ADDED_TO_STAGE, platform::events::Owner(*this), "chapter.stage", [this] {
        if (attached_) return;
        attached_ = true;
        updateView();
    });
}

ChapterItem::~ChapterItem() {
    // Tweens and delayed calls capture this, so those still pending must go even if dispose was
    // never called.
    if (juggler_) juggler_->removeByOwner(platform::events::Owner(*this));
}

std::string ChapterItem::chapterTitle(const std::string& id) {
    int number = 0;
    const auto* end = id.data() + id.size();
    auto [ptr, ec] = std::from_chars(id.data(), end, number);
    // The whole id must be a number to be rewritten: "07" becomes "Chapter 7", while "7b" stays
    // "Chapter 7b" and an empty id gives "Chapter " alone.
    if (id.empty() || ec != std::errc() || ptr != end) return "Chapter " + id;
    return "Chapter " + std::to_string(number);
}

void ChapterItem::updateView() {
    // Parts not yet in the card are added from back to front: frame, cover, veil, lock. Those
    // already there keep their place.
    for (const auto& part : {frame_, cover_, veil_, lock_})
        if (part && part->parent() != this) addChild(part);
    frame_->setPosition(0, 0);
    cover_->setPosition(PADDING_CHAPTER_ITEM, PADDING_CHAPTER_ITEM);
    veil_->setPosition(PADDING_CHAPTER_ITEM, PADDING_CHAPTER_ITEM);
    lock_->setPosition(cover_->x() + cover_->width() / 2 - lock_->width() / 2,
                       cover_->y() + cover_->height() / 2 - lock_->height() / 2);
    if (picture_) {
        picture_->setPosition(cover_->x(), cover_->y());
        if (picture_->parent() != this) addChildAt(picture_, getChildIndex(cover_.get()) + 1);
    }
    // A card whose picture has not come (or never comes) still shows its number, name and stars.
    setChapterInformation();
    // An open card loses its veil and lock here, and startUnlockAnimation then brings the veil
    // back for a card that is to be unlocked, so the animation has to come second.
    if (!locked_) {
        veil_->removeFromParent();
        lock_->removeFromParent();
    }
    if (toUnlock_) startUnlockAnimation();
}

// Replaces the picture, disposing the old one, and fades the new one in from alpha 0, or shows it
// at once without a juggler. A null texture is ignored and the current picture stays. The new one
// is stretched to CHAPTER_WIDTH by CHAPTER_HEIGHT, whatever the texture's proportions.
void ChapterItem::updateImage(std::shared_ptr<platform::display::Texture> texture) {
    if (!texture) return;
    if (picture_) picture_->removeFromParent(platform::display::Removal::Dispose);
    pictureTexture_ = texture;
    picture_ = platform::display::Image::create(std::move(texture));
    picture_->setWidth(CHAPTER_WIDTH);
    picture_->setHeight(CHAPTER_HEIGHT);
    picture_->setPosition(cover_->x(), cover_->y());
    picture_->setAlpha(0);
    if (!pictureName_.empty()) picture_->setName(pictureName_);
    const int above = cover_->parent() == this ? getChildIndex(cover_.get()) + 1 : numChildren();
    addChildAt(picture_, above);
    setChapterInformation();
    // The call above may have just added the star badge as the last child, so a locked card gets
    // its veil and lock put over it again.
    if (locked_) {
        addChild(veil_);
        addChild(lock_);
    }
    if (juggler_)
        juggler_->tween(std::static_pointer_cast<DisplayObject>(picture_), PICTURE_FADE_TIME, {{kAlpha, 1.0}},
                        {.owner = platform::events::Owner(*this)});
    else
        picture_->setAlpha(1);
}

// Can be called repeatedly: the badge is built once and found by its name afterwards, so later
// calls only move it, and the labels are taken out and put back. While neither the cover nor a
// picture is in the card there is nothing to place them against, and it returns early.
void ChapterItem::setChapterInformation() {
    const std::shared_ptr<DisplayObject> under =
        picture_ && picture_->parent() == this ? std::static_pointer_cast<DisplayObject>(picture_) : cover_;
    if (under->parent() != this) return;
    // 1. The star badge, one per card.
    auto badge = std::dynamic_pointer_cast<platform::display::Sprite>(getChildByName(STAR_CONTAINER));
    if (!badge) {
        badge = platform::display::Sprite::create();
        badge->setName(STAR_CONTAINER);
        badge->setTouchable(false);
        std::shared_ptr<DisplayObject> back;
        if (auto t = textureOf(atlas_, "Panels/chapterStarContainer"))
            back = platform::display::Image::create(std::move(t));
        else
            back = Quad::create(180, 64, 0x2A2438);
        badge->addChild(back);
        std::shared_ptr<DisplayObject> star;
        if (auto t = textureOf(atlas_, "icons/star_home"))
            star = platform::display::Image::create(std::move(t));
        else
            star = Quad::create(44, 44, 0xF5C518);
        const double bh = back->height();
        star->setHeight(std::min(star->height(), bh * 0.8));
        star->setScaleX(star->scaleY());
        star->setPosition(bh * 0.1, bh / 2 - star->height() / 2);
        badge->addChild(star);
        // The stars text keeps inside the badge: a long text shrinks.
        const double room = back->width() - star->x() - star->width() - bh * 0.2;
        if (starsLabel_->width() > room) {
            const double h = starsLabel_->height();
            starsLabel_->setAutoSize(platform::display::AutoSize::None);
            starsLabel_->setAutoScale(true);
            starsLabel_->setWidth(std::max(room, 1.0));
            starsLabel_->setHeight(h);
        }
        starsLabel_->setPosition(star->x() + star->width(), bh / 2 - starsLabel_->height() / 2);
        badge->addChild(starsLabel_);
        addChild(badge);
    }
    badge->setX(frame_->width() / 2 - badge->width() / 2);
    // A badge 64 high starts 70.4 above the cover's height value, so its lower edge stays 6.4, a
    // tenth of the badge, above it.
    badge->setY(cover_->height() - 1.1 * badge->height());
    // 2. The number and the name, as wide as the picture, centred, above it.
    for (const auto& l : {chapterLabel_, nameLabel_}) {
        // The height follows the text at the given width, so the name label's y can only be worked
        // out after this loop.
        l->setAutoSize(platform::display::AutoSize::Vertical);
        l->setWidth(under->width());
        l->setX(under->x());
    }
    chapterLabel_->setY(under->y() + 10);
    nameLabel_->setY(chapterLabel_->y() + chapterLabel_->height());
    // Both labels leave before the index is read, so their own places cannot shift it. In drawing
    // order the number then comes directly after the picture or cover, and the name after the
    // number.
    chapterLabel_->removeFromParent();
    nameLabel_->removeFromParent();
    const int at = getChildIndex(under.get()) + 1;
    addChildAt(chapterLabel_, at);
    addChildAt(nameLabel_, at + 1);
}

void ChapterItem::setImageName(const std::string& name) {
    // Remembered for a picture that has not come yet; updateImage then gives it the name.
    pictureName_ = name;
    if (picture_) picture_->setName(name);
}

void ChapterItem::setQuadName(const std::string& name) {
    cover_->setName(name);
}

// Puts the veil and a paused padlock over the card and, after UNLOCK_DELAY, plays the padlock,
// whose end calls onPadlockDone. If the padlock's atlas or frames are missing, the delayed step
// calls onPadlockDone itself, so the veil is cleared in that case too.
void ChapterItem::startUnlockAnimation() {
    // Cleared first so that another updateView does not start the animation again.
    toUnlock_ = false;
    // 1. The veil on top.
    veil_->setAlpha(VEIL_ALPHA);
    addChild(veil_);
    // 2. The padlock, waiting.
    if (auto atlas = padlockAtlas()) {
        auto frames = atlas->getTextures(PADLOCK_FRAMES);
        if (!frames.empty()) {
            padlock_ = platform::display::MovieClip::create(std::move(frames), PADLOCK_FPS);
            padlock_->setLoop(false);
            padlock_->setScale(0.5);
            padlock_->setTouchable(false);
            padlock_->setPosition(width() / 2 - padlock_->width() / 2 + PADDING_CHAPTER_ITEM,
                                  height() / 2 - padlock_->height() / 2 + PADDING_CHAPTER_ITEM);
            // The padlock joins the juggler only after the delay; until then it stands still over
            // the veil.
            padlock_->pause();
            addChild(padlock_);
            padlock_->addEventListener(EventType::COMPLETE, platform::events::Owner(*this), "chapter.padlock",
                                       [this] { onPadlockDone(); });
        }
    }
    lock_->removeFromParent();
    // Without a juggler nothing can be timed: the padlock just added is taken away again in this
    // same call, and the veil with it.
    if (!juggler_) {
        onPadlockDone();
        return;
    }
    // 3. A second later: the sparkle and the padlock.
    juggler_->delayedCall(
        [this] {
            sparkle_ = makeHintBurst();
            if (sparkle_) {
                sparkle_->setEmitterX(width() / 2);
                sparkle_->setEmitterY(height() / 2);
                sparkle_->setOwnsTexture(true);
                addChild(sparkle_);
                juggler_->add(sparkle_);
                sparkle_->addEventListener(EventType::COMPLETE, platform::events::Owner(*this),
                                           "chapter.sparkle", [this] {
                                               if (!sparkle_) return;
                                               // Moving it out empties sparkle_ before the removal,
                                               // so a repeated COMPLETE finds nothing to do, while
                                               // done keeps the object alive until the block ends.
                                               auto done = std::move(sparkle_);
                                               done->removeFromParent(platform::display::Removal::Dispose);
                                           });
                sparkle_->start(SPARKLE_TIME);
            }
            if (padlock_) {
                juggler_->add(padlock_);
                padlock_->play();
            } else {
                onPadlockDone();
            }
        },
        UNLOCK_DELAY, platform::events::Owner(*this));
}

void ChapterItem::onPadlockDone() {
    // 4. The padlock goes; the veil fades away.
    if (padlock_) {
        auto done = std::move(padlock_);
        if (juggler_) juggler_->remove(done.get());
        done->removeFromParent(platform::display::Removal::Dispose);
    }
    if (!juggler_) {
        veil_->removeFromParent();
        return;
    }
    juggler_->tween(
        veil_, VEIL_FADE_TIME, {{kAlpha, 0.0}},
        {.owner = platform::events::Owner(*this), .onComplete = [this] { veil_->removeFromParent(); }});
}

void ChapterItem::dispose() {
    if (juggler_) {
        // Comes before the parts go, so that no pending tween or delayed call runs on them. The
        // padlock and the sparkle were added to the juggler without an owner and have to be
        // removed one by one.
        juggler_->removeByOwner(platform::events::Owner(*this));
        if (padlock_) juggler_->remove(padlock_.get());
        if (sparkle_) juggler_->remove(sparkle_.get());
    }
    padlock_.reset();
    sparkle_.reset();
    picture_.reset();
    pictureTexture_.reset();
    // Parts that are not children now (the veil and padlock of an open card) go too.
    for (const auto& part :
         std::initializer_list<std::shared_ptr<DisplayObject>>{veil_, lock_, chapterLabel_, nameLabel_})
        if (part && part->parent() != this) part->dispose();
    removeChildren(platform::display::Removal::Dispose);
    Sprite::dispose();
}

// -- ChapterSelector ----------------------------------------------------------------------------

ChapterSelector::ChapterSelector(std::shared_ptr<platform::display::TextureAtlas> atlas, int width,
                                 int height, std::string headerText, const ChapterSelectorOptions& options)
    : atlas_(atlasOrTheme(std::move(atlas))), width_(std::max(width, 1)), height_(std::max(height, 1)),
      headerText_(std::move(headerText)), specialEvent_(options.specialEvent) {
    using namespace platform::controls;
    if (auto t = textureOf(atlas_, "Panels/sc9_chapters_selector_bg"))
        bg_ = platform::display::Scale9Image::create(std::move(t), {50, 50, 6, 6});
    else
        bg_ = Quad::create(width_, height_, 0x2A2458);
    bg_->setWidth(width_);
    bg_->setHeight(height_);

    container_ = std::make_shared<ScrollContainer>();
    // The container takes 90% of each side, with margins of 5% around it. The cards begin 9% of
    // its height further down: a selector 1000 high has a container of 900 and a top padding of
    // 81.
    container_->setSize(width_ * 0.9, height_ * 0.9);
    container_->setPosition(width_ * 0.05, height_ * 0.05);
    container_->setHorizontalScrollPolicy(ScrollPolicy::Off);
    container_->setVerticalScrollPolicy(ScrollPolicy::Off);
    container_->setScrollBarDisplayMode(ScrollBarDisplayMode::None);
    container_->setSnapToPages(true);
    auto layout = std::make_shared<TiledRowsLayout>();
    layout->setPaging(Paging::Horizontal);
    layout->setHorizontalAlign(HorizontalAlign::Center);
    layout->setTileHorizontalAlign(HorizontalAlign::Center);
    layout->setUseSquareTiles(false);
    layout->setPadding(platform::display::Padding{.top = height_ * 0.9 * 0.09});
    layout->setGap(GAP);
    container_->setLayout(layout);

    auto arrow = [this](const char* icon, const char* name) {
        auto b = std::make_shared<Button>();
        b->setSize(ARROW_SIZE, ARROW_SIZE);
        b->setName(name);
        if (auto t = textureOf(atlas_, icon))
            b->setDefaultIcon(platform::display::Image::create(std::move(t)));
        return b;
    };
    next_ = arrow("icons/right_arrow_white", "next");
    previous_ = arrow("icons/left_arrow_white", "previous");
    indicator_ = std::make_shared<PageIndicator>();
    pagination_ = std::make_unique<PaginationControlsBehaviour>(
        container_, PaginationControls{.next = next_, .previous = previous_, .pageIndicator = indicator_});
    addEventListener(EventType::ADDED_TO_STAGE, platform::events::Owner(*this), "carousel.stage", [this] {
        if (attached_) return;
        attached_ = true;
        show();
    });
}

ChapterSelector::~ChapterSelector() = default;

// Appends to the cards already there and skips null ones. chapters_ and the container keep the
// same order, which navigateToChapter relies on. The page count is set in show(), so the cards
// should be added before the selector first reaches the stage.
void ChapterSelector::addChapters(const std::vector<std::shared_ptr<ChapterItem>>& chapters) {
    for (const auto& c : chapters) {
        if (!c) continue;
        chapters_.push_back(c);
        container_->addItem(c);
    }
}

void ChapterSelector::show() {
    // 1. The background and the cards; once measured the indicator counts the pages.
    addChild(bg_);
    addChild(container_);
    // The page count comes from the finished layout, so the container is validated before it is
    // asked.
    container_->validate();
    indicator_->setPageCount(container_->horizontalPageCount());
    indicator_->setTouchable(false);
    addChild(indicator_);
    pagination_->updateButtonsStatus();
    // No chapter at all: a padlock in the middle says there is nothing to open yet.
    if (chapters_.empty()) {
        std::shared_ptr<DisplayObject> empty;
        if (auto t = textureOf(atlas_, "icons/lock"))
            empty = platform::display::Image::create(std::move(t));
        else
            empty = Quad::create(64, 80, 0x8C8C8C);
        empty->setName(EMPTY_STATE);
        empty->setAlpha(0.6);
        empty->setTouchable(false);
        empty->setPosition(bg_->width() / 2 - empty->width() / 2, bg_->height() / 2 - empty->height() / 2);
        addChild(empty);
    }
    // 2. and 3. The arrows on the background's edges, centred on its height.
    addChild(next_);
    addChild(previous_);
    // Half of each arrow hangs over the background's side, with the arrow's centre on the edge
    // itself.
    next_->setPosition(bg_->x() + bg_->width() - ARROW_SIZE / 2,
                       bg_->y() + bg_->height() / 2 - ARROW_SIZE / 2);
    previous_->setPosition(bg_->x() - ARROW_SIZE / 2, bg_->y() + bg_->height() / 2 - ARROW_SIZE / 2);
    // 4. The indicator centred at the bottom.
    indicator_->setGap(container_->width() * 0.01);
    indicator_->validate();
    indicator_->setX(bg_->x() + bg_->width() / 2 - indicator_->width() / 2);
    indicator_->setY(bg_->y() + bg_->height() - bg_->height() * 0.05 - indicator_->height());
}

void ChapterSelector::navigateToChapter(const std::string& chapterId) {
    if (chapterId.empty()) return;
    const auto found = std::find_if(chapters_.begin(), chapters_.end(),
                                    [&](const auto& c) { return c->chapterId == chapterId; });
    // An unknown id counts as 0, the same as the first card, and neither of them scrolls.
    const int position = found == chapters_.end() ? 0 : int(found - chapters_.begin());
    if (position == 0) return;
    // Whole division: indices 0 to CHAPTER_PER_PAGE - 1 lie on page 0 and the next one opens page
    // 1. This is right only while the layout puts CHAPTER_PER_PAGE cards on a page.
    container_->scrollToPageIndex(position / CHAPTER_PER_PAGE, container_->verticalPageIndex(), SCROLL_TIME);
    pagination_->updateButtonsStatus();
}

void ChapterSelector::activateSpecialEvent() {
    // Does nothing off the stage or when the decoration is already there, so repeated calls add it
    // once.
    if (!stage() || decoration_) return;
    auto t = textureOf(atlas_, "Panels/chapterselector_halloween");
    if (!t) return; // reported by the atlas
    auto image = platform::display::Image::create(std::move(t));
    image->setWidth(bg_->width());
    image->setHeight(bg_->height());
    image->setPosition(bg_->x(), bg_->y());
    image->setTouchable(false);
    decoration_ = image;
    // Just above the background, so it stays behind the cards, arrows and indicator.
    const int at = bg_->parent() == this ? getChildIndex(bg_.get()) + 1 : 0;
    addChildAt(decoration_, at);
}

void ChapterSelector::dispose() {
    // The behaviour was given the container and the controls, so it is shut down before they go.
    if (pagination_) pagination_->dispose();
    // The container becomes a child only in show(), so removeChildren would not reach the cards of
    // a selector that was never staged; they are disposed here directly.
    for (const auto& c : chapters_)
        c->dispose();
    chapters_.clear();
    removeChildren(platform::display::Removal::Dispose);
    GenericView::dispose();
}

} // namespace game::theme::components
