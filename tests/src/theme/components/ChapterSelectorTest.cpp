// The chapter carousel on the game's theme: its pages and arrows, scrolling to a chapter, the
// cards' layers (veil, padlock, labels, star badge), a picture arriving, the unlock animation,
// touches reaching the named cover, and an empty chapter list.
#include "theme/components/ChapterSelector.h"

#include "platform/controls/Button.h"
#include "platform/controls/PageIndicator.h"
#include "platform/controls/ScrollContainer.h"
#include "platform/display/Image.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/display/Texture.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "tests/support/ThemedFixture.h"

#include <gtest/gtest.h>

namespace {

using game::theme::components::ChapterItem;
using game::theme::components::ChapterItemOptions;
using game::theme::components::ChapterSelector;

// Builds single cards and whole carousels and checks the order of their layers, their positions
// and their state over time. carousel() fills a ChapterSelector with cards, puts it on the stage
// and validates it, so pages and arrows are laid out before a test reads them. The cards'
// animations run on the juggler and are moved on with advance(), while scrolling is moved on with
// the fixture's run(). Layers are compared as child indexes, where a higher index is drawn on top.
class ChapterSelectorTest : public test_support::ThemedFixture {
protected:
    std::shared_ptr<ChapterItem> card(const std::string& id, bool locked = true, bool toUnlock = false) {
        auto c = std::make_shared<ChapterItem>(
            nullptr,
            ChapterItemOptions{
                .locked = locked, .toUnlock = toUnlock, .id = id, .name = "Town", .stars = "7/30"},
            juggler);
        // The name given here is the one a touch on the card reports as its target, which lets a
        // listener tell which chapter was touched.
        c->setQuadName(id);
        return c;
    }
    std::shared_ptr<ChapterSelector> carousel(int chapters) {
        auto c = std::make_shared<ChapterSelector>(nullptr, 1028, 515, "Select Chapter");
        std::vector<std::shared_ptr<ChapterItem>> cards;
        cards.reserve(std::size_t(chapters));
        // Ids are padded to two digits, so 4 becomes "04". Chapters 00 and 01 are open and the
        // later ones locked.
        for (int i = 0; i < chapters; ++i)
            cards.push_back(card((i < 10 ? "0" : "") + std::to_string(i), i > 1));
        c->addChapters(cards);
        stage->addChild(c);
        validate();
        return c;
    }
    // Moves on in steps of a sixtieth of a second instead of one jump, so an animation that begins
    // when another ends gets its own steps. Rounding in the sum can add one step, so checks should
    // not depend on the exact last frame.
    void advance(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60)
            juggler->advanceTime(1.0 / 60);
    }
    // Returns -1 both for a missing part and for one that has another parent or none, so -1 means
    // "not directly on this card".
    static int indexOf(const ChapterItem& c, const std::shared_ptr<platform::display::DisplayObject>& part) {
        return part && part->parent() == &c ? c.getChildIndex(part) : -1;
    }
};

TEST_F(ChapterSelectorTest, PagesOfThreeWithArrowsAndIndicator) {
    struct Case {
        int chapters, pages;
        bool arrows;
    };
    // Three cards fill a page and the page count is rounded up: 4 chapters need 2 pages and 7 need
    // 3. An empty list still counts as one page. The arrows appear only from the second page on.
    for (const auto& c :
         {Case{0, 1, false}, Case{1, 1, false}, Case{3, 1, false}, Case{4, 2, true}, Case{7, 3, true}}) {
        auto s = carousel(c.chapters);
        EXPECT_EQ(s->container()->horizontalPageCount(), c.pages) << c.chapters;
        EXPECT_EQ(s->pageIndicator()->pageCount(), c.pages) << c.chapters;
        EXPECT_FALSE(s->pageIndicator()->touchable());
        EXPECT_EQ(s->nextButton()->visible(), c.arrows) << c.chapters;
        EXPECT_EQ(s->previousButton()->visible(), c.arrows) << c.chapters;
        EXPECT_EQ(s->getChildByName(ChapterSelector::EMPTY_STATE) != nullptr, c.chapters == 0) << c.chapters;
        if (c.arrows) {
            // A new carousel stands on its first page, so there is nothing to go back to.
            EXPECT_FALSE(s->previousButton()->isEnabled());
            EXPECT_TRUE(s->nextButton()->isEnabled());
        }
        // Takes the carousel off the stage before the next case adds its own.
        s->removeFromParent(platform::display::Removal::Dispose);
    }
}

TEST_F(ChapterSelectorTest, ArrowsAndIndicatorSitOnTheBackground) {
    auto s = carousel(7);
    const auto& bg = s->background();
    // An offset of 33 is half of a 66-unit button, which puts the arrows' centres on the left and
    // right edges of the background and, by the y check, at half its height.
    EXPECT_DOUBLE_EQ(s->nextButton()->x(), bg->width() - 33);
    EXPECT_DOUBLE_EQ(s->previousButton()->x(), -33);
    EXPECT_DOUBLE_EQ(s->nextButton()->y() + 33, bg->height() / 2);
    const auto& dots = s->pageIndicator();
    EXPECT_NEAR(dots->x() + dots->width() / 2, bg->width() / 2, 0.5);
    // The bottom of the dots, not their top, lies at 95% of the height. Half a unit of tolerance
    // allows for rounded positions.
    EXPECT_NEAR(dots->y() + dots->height(), bg->height() * 0.95, 0.5);
    // The scrolling area leaves 5% free on either side: 51.4 units, then 925.2 for the cards, then
    // 51.4 again.
    EXPECT_DOUBLE_EQ(s->container()->x(), 1028 * 0.05);
    EXPECT_DOUBLE_EQ(s->container()->width(), 1028 * 0.9);
}

TEST_F(ChapterSelectorTest, NavigatingScrollsToTheChaptersPage) {
    auto s = carousel(7);
    // Three ids that must not start a scroll: an empty one, one already on the current page and
    // one that no card has.
    for (const char* stays : {"", "00", "99"}) {
        s->navigateToChapter(stays);
        EXPECT_FALSE(s->container()->isScrolling()) << stays;
        EXPECT_EQ(s->container()->horizontalPageIndex(), 0) << stays;
    }
    s->navigateToChapter("04"); // the fifth card
    // The fifth card has index 4, and 4 / 3 gives page 1. The page index, the arrows and the dots
    // change at once, before the scroll itself has run.
    EXPECT_EQ(s->container()->horizontalPageIndex(), 1);
    EXPECT_TRUE(s->previousButton()->isEnabled());
    EXPECT_EQ(s->pageIndicator()->selectedIndex(), 1);
    run(1.2);
    EXPECT_FALSE(s->container()->isScrolling());
    EXPECT_EQ(s->container()->horizontalPageIndex(), 1);
    // Index 6 gives page 2, the last of the three, so the next arrow is switched off.
    s->navigateToChapter("06");
    run(1.2);
    EXPECT_EQ(s->container()->horizontalPageIndex(), 2);
    EXPECT_FALSE(s->nextButton()->isEnabled());
}

TEST_F(ChapterSelectorTest, TheChapterNumberIsReadFromItsId) {
    // Leading zeros are dropped, but "00" still shows a 0. An id that is not a number is shown
    // unchanged, and an empty one leaves the title with its trailing space.
    EXPECT_EQ(ChapterItem::chapterTitle("00"), "Chapter 0");
    EXPECT_EQ(ChapterItem::chapterTitle("01"), "Chapter 1");
    EXPECT_EQ(ChapterItem::chapterTitle("12"), "Chapter 12");
    EXPECT_EQ(ChapterItem::chapterTitle("x1"), "Chapter x1");
    EXPECT_EQ(ChapterItem::chapterTitle(""), "Chapter ");
}

TEST_F(ChapterSelectorTest, AnOpenCardHasNoVeilAndALockedOneKeepsItOnTop) {
    auto open = card("00", false);
    auto closed = card("01", true);
    stage->addChild(open);
    stage->addChild(closed);
    // An open card has neither veil nor padlock icon among its children, instead of having them
    // hidden.
    EXPECT_EQ(indexOf(*open, open->veil()), -1);
    EXPECT_EQ(indexOf(*open, open->getIcon()), -1);
    EXPECT_EQ(open->chapterLabel()->text(), "Chapter 0");
    EXPECT_NE(open->getChildByName(ChapterItem::STAR_CONTAINER), nullptr);
    EXPECT_DOUBLE_EQ(open->placeholder()->x(), 10);
    EXPECT_DOUBLE_EQ(open->getContainer()->width(), 286);
    const auto& lock = closed->getIcon();
    // The picture area starts at 10 and is 266 wide (286 less 10 on both sides), so the padlock's
    // centre belongs at 10 + 133 = 143.
    EXPECT_NEAR(lock->x() + lock->width() / 2, 10 + 133, 0.5);
    EXPECT_GT(indexOf(*closed, closed->veil()), indexOf(*closed, closed->nameLabel()));
}

TEST_F(ChapterSelectorTest, APictureArrivingOnALockedCardFadesInUnderTheVeil) {
    auto c = card("03", true);
    stage->addChild(c);
    // The image name is set before the picture arrives, and the new picture takes it as its own
    // name.
    c->setImageName("03");
    c->updateImage(platform::display::Texture::fromColor(133, 174, 0x446688));
    const auto& picture = c->getImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->name(), "03");
    EXPECT_EQ(picture->alpha(), 0);
    // A late picture is inserted right above the placeholder, not added on top, or it would cover
    // the labels. From the bottom the order is placeholder, picture, chapter label, name label,
    // with the star badge under the veil and the padlock icon topmost.
    EXPECT_EQ(indexOf(*c, picture), indexOf(*c, c->placeholder()) + 1);
    EXPECT_EQ(indexOf(*c, c->chapterLabel()), indexOf(*c, picture) + 1);
    EXPECT_EQ(indexOf(*c, c->nameLabel()), indexOf(*c, picture) + 2);
    const int veil = indexOf(*c, c->veil());
    EXPECT_EQ(veil, c->numChildren() - 2);
    EXPECT_EQ(indexOf(*c, c->getIcon()), c->numChildren() - 1);
    EXPECT_LT(indexOf(*c, c->getChildByName(ChapterItem::STAR_CONTAINER)), veil);
    advance(1);
    EXPECT_DOUBLE_EQ(picture->alpha(), 1);
    // The 133-unit texture is scaled to twice its width to fill the 266-unit picture area.
    EXPECT_DOUBLE_EQ(picture->width(), 266);

    // Filling in the information again must replace the star badge; the count below would be 3 if
    // each call added another.
    c->setChapterInformation();
    c->setChapterInformation();
    int badges = 0;
    for (int i = 0; i < c->numChildren(); ++i)
        badges += c->getChildAt(i)->name() == ChapterItem::STAR_CONTAINER;
    EXPECT_EQ(badges, 1);
    c->updateImage(nullptr); // nothing
    EXPECT_EQ(c->getImage(), picture);
}

TEST_F(ChapterSelectorTest, ACardToUnlockPlaysThePadlockThenTheVeilFades) {
    auto c = card("02", false, true);
    stage->addChild(c);
    // The card is open, yet it keeps its veil until the animation has played. With the padlock
    // clip present the veil is second from the top, otherwise it is the topmost child.
    EXPECT_EQ(indexOf(*c, c->veil()), c->numChildren() - 1 - (c->padlock() ? 1 : 0));
    ASSERT_NE(c->padlock(), nullptr) << "the embedded padlock frames";
    EXPECT_FALSE(c->padlock()->isPlaying());
    EXPECT_DOUBLE_EQ(c->padlock()->scaleX(), 0.5);
    // The padlock holds still at first; just after one second it is playing and the sparkle has
    // appeared.
    advance(1.05);
    EXPECT_TRUE(c->padlock() && c->padlock()->isPlaying());
    EXPECT_NE(c->sparkle(), nullptr);
    // Ten more seconds are meant to outlast the whole sequence, after which the clip, the sparkle
    // and the veil have been taken off the card.
    advance(10);
    EXPECT_EQ(c->padlock(), nullptr);
    EXPECT_EQ(c->sparkle(), nullptr);
    EXPECT_EQ(indexOf(*c, c->veil()), -1);
    EXPECT_FALSE(c->toUnlock()) << "the animation runs once";
}

TEST_F(ChapterSelectorTest, ATouchOnACardReachesItsNamedCover) {
    auto s = carousel(3);
    std::vector<std::string> touched;
    s->addEventListener(platform::display::EventType::TOUCH, owner, "touched",
                        [&](platform::display::TouchEvent& e) {
                            // Reacts to the ended phase alone, so the began and ended touches
                            // below leave one entry, not two.
                            if (auto* t = e.getTouch(s.get(), platform::display::TouchPhase::Ended))
                                touched.push_back(t->target()->name());
                        });
    const auto& first = s->chapters()[0];
    const auto centre = first->localToGlobal({143, 250});
    touches.injectTouch(1, platform::display::TouchPhase::Began, centre.x, centre.y);
    touches.injectTouch(1, platform::display::TouchPhase::Ended, centre.x, centre.y);
    EXPECT_EQ(touched, std::vector<std::string>{"00"}) << "through the labels and the star badge";
}

TEST_F(ChapterSelectorTest, TheSeasonalDecorationLiesRightAboveTheBackground) {
    auto off = std::make_shared<ChapterSelector>(nullptr, 1028, 515, "Select Chapter");
    // Called before the carousel is on the stage, this has no effect and creates no decoration.
    off->activateSpecialEvent();
    EXPECT_EQ(off->decoration(), nullptr) << "only once on the stage";
    auto s = carousel(4);
    s->activateSpecialEvent();
    // A repeated call must leave one decoration directly above the background. It is not
    // touchable, so it takes no touches itself.
    s->activateSpecialEvent();
    ASSERT_NE(s->decoration(), nullptr);
    EXPECT_EQ(s->getChildIndex(s->decoration()), s->getChildIndex(s->background()) + 1);
    EXPECT_FALSE(s->decoration()->touchable());
}

TEST_F(ChapterSelectorTest, DisposingTheCarouselDisposesItsCards) {
    auto s = carousel(4);
    // A weak pointer keeps the test from holding the card alive. If the card is already gone the
    // check below is skipped; if something still holds it, its children must have been removed.
    std::weak_ptr<ChapterItem> first = s->chapters()[0];
    s->removeFromParent(platform::display::Removal::Dispose);
    EXPECT_TRUE(s->chapters().empty());
    EXPECT_EQ(s->numChildren(), 0);
    if (auto c = first.lock()) {
        EXPECT_EQ(c->numChildren(), 0);
    }
}

} // namespace
