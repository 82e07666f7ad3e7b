/*
 * Plays generated sounds through SdlAudio and checks when channels start, end and announce their
 * end. Short WAV tones and local files cover decoding, stopping and failed loads; a loopback
 * server that sends an MP3 in slow parts covers streaming. Nothing advances by itself in the
 * tests: the shared wait loop pumps the loader and then the audio until a condition holds, and
 * completion events are counted along the way.
 */
#include "platform/backends/native/SdlAudio.h"
#include "platform/backends/native/CurlUrlLoader.h"
#include "platform/host/Files.h"
#include "platform/host/Log.h"

#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tools/contentgen/Sound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace platform;
using platform::backends::native::CurlUrlLoader;
using platform::backends::native::SdlAudio;

namespace {

// A mono 16-bit PCM WAV file of a sine tone.
std::vector<std::uint8_t> makeWav(int ms, int rate = 22050) {
    // Integer arithmetic drops a partial sample: 200 ms at 22050 Hz gives 4410 samples, 30 ms
    // gives 661.
    const int samples = rate * ms / 1000;
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of the format chunk
    // and 8 of the data chunk's header make 36, plus two bytes a sample.
    u32(36 + std::uint32_t(samples) * 2);
    tag("WAVE");
    tag("fmt ");
    // The 16-byte format body follows: PCM, one channel, the rate, bytes a second (rate x 2),
    // bytes a frame and bits a sample. The field order is fixed by the WAV format.
    u32(16);
    u16(1);
    u16(1);
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(std::uint32_t(samples) * 2);
    // A peak of 8000 fits a signed 16-bit sample, and 0.1 radian a sample is about 351 Hz at the
    // default rate.
    for (int i = 0; i < samples; ++i)
        u16(std::uint16_t(std::int16_t(8000 * std::sin(i * 0.1))));
    return out;
}

// Pumps the loader and the audio until `done` or a generous limit (a failure, not a timing measure).
template <class Pred> bool pumpAudioUntil(CurlUrlLoader& loader, SdlAudio& audio, Pred done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before each round of pumps, so one that already holds returns
    // without pumping. The streaming tests also use it to sample the playing position every round.
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        loader.pump();
        audio.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Member order matters: the loader's options read dir, and audio is built on the loader, so each
// must exist before the next and be destroyed after it.
struct SdlAudioTest : ::testing::Test {
    // No sound device in tests: SDL's dummy driver mixes in real time and outputs nothing.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    test_support::TempFolder dir;
    CurlUrlLoader loader{[this] {
        backends::native::CurlUrlLoaderOptions o;
        // Relative names such as "music.wav" are looked up in the temporary folder.
        o.baseFolder = dir.path();
        return o;
    }()};
    SdlAudio audio{loader};

    template <class Pred> bool pumpUntil(Pred done) { return pumpAudioUntil(loader, audio, done); }
};

// Counts one channel's completion events, so that a test can tell none, one and a repeated one
// apart.
struct CompletionCounter : events::Trackable {
    int count = 0;
    void listen(host::SoundChannel& channel) {
        channel.addEventListener(host::SoundChannel::SOUND_COMPLETE, *this, "count", [this] { ++count; });
    }
};

} // namespace

TEST_F(SdlAudioTest, DecodesWavAndRefusesGarbage) {
    ASSERT_TRUE(audio.isOpen());
    auto sound = audio.soundFromBytes(makeWav(200), "tone");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->name(), "tone");
    EXPECT_FALSE(sound->isStream());
    // 4410 samples at 22050 Hz last exactly 200 ms; the tolerance leaves room for rounding while
    // decoding.
    EXPECT_NEAR(sound->lengthMs(), 200, 2);

    // Opened after the good sound and counted before play(nullptr), so the two errors belong to
    // the two refused buffers.
    host::log::Capture logs;
    const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'};
    EXPECT_FALSE(audio.soundFromBytes(garbage, "garbage"));
    EXPECT_FALSE(audio.soundFromBytes({}, "empty"));
    EXPECT_EQ(logs.count(host::log::Level::Error), 2u);
    EXPECT_FALSE(audio.play(nullptr));
}

TEST_F(SdlAudioTest, CompletesOnceByItselfAndNeverAfterStop) {
    auto sound = audio.soundFromBytes(makeWav(30), "tick");
    ASSERT_TRUE(sound);
    CompletionCounter natural, stopped, pastEnd;
    auto a = audio.play(sound, 0, 2, 0.5);
    // An endless channel can't finish by itself, so a completion counted for it could only come
    // from stop().
    auto b = audio.play(sound, 0, host::Audio::kForever, 1);
    auto c = audio.play(sound, 1000, 1, 1); // starts past its end: nothing to play
    ASSERT_TRUE(a && b && c);
    natural.listen(*a);
    stopped.listen(*b);
    pastEnd.listen(*c);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(a->volume(), 0.5);
    b->stop();
    // A second stop on a channel that has already stopped must change nothing and announce
    // nothing.
    b->stop();
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(pastEnd.count, 0); // announced at a pump, not inside play()
    ASSERT_TRUE(pumpUntil([&] { return natural.count > 0; }));
    EXPECT_FALSE(a->isPlaying());
    // Further pumps give a repeated or late event the chance to show before the counts are
    // checked.
    for (int i = 0; i < 5; ++i)
        audio.pump();
    EXPECT_EQ(natural.count, 1);
    EXPECT_EQ(stopped.count, 0);
    EXPECT_EQ(pastEnd.count, 1);
}

TEST_F(SdlAudioTest, StreamStartsWhenLoadedAndBrokenStreamCompletesSilently) {
    host::files::writeAtomically(dir / "music.wav", std::span<const std::uint8_t>(makeWav(40)));
    auto music = audio.stream("music.wav");
    ASSERT_TRUE(music && music->isStream());
    CompletionCounter played, broken;
    auto channel = audio.play(music, 0, 1, 0.3); // before the data is there
    ASSERT_TRUE(channel);
    played.listen(*channel);
    EXPECT_TRUE(channel->isPlaying());
    ASSERT_TRUE(pumpUntil([&] { return played.count > 0; }));
    // The length is asked for once the file has been loaded and played; the tone lasts 40 ms, so
    // 30 leaves a margin.
    EXPECT_GT(music->lengthMs(), 30);

    host::log::Capture logs;
    // Nothing was written under this name, so the load fails, yet the channel must still complete
    // or its listener would wait for ever.
    auto missing = audio.stream("missing.mp3");
    auto silent = audio.play(missing);
    ASSERT_TRUE(silent);
    broken.listen(*silent);
    ASSERT_TRUE(pumpUntil([&] { return broken.count > 0; }));
    EXPECT_GE(logs.count(host::log::Level::Error), 1u);
    // The pumps of the second wait must not announce the first channel again.
    EXPECT_EQ(played.count, 1);
}

namespace {

// Music from a server on a slow line: a whole-transfer limit far shorter than the transfer, and
// a stall limit short enough to be seen.
struct SdlAudioStreamTest : ::testing::Test {
    // Runs before any fixture object is built, so the driver is chosen by the time SdlAudio opens
    // its device.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    // At 8 bytes a millisecond, 3000 ms come to about 24000 bytes, or roughly six parts of 4000.
    static constexpr int kTuneMs = 3000;
    // 64 kbit/s: 8 bytes a millisecond of music.
    const std::vector<std::uint8_t> mp3 =
        contentgen::sound::mp3(contentgen::sound::tune(7, kTuneMs / 1000.0));

    CurlUrlLoader loader{[] {
        backends::native::CurlUrlLoaderOptions o;
        o.timeout = std::chrono::milliseconds(1000);
        return o;
    }()};
    // The stall limit concerns the silence between pieces of data, not the whole transfer: pauses
    // of 300 ms stay under it and pauses of 3000 ms exceed it.
    SdlAudio audio{loader, {.stallLimit = std::chrono::milliseconds(1000)}};

    template <class Pred> bool pumpUntil(Pred done) { return pumpAudioUntil(loader, audio, done); }
    test_support::LoopbackServer::Reply music() const {
        test_support::LoopbackServer::Reply reply;
        reply.body.assign(mp3.begin(), mp3.end());
        reply.contentType = "audio/mpeg";
        reply.partBytes = 4000; // half a second of music
        return reply;
    }
};

} // namespace

TEST_F(SdlAudioStreamTest, MusicPlaysOnceItsBufferIsInWhileTheRestArrivesPastTheTransferLimit) {
    // Shared between the server's callback and the pump loop, hence atomic. Both are declared
    // before the server so that they outlive it.
    std::atomic<double> playedMs{0};
    std::atomic<bool> startedBeforeTheEnd{false};
    test_support::LoopbackServer server([&](const auto&) {
        auto reply = music();
        // The size is copied into the callback because reply is local to the handler and gone by
        // the time parts are sent.
        reply.beforePart = [&, size = reply.body.size()](std::size_t sent) {
            // 300 ms a part: the transfer takes well over the loader's 1 s limit.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // Holds back just the final part: with 24000 bytes, 16000 sent returns here, while
            // 20000 sent goes on to wait.
            if (sent + 4000 < size) return;
            // The last part waits until the music is heard (or a generous while).
            for (int i = 0; i < 1000 && playedMs == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            startedBeforeTheEnd = playedMs > 0;
        };
        return reply;
    });
    host::log::Capture logs;
    // A 1000 ms buffer is about 8000 bytes, or two parts, so playing can begin long before the
    // last one.
    auto sound = audio.stream(server.url("/loop.mp3"), {.bufferMs = 1000});
    CompletionCounter done;
    auto channel = audio.play(sound, 0, 2, 0.5); // two repetitions
    ASSERT_TRUE(channel);
    done.listen(*channel);
    double heardMs = 0;
    ASSERT_TRUE(pumpUntil([&] {
        // Keeps the highest position seen, so a reading that falls back at the end does no harm.
        heardMs = std::max(heardMs, audio.streamedMusicPlayedMs());
        // Set once, at the first sound heard; this releases the server's last part.
        if (playedMs == 0 && heardMs > 0) playedMs = heardMs;
        return done.count > 0;
    }));
    EXPECT_TRUE(startedBeforeTheEnd);
    EXPECT_EQ(logs.count(host::log::Level::Error), 0u)
        << (logs.lines().empty() ? "" : logs.lines()[0].message);
    // Both repetitions were heard whole (the encoder adds a few frames of its own).
    EXPECT_NEAR(sound->lengthMs(), kTuneMs, 120);
    EXPECT_NEAR(heardMs, 2 * sound->lengthMs(), 120);
    // The second repetition must come from data already received, not from a second download.
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(SdlAudioStreamTest, BufferIsWaitedForAndAStalledLineEndsTheMusicWithItsReason) {
    test_support::LoopbackServer server([&](const auto&) {
        auto reply = music();
        reply.partBytes = 4000; // half a second of music, then the line goes quiet
        // Each pause is three times the stall limit, and one part holds half of what the buffer
        // asks for, so the stall comes before playing can start.
        reply.beforePart = [](std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(3000)); };
        return reply;
    });
    host::log::Capture logs;
    auto sound = audio.stream(server.url("/stalls.mp3"), {.bufferMs = 1000});
    CompletionCounter done;
    // With endless repetition, the completion can only come from the failed stream.
    auto channel = audio.play(sound, 0, host::Audio::kForever);
    ASSERT_TRUE(channel);
    done.listen(*channel);
    double heardMs = 0;
    ASSERT_TRUE(pumpUntil([&] {
        heardMs = std::max(heardMs, audio.streamedMusicPlayedMs());
        return done.count > 0;
    }));
    EXPECT_EQ(heardMs, 0); // half a second in, a second to buffer: never started
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_TRUE(logs.contains("stalled: no data for 1 s"))
        << (logs.lines().empty() ? "" : logs.lines()[0].message);
    for (int i = 0; i < 5; ++i)
        audio.pump();
    EXPECT_EQ(done.count, 1);
}
