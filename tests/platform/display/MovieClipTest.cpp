/*
 * Advances clips by hand through a three-frame sequence and checks the frame shown, the complete
 * event and the playing state. Time adds up over advanceTime calls, so each expected frame depends
 * on the calls before it.
 */
#include "platform/display/MovieClip.h"
#include "tests/support/SampleAtlas.h"

#include <gtest/gtest.h>

using namespace platform::display;
using platform::events::Trackable;
using test_support::makeSampleAtlas;

TEST(MovieClip, PlaysFramesInNameOrderAndCompletes) {
    auto atlas = makeSampleAtlas();
    auto clip = MovieClip::create(atlas->getTextures("Símbolo 30"), 10);
    clip->setLoop(false);
    Trackable owner;
    int completes = 0;
    clip->addEventListener(EventType::COMPLETE, owner, "c", [&] { ++completes; });
    EXPECT_EQ(clip->texture(), atlas->getTexture("Símbolo 30000"));
    // At 10 frames a second a frame lasts 0.1 s, so 0.15 s is halfway through frame 1.
    clip->advanceTime(0.15);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(clip->texture(), atlas->getTexture("Símbolo 30001"));
    clip->advanceTime(0.1);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(completes, 0);
    // The total is now 0.35 s, past the 0.3 s that three frames take.
    clip->advanceTime(0.1);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(clip->isComplete());
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(clip->currentFrame(), 2) << "stops on its last frame";
    clip->advanceTime(1);
    EXPECT_EQ(completes, 1);

    clip->play(); // starts over
    clip->setLoop(true);
    // One full round of 0.3 s reports completion, and the remaining 0.05 s falls in frame 0 of the
    // next.
    clip->advanceTime(0.35);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_TRUE(clip->isPlaying());
    clip->stop();
    clip->advanceTime(0.2);
    EXPECT_EQ(clip->currentFrame(), 0);
}

TEST(MovieClip, MayBeDisposedByItsCompleteListener) {
    auto atlas = makeSampleAtlas();
    std::weak_ptr<MovieClip> watch;
    {
        auto clip = MovieClip::create(atlas->getTextures("Símbolo 30"), 100);
        clip->setLoop(false);
        // The clip keeps this closure, so it captures a raw pointer to avoid owning itself.
        clip->addEventListener(EventType::COMPLETE, *clip, "bye", [c = clip.get()] { c->dispose(); });
        watch = clip;
        auto juggling = clip; // the juggler's reference
        // Leaves juggling as the one strong reference, so the clip is disposed inside advanceTime
        // while its caller still holds it. It is freed when the block ends.
        clip.reset();
        juggling->advanceTime(1);
        EXPECT_TRUE(juggling->isDisposed());
    }
    EXPECT_TRUE(watch.expired());
}
