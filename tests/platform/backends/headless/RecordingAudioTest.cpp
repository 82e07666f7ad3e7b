// The headless host's audio: plays are recorded and end on the manual clock.
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/host/Log.h"
#include "tests/support/SampleSounds.h"
#include "tests/support/SmallHeadlessApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

TEST(RecordingAudio, RecordsPlaysAndEndsSoundsOnTheManualClock) {
    auto app = test_support::smallHeadlessApp();
    ASSERT_TRUE(app);
    auto& audio = app->host().recordingAudio();
    // 100 ms: the WAV header is enough to know the length.
    const auto wav = test_support::wav({.milliseconds = 100});
    auto tick = audio.soundFromBytes(wav, "sound_tick");
    ASSERT_TRUE(tick);
    EXPECT_NEAR(tick->lengthMs(), 100, 1e-9);
    host::log::Capture logs;
    // Four bytes that form no WAV give a null sound and one logged error. The capture has to exist
    // before this call to count it.
    EXPECT_FALSE(audio.soundFromBytes(std::vector<std::uint8_t>{1, 2, 3, 4}, "junk"));
    EXPECT_EQ(logs.count(host::log::Level::Error), 1u);

    struct Owner : events::Trackable {
    } owner;
    int completes = 0;
    // Two loops mean two plays in all: 2 x 100 ms = 200 ms. At 150 ms the second is still running,
    // and at 150 + 60 = 210 ms the channel has ended, with one completion for the whole run and
    // not one per loop.
    auto twice = audio.play(tick, 0, 2, 0.7);
    twice->addEventListener(host::SoundChannel::SOUND_COMPLETE, owner, "c", [&] { ++completes; });
    auto forever = audio.play(tick, 0, host::Audio::kForever);
    EXPECT_EQ(audio.plays().size(), 2u);
    EXPECT_EQ(audio.plays()[0].loops, 2);
    EXPECT_DOUBLE_EQ(audio.plays()[0].volume, 0.7);
    app->advance(150);
    EXPECT_EQ(completes, 0);
    app->advance(60);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(twice->isPlaying());
    EXPECT_EQ(audio.playing(), std::vector<std::string>{"sound_tick"}); // the endless one
    // Stopping takes effect at once: the sound leaves playing() without the clock moving.
    forever->stop();
    EXPECT_TRUE(audio.playing().empty());
}
