// Web Audio behind host::Audio: decoding in the background, plays kept until the data is there,
// SOUND_COMPLETE once after the last repetition and never after stop(), one stream at a time.
// (The runner starts chromium with autoplay allowed, so the context runs without a gesture; where
// it does not, effects play silently and still complete.)
#include "WebTestSupport.h"

#include "platform/backends/web/FetchUrlLoader.h"
#include "platform/backends/web/WebAudio.h"
#include "platform/host/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

namespace {

using platform::backends::web::WebAudio;
using platform::host::Audio;
using platform::host::SoundChannel;
using platform::host::UrlLoader;
using platform::host::UrlRequest;
using platform::host::UrlResponse;
using Bytes = std::vector<std::uint8_t>;

// A mono 16-bit WAV file holding `ms` milliseconds of a 440 Hz tone.
Bytes wav(int ms) {
    const int rate = 22050;
    const int samples = rate * ms / 1000;
    Bytes b;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    put(36 + samples * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(samples * 2, 4);
    for (int i = 0; i < samples; ++i)
        put(std::uint16_t(std::int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate))), 2);
    return b;
}

// Puts every audio context of the page back into the state a page starts in before its first
// gesture (suspended, no gesture seen), as a browser that does not allow autoplay would.
// clang-format off
EM_JS(void, qm_test_suspend_audio, (), {
    var all = (Module.qmAudio && Module.qmAudio.all) || {};
    Object.keys(all).forEach(function(id) {
        all[id].gesture = false;
        all[id].ctx.suspend();
    });
});
// clang-format on
// clang-format off
EM_JS(void, qm_test_gesture, (), { window.dispatchEvent(new Event("pointerdown")); });
// clang-format on

// Serves bodies from memory; completions run in pump(), as the contract of UrlLoader says.
class MemoryLoader final : public UrlLoader {
public:
    std::map<std::string, Bytes> files;

    platform::host::LoadHandle load(UrlRequest request, const platform::events::Owner& owner,
                                    Completion done) override {
        auto state = std::make_shared<platform::host::LoadHandle::State>();
        queue_.push_back({request.url, owner, std::move(done), state});
        return platform::host::LoadHandle(state);
    }
    void pump() override {
        auto due = std::exchange(queue_, {});
        for (auto& p : due) {
            p.state->finished = true;
            if (p.state->cancelled || p.owner.expired()) continue;
            UrlResponse r;
            r.url = p.url;
            auto it = files.find(p.url);
            if (it == files.end()) {
                r.status = 404;
                r.error = platform::host::LoadError::Http;
                r.errorText = "status 404";
            } else {
                r.status = 200;
                r.body = it->second;
            }
            p.done(std::move(r));
        }
    }
    [[nodiscard]] std::size_t pendingCount() const override { return queue_.size(); }

private:
    struct Pending {
        std::string url;
        platform::events::Owner owner;
        Completion done;
        std::shared_ptr<platform::host::LoadHandle::State> state;
    };
    std::deque<Pending> queue_;
};

class WebAudioTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(audio.isAvailable()); }
    void pump() {
        loader.pump();
        audio.pump();
    }
    // Counts the SOUND_COMPLETE events of `channel`.
    std::shared_ptr<int> completions(const std::shared_ptr<SoundChannel>& channel) {
        auto count = std::make_shared<int>(0);
        channel->addEventListener(SoundChannel::SOUND_COMPLETE, owner, "count", [count] { ++*count; });
        return count;
    }
    bool pumpUntil(const std::function<bool()>& done, double ms = 5000) {
        return webtest::waitUntil(done, ms, [&] { pump(); });
    }
    void pumpFor(double ms) {
        webtest::waitUntil([] { return false; }, ms, [&] { pump(); });
    }

    platform::events::Trackable owner;
    MemoryLoader loader;
    WebAudio audio{loader};
};

TEST_F(WebAudioTest, AnEffectDecodesInTheBackgroundAndAPlayBeforeThatIsKept) {
    auto sound = audio.soundFromBytes(wav(150), "tone");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->name(), "tone");
    EXPECT_FALSE(sound->isStream());
    EXPECT_EQ(sound->lengthMs(), 0); // not known before the browser has decoded it
    auto channel = audio.play(sound, 0, 1, 0.5);
    ASSERT_TRUE(channel);
    EXPECT_TRUE(channel->isPlaying());
    auto done = completions(channel);
    ASSERT_TRUE(pumpUntil([&] { return *done > 0; }));
    EXPECT_NEAR(sound->lengthMs(), 150, 1);
    EXPECT_FALSE(channel->isPlaying());
    pumpFor(100);
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(audio.activeSources(), 0);
}

TEST_F(WebAudioTest, RepetitionsCompleteOnceAfterTheLastAndForeverNeverCompletes) {
    auto sound = audio.soundFromBytes(wav(80), "tone");
    ASSERT_TRUE(sound);
    ASSERT_TRUE(pumpUntil([&] { return sound->lengthMs() > 0; }));
    auto once = audio.play(sound, 0, 1);
    auto zero = audio.play(sound, 0, 0); // 0 plays once too
    auto thrice = audio.play(sound, 0, 3);
    auto forever = audio.play(sound, 0, Audio::kForever);
    auto onceDone = completions(once), zeroDone = completions(zero), thriceDone = completions(thrice),
         foreverDone = completions(forever);
    ASSERT_TRUE(pumpUntil([&] { return *onceDone > 0 && *zeroDone > 0; }));
    EXPECT_TRUE(thrice->isPlaying()); // two repetitions to go
    ASSERT_TRUE(pumpUntil([&] { return *thriceDone > 0; }));
    pumpFor(250);
    EXPECT_EQ(*onceDone, 1);
    EXPECT_EQ(*zeroDone, 1);
    EXPECT_EQ(*thriceDone, 1);
    EXPECT_EQ(*foreverDone, 0);
    EXPECT_TRUE(forever->isPlaying());
    forever->stop();
    EXPECT_FALSE(forever->isPlaying());
    forever->stop(); // twice is harmless
    pumpFor(200);
    EXPECT_EQ(*foreverDone, 0);
    EXPECT_EQ(audio.activeSources(), 0);
}

TEST_F(WebAudioTest, StopBeforeTheDataIsThereAndStopAllNeverComplete) {
    auto sound = audio.soundFromBytes(wav(60), "tone");
    ASSERT_TRUE(sound);
    auto early = audio.play(sound);
    auto earlyDone = completions(early);
    early->stop();
    ASSERT_TRUE(pumpUntil([&] { return sound->lengthMs() > 0; }));
    EXPECT_EQ(audio.activeSources(), 0); // it never started

    auto a = audio.play(sound, 0, Audio::kForever);
    auto b = audio.play(sound, 0, 100);
    loader.files["music.wav"] = wav(300);
    auto music = audio.play(audio.stream("music.wav"), 0, Audio::kForever);
    ASSERT_TRUE(pumpUntil([&] { return audio.activeSources() == 3; }));
    auto aDone = completions(a), bDone = completions(b), musicDone = completions(music);
    audio.stopAll();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(audio.activeSources(), 0);
    pumpFor(300);
    EXPECT_EQ(*earlyDone + *aDone + *bDone + *musicDone, 0);
}

TEST_F(WebAudioTest, StartingAtOrPastTheEndCompletesAtOnce) {
    auto sound = audio.soundFromBytes(wav(50), "tone");
    ASSERT_TRUE(pumpUntil([&] { return sound->lengthMs() > 0; }));
    auto channel = audio.play(sound, 5000, 3);
    ASSERT_TRUE(channel);
    auto done = completions(channel);
    EXPECT_EQ(*done, 0); // delivered by pump(), not inside play()
    audio.pump();
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(audio.activeSources(), 0);
}

TEST_F(WebAudioTest, BytesThatAreNoSound) {
    {
        // Plainly not a sound file: refused at once.
        platform::host::log::Capture logs;
        EXPECT_FALSE(audio.soundFromBytes(Bytes{'n', 'o', 'p', 'e', 0, 1, 2, 3}, "junk"));
        EXPECT_FALSE(audio.soundFromBytes(Bytes{}, "empty"));
        EXPECT_EQ(logs.count(platform::host::log::Level::Error), 2u);
        EXPECT_TRUE(logs.contains("junk"));
    }
    // A WAV header over garbage: the browser fails it later; its channel completes silently.
    Bytes broken = {'R', 'I', 'F', 'F', 72, 0, 0, 0, 'W', 'A', 'V', 'E'};
    broken.insert(broken.end(), 64, 0xAB);
    platform::host::log::Capture logs;
    auto sound = audio.soundFromBytes(broken, "broken tone");
    ASSERT_TRUE(sound);
    auto channel = audio.play(sound);
    auto done = completions(channel);
    ASSERT_TRUE(pumpUntil([&] { return *done > 0; }));
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_EQ(sound->lengthMs(), 0);
    EXPECT_EQ(logs.count(platform::host::log::Level::Error), 1u);
    EXPECT_TRUE(logs.contains("broken tone"));
    // A later play of that sound completes at the next pump as well.
    auto again = audio.play(sound);
    auto againDone = completions(again);
    audio.pump();
    EXPECT_EQ(*againDone, 1);
    pumpFor(50);
    EXPECT_EQ(*done, 1);
}

TEST_F(WebAudioTest, AStreamIsFetchedDecodedAndPlayedWhenReady) {
    loader.files["music/loop.wav"] = wav(120);
    auto music = audio.stream("music/loop.wav");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isStream());
    EXPECT_EQ(music->name(), "music/loop.wav");
    EXPECT_EQ(music->lengthMs(), 0);
    auto channel = audio.play(music, 0, 2, 0.7);
    ASSERT_TRUE(channel);
    EXPECT_TRUE(channel->isPlaying()); // waiting for its data counts as playing
    auto done = completions(channel);
    ASSERT_TRUE(pumpUntil([&] { return *done > 0; }));
    EXPECT_NEAR(music->lengthMs(), 120, 1);
    pumpFor(100);
    EXPECT_EQ(*done, 1);

    // One that cannot be fetched logs an error and completes silently.
    platform::host::log::Capture logs;
    auto missing = audio.play(audio.stream("music/missing.mp3"));
    ASSERT_TRUE(missing);
    auto missingDone = completions(missing);
    ASSERT_TRUE(pumpUntil([&] { return *missingDone > 0; }, 1000));
    EXPECT_FALSE(missing->isPlaying());
    EXPECT_EQ(logs.count(platform::host::log::Level::Error), 1u);
    EXPECT_TRUE(logs.contains("music/missing.mp3"));
}

TEST_F(WebAudioTest, OneStreamAtATime) {
    loader.files["a.wav"] = wav(200);
    loader.files["b.wav"] = wav(200);
    auto first = audio.play(audio.stream("a.wav"), 0, Audio::kForever);
    auto firstDone = completions(first);
    ASSERT_TRUE(pumpUntil([&] { return audio.activeSources() == 1; }));
    auto second = audio.play(audio.stream("b.wav"), 0, Audio::kForever);
    EXPECT_FALSE(first->isPlaying()); // stopped without SOUND_COMPLETE
    EXPECT_TRUE(second->isPlaying());
    ASSERT_TRUE(pumpUntil([&] { return audio.activeSources() == 1 && second->isPlaying(); }));
    // An effect beside the music does not stop it.
    auto effect = audio.play(audio.soundFromBytes(wav(40), "tick"));
    auto effectDone = completions(effect);
    ASSERT_TRUE(pumpUntil([&] { return *effectDone > 0; }));
    EXPECT_TRUE(second->isPlaying());
    second->stop();
    pumpFor(100);
    EXPECT_EQ(*firstDone, 0);
    EXPECT_EQ(audio.activeSources(), 0);
}

TEST_F(WebAudioTest, VolumesAreClampedAndChannelsAreLimited) {
    audio.setGlobalVolume(3);
    EXPECT_EQ(audio.globalVolume(), 1);
    audio.setGlobalVolume(-1);
    EXPECT_EQ(audio.globalVolume(), 0);
    audio.setGlobalVolume(NAN);
    EXPECT_EQ(audio.globalVolume(), 0);
    audio.setGlobalVolume(0.25);
    EXPECT_EQ(audio.globalVolume(), 0.25);

    auto sound = audio.soundFromBytes(wav(50), "tone");
    ASSERT_TRUE(pumpUntil([&] { return sound->lengthMs() > 0; }));
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < WebAudio::kChannels; ++i) {
        auto c = audio.play(sound, 0, Audio::kForever, i % 2 ? 7.0 : -2.0);
        ASSERT_TRUE(c) << i;
        EXPECT_EQ(c->volume(), i % 2 ? 1.0 : 0.0);
        channels.push_back(c);
    }
    {
        platform::host::log::Capture logs;
        EXPECT_FALSE(audio.play(sound)); // every channel is taken
        EXPECT_EQ(logs.count(platform::host::log::Level::Warn), 1u);
    }
    EXPECT_FALSE(audio.play(nullptr));
    channels[0]->setVolume(0.5);
    EXPECT_EQ(channels[0]->volume(), 0.5);
    channels[0]->stop();
    EXPECT_TRUE(audio.play(sound)); // a stopped channel frees its place
    audio.stopAll();
}

TEST_F(WebAudioTest, BeforeTheFirstGestureEffectsPlaySilentlyAndStillComplete) {
    qm_test_suspend_audio();
    ASSERT_TRUE(pumpUntil([&] { return !audio.isAudible(); }));
    auto sound = audio.soundFromBytes(wav(60), "tone");
    ASSERT_TRUE(pumpUntil([&] { return sound->lengthMs() > 0; }));
    auto once = audio.play(sound, 0, 2);
    auto forever = audio.play(sound, 0, Audio::kForever);
    auto onceDone = completions(once), foreverDone = completions(forever);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_EQ(audio.activeSources(), 0); // nothing would be heard: nothing is started
    ASSERT_TRUE(pumpUntil([&] { return *onceDone > 0; }));
    EXPECT_TRUE(forever->isPlaying());
    forever->stop();
    // Music starts its source anyway and is heard from the first gesture on.
    loader.files["menu.wav"] = wav(500);
    auto music = audio.play(audio.stream("menu.wav"), 0, Audio::kForever);
    ASSERT_TRUE(pumpUntil([&] { return audio.activeSources() == 1; }));
    qm_test_gesture();
    EXPECT_TRUE(audio.isAudible());
    auto heard = audio.play(sound);
    EXPECT_EQ(audio.activeSources(), 2);
    auto heardDone = completions(heard);
    ASSERT_TRUE(pumpUntil([&] { return *heardDone > 0; }));
    EXPECT_TRUE(music->isPlaying());
    music->stop();
    pumpFor(100);
    EXPECT_EQ(*onceDone, 1);
    EXPECT_EQ(*foreverDone, 0);
    EXPECT_EQ(audio.activeSources(), 0);
}

// Where the page's streamed music is (the furthest <audio> element of a stream), in ms; 0 when
// no music is played as it arrives.
// clang-format off
EM_JS(double, qm_test_streamed_music_ms, (), {
    var all = (Module.qmAudio && Module.qmAudio.all) || {};
    var furthest = 0;
    Object.keys(all).forEach(function(id) {
        var streams = all[id].streams || {};
        Object.keys(streams).forEach(function(s) {
            if (streams[s].el) furthest = Math.max(furthest, streams[s].el.currentTime * 1000);
        });
    });
    return furthest;
});
// clang-format on

// Music from the runner's slow server (a 12 s MP3 at 16 KiB/s: about six seconds on the line).
class WebAudioStreamingTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = webtest::pageGlobal("QM_TEST_SLOW_MUSIC");
        if (server.empty()) GTEST_SKIP() << "the page names no slow server (window.QM_TEST_SLOW_MUSIC)";
    }
    std::shared_ptr<int> completions(const std::shared_ptr<SoundChannel>& channel) {
        auto count = std::make_shared<int>(0);
        channel->addEventListener(SoundChannel::SOUND_COMPLETE, owner, "count", [count] { ++*count; });
        return count;
    }

    std::string server;
    platform::events::Trackable owner;
};

TEST_F(WebAudioStreamingTest, MusicPlaysOnceItsBufferIsInWhileTheRestArrivesAndIsNotCut) {
    // A whole-transfer limit far below the transfer's length: a stream must not be cut by it.
    platform::backends::web::FetchUrlLoader loader({.timeout = std::chrono::milliseconds(2000)});
    WebAudio audio(loader);
    auto pump = [&] {
        loader.pump();
        audio.pump();
    };
    platform::host::log::Capture logs;
    const double begun = emscripten_get_now();
    auto music = audio.stream(server + "/music/slow.mp3", {.bufferMs = 1500});
    auto channel = audio.play(music, 0, Audio::kForever, 0.5);
    ASSERT_TRUE(channel);
    auto done = completions(channel);

    // It starts with its buffer in, long before the file is: the transfer goes on.
    ASSERT_TRUE(webtest::waitUntil([&] { return audio.activeSources() == 1; }, 10000, pump));
    EXPECT_EQ(loader.pendingCount(), 1u);
    EXPECT_EQ(music->lengthMs(), 0); // not known before the whole file is in
    ASSERT_TRUE(webtest::waitUntil([&] { return qm_test_streamed_music_ms() > 500; }, 5000, pump));
    EXPECT_EQ(loader.pendingCount(), 1u); // it is heard while the rest arrives

    // The whole file comes after the whole-transfer limit, and the music plays on.
    ASSERT_TRUE(webtest::waitUntil([&] { return loader.pendingCount() == 0; }, 20000, pump));
    EXPECT_GT(emscripten_get_now() - begun, 3000);
    ASSERT_TRUE(webtest::waitUntil([&] { return music->lengthMs() > 0; }, 3000, pump));
    EXPECT_NEAR(music->lengthMs(), 12000, 500);
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_EQ(audio.activeSources(), 1);
    EXPECT_EQ(logs.count(platform::host::log::Level::Error), 0u);
    EXPECT_EQ(logs.count(platform::host::log::Level::Warn), 0u);

    // Volume and stop act on it as on any channel; no completion after stop().
    channel->setVolume(0.2);
    channel->stop();
    EXPECT_EQ(audio.activeSources(), 0);
    webtest::waitUntil([] { return false; }, 200, pump);
    EXPECT_EQ(*done, 0);
}

TEST_F(WebAudioStreamingTest, ALineThatGoesQuietEndsTheMusicAfterTheStallLimit) {
    platform::backends::web::FetchUrlLoader loader;
    WebAudio audio(loader, {.stallLimit = std::chrono::milliseconds(1000)});
    auto pump = [&] {
        loader.pump();
        audio.pump();
    };
    platform::host::log::Capture logs;
    // 32 KiB (about four seconds of music) and then nothing: it starts on that and ends stalled.
    auto channel =
        audio.play(audio.stream(server + "/music/stall.mp3", {.bufferMs = 1000}), 0, Audio::kForever);
    ASSERT_TRUE(channel);
    auto done = completions(channel);
    ASSERT_TRUE(webtest::waitUntil([&] { return audio.activeSources() == 1; }, 5000, pump));
    ASSERT_TRUE(webtest::waitUntil([&] { return *done > 0; }, 5000, pump));
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_EQ(audio.activeSources(), 0);
    EXPECT_EQ(logs.count(platform::host::log::Level::Error), 1u);
    EXPECT_TRUE(logs.contains("stalled"));
    webtest::waitUntil([] { return false; }, 200, pump);
    EXPECT_EQ(*done, 1);
}

TEST(WebAudioLifetime, ChannelsAndSoundsMayOutliveTheAudio) {
    MemoryLoader loader;
    std::shared_ptr<platform::host::Sound> sound;
    std::shared_ptr<SoundChannel> channel;
    {
        WebAudio audio(loader);
        sound = audio.soundFromBytes(wav(50), "tone");
        channel = audio.play(sound, 0, Audio::kForever);
        ASSERT_TRUE(channel);
        ASSERT_TRUE(
            webtest::waitUntil([&] { return audio.activeSources() == 1; }, 5000, [&] { audio.pump(); }));
    }
    channel->setVolume(0.3);
    channel->stop();
    EXPECT_FALSE(channel->isPlaying());
    channel.reset();
    sound.reset();
}

} // namespace
