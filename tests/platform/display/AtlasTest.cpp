/*
 * Checks the way from atlas XML to textures on screen: parsing entries, looking them up by name,
 * mapping regions to texture coordinates and playing them as a clip. The atlas tests build on one
 * small XML text or on short broken ones, and the clip tests take their frames from a prefix
 * lookup, so playback depends on the order in which names are returned. Clips are advanced by hand
 * with advanceTime(), which makes frame changes and completion exact.
 */
#include "platform/display/MovieClip.h"
#include "platform/display/SubTexture.h"
#include "platform/display/TextureAtlas.h"

#include <gtest/gtest.h>

using namespace platform::display;
using platform::events::Trackable;

namespace {

// The entries stand out of name order to show that lookups sort them. "Símbolo 3" is a prefix of
// the three longer names, the flag has a fractional region and a trimmed frame, and the last entry
// lacks a size.
const char* kXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<TextureAtlas imagePath="atlas.png">
  <SubTexture name="Símbolo 30002" x="20" y="0" width="10" height="10"/>
  <SubTexture name="Símbolo 30000" x="0" y="0" width="10" height="10"/>
  <SubTexture name="Símbolo 30001" x="10" y="0" width="10" height="10"/>
  <SubTexture name="Símbolo 3" x="0" y="10" width="5" height="5"/>
  <SubTexture name="icons/flag" x="30.5" y="0" width="8.25" height="12" frameX="-2" frameY="-1" frameWidth="12" frameHeight="14"/>
  <SubTexture name="broken" x="1" y="1"/>
</TextureAtlas>)";

std::shared_ptr<TextureAtlas> makeAtlas() {
    // The root is 64x32; the texture coordinates expected of the flag are fractions of these two
    // numbers.
    return TextureAtlas::fromXml(Texture::fromColor(64, 32, 0xFFFFFF), kXml);
}

} // namespace

TEST(TextureAtlas, ExactAndPrefixLookupsWithUtf8Names) {
    auto atlas = makeAtlas();
    EXPECT_EQ(atlas->size(), 5u) << "the entry without a size is skipped";
    EXPECT_EQ(atlas->getTexture("icons/flag2"), nullptr);
    EXPECT_EQ(atlas->getTexture("Símbolo"), nullptr) << "exact match only";
    ASSERT_NE(atlas->getTexture("Símbolo 30001"), nullptr);
    EXPECT_EQ(atlas->getTexture("Símbolo 30001"), atlas->getTexture("Símbolo 30001"))
        << "same object each time";

    EXPECT_EQ(atlas->getNames("Símbolo 30"),
              (std::vector<std::string>{"Símbolo 30000", "Símbolo 30001", "Símbolo 30002"}));
    // The shorter prefix matches the entry named exactly "Símbolo 3" as well as the three numbered
    // 30000 to 30002.
    EXPECT_EQ(atlas->getNames("Símbolo 3").size(), 4u);
    EXPECT_EQ(atlas->getNames("Simbolo").size(), 0u) << "no accent folding";
    EXPECT_EQ(atlas->getNames().size(), 5u);

    auto frames = atlas->getTextures("Símbolo 30");
    // ASSERT rather than EXPECT, because frames[1] is read next and must exist.
    ASSERT_EQ(frames.size(), 3u);
    const auto* second = dynamic_cast<SubTexture*>(frames[1].get());
    ASSERT_NE(second, nullptr);
    // The second frame by name is 30001 at x 10, although the XML lists 30002 first.
    EXPECT_EQ(second->region(), (Rectangle{10, 0, 10, 10}));
}

TEST(TextureAtlas, FractionalRegionsAndTrimmedFrames) {
    auto atlas = makeAtlas();
    auto flag = atlas->getTexture("icons/flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_DOUBLE_EQ(flag->width(), 12) << "a trimmed region shows at its frame's size";
    EXPECT_DOUBLE_EQ(flag->height(), 14);
    ASSERT_TRUE(flag->frame().has_value());
    // The negative offsets place the 8.25x12 region 2 to the right and 1 down inside the 12x14
    // frame.
    EXPECT_EQ(*flag->frame(), (Rectangle{-2, -1, 12, 14}));
    const auto& uv = flag->uvTransform();
    // Texture coordinates follow the stored region and not the larger frame: 8.25 of 64 across and
    // 12 of 32 down.
    EXPECT_FLOAT_EQ(uv.offsetU, 30.5f / 64);
    EXPECT_FLOAT_EQ(uv.scaleU, 8.25f / 64);
    EXPECT_FLOAT_EQ(uv.scaleV, 12.0f / 32);
    auto entry = atlas->getEntry("icons/flag");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->region, (Rectangle{30.5, 0, 8.25, 12}));
}

TEST(TextureAtlas, BrokenXmlGivesAnEmptyAtlas) {
    // A text cut off inside a tag, an empty one and a wrong root element. Each gives an atlas that
    // exists but holds nothing, so callers need no null check before a lookup.
    for (const char* xml : {"<TextureAtlas><SubTexture name='a'", "",
                            "<Atlas><SubTexture name='a' width='1' height='1'/></Atlas>"}) {
        auto atlas = TextureAtlas::fromXml(Texture::fromColor(4, 4, 0), xml);
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->size(), 0u) << xml;
        EXPECT_EQ(atlas->getTexture("a"), nullptr);
    }
    auto noTexture = TextureAtlas::fromXml(nullptr, kXml);
    // A missing texture is replaced by a placeholder, so texture() can still be dereferenced.
    EXPECT_TRUE(noTexture->texture()->isPlaceholder());
}

TEST(TextureAtlas, AnEntryWithAValueThatIsNotANumberIsSkipped) {
    for (const char* attrs :
         {"x='1px' width='2' height='2'", "y='' width='2' height='2'", "width='ten' height='2'",
          "width='2' height='nan'", "width='2' height='2' frameX='0x2'",
          "width='2' height='2' frameWidth='inf' frameHeight='4'",
          "width='2' height='2' frameWidth='4' frameHeight='1,5'"}) {
        // The good entry follows the bad one, which shows that parsing goes on after a skipped
        // entry. Its values also show what does count as a number: a negative fraction and an
        // exponent, 1e1 being 10.
        const std::string xml =
            std::string("<TextureAtlas><SubTexture name='bad' ") + attrs +
            "/><SubTexture name='good' x='-0.5' y='1e1' width='2' height='2'/></TextureAtlas>";
        auto atlas = TextureAtlas::fromXml(Texture::fromColor(32, 32, 0), xml);
        EXPECT_EQ(atlas->getNames(), std::vector<std::string>{"good"}) << attrs;
        const auto good = atlas->getEntry("good");
        ASSERT_TRUE(good) << attrs;
        EXPECT_EQ(good->region, (Rectangle{-0.5, 10, 2, 2}));
    }
}

TEST(SubTexture, NestedRegionsComposeTheirMapping) {
    auto root = Texture::fromColor(100, 50, 0);
    auto outer = SubTexture::create(root, {10, 10, 50, 20});
    auto inner = SubTexture::create(outer, {5, 5, 10, 10});
    // The inner offset is added to the outer one: 10 + 5 = 15 on both axes.
    EXPECT_EQ(inner->regionInRoot(), (Rectangle{15, 15, 10, 10}));
    float u = 1, v = 1;
    // apply() changes u and v in place. The corner (1, 1) maps to the region's far edge, 15 + 10 =
    // 25, divided by the root's 100 and 50.
    inner->uvTransform().apply(u, v);
    EXPECT_FLOAT_EQ(u, 25.0f / 100);
    EXPECT_FLOAT_EQ(v, 25.0f / 50);
}

TEST(MovieClip, PlaysFramesInNameOrderAndCompletes) {
    auto atlas = makeAtlas();
    // At 10 frames a second each frame lasts 0.1 s, so three frames end at 0.3 s. The steps below
    // reach 0.15, 0.25 and 0.35 s, and only the last passes the end.
    auto clip = MovieClip::create(atlas->getTextures("Símbolo 30"), 10);
    clip->setLoop(false);
    Trackable owner;
    int completes = 0;
    clip->addEventListener(EventType::COMPLETE, owner, "c", [&] { ++completes; });
    EXPECT_EQ(clip->texture(), atlas->getTexture("Símbolo 30000"));
    clip->advanceTime(0.15);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(clip->texture(), atlas->getTexture("Símbolo 30001"));
    clip->advanceTime(0.1);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(completes, 0);
    clip->advanceTime(0.1);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(clip->isComplete());
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(clip->currentFrame(), 2) << "stops on its last frame";
    clip->advanceTime(1);
    EXPECT_EQ(completes, 1);

    clip->play(); // starts over
    clip->setLoop(true);
    // 0.35 s is one full pass of 0.3 s, which reports completion again, plus 0.05 s into frame 0
    // of the next.
    clip->advanceTime(0.35);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_TRUE(clip->isPlaying());
    clip->stop();
    clip->advanceTime(0.2);
    // Had time still counted, another 0.2 s would have led to frame 2.
    EXPECT_EQ(clip->currentFrame(), 0);
}

TEST(MovieClip, MayBeDisposedByItsCompleteListener) {
    auto atlas = makeAtlas();
    std::weak_ptr<MovieClip> watch;
    {
        auto clip = MovieClip::create(atlas->getTextures("Símbolo 30"), 100);
        clip->setLoop(false);
        // The listener holds a raw pointer because a shared one, stored in the clip's own
        // listener, would keep the clip alive for good and the weak pointer would not expire.
        clip->addEventListener(EventType::COMPLETE, *clip, "bye", [c = clip.get()] { c->dispose(); });
        watch = clip;
        auto juggling = clip; // the juggler's reference
        // From here `juggling` is the only owner, and it keeps the clip alive while its listener
        // disposes it in the middle of advanceTime().
        clip.reset();
        juggling->advanceTime(1);
        EXPECT_TRUE(juggling->isDisposed());
    }
    EXPECT_TRUE(watch.expired());
}
