/*
 * Drives the Sound service on a headless runtime and checks it from the outside: by the plays the
 * recording audio device has noted, by the channels the service hands out and by the setting kept
 * in local storage. A fixture test has to call start() before anything else, because LocalData and
 * Sound do not exist until then. Fades advance as a test runs frames, so volumes can be compared
 * with exact points of the curve. The record keeps a play after it has stopped, while playing()
 * lists what still sounds, and several tests rely on that difference.
 */
#include "core/services/sound/Sound.h"

#include "core/preferences/Preferences.h"
#include "platform/host/Audio.h"
#include "platform/host/KeyValueStore.h"
#include "tests/support/HeadlessRuntime.h"
#include "tests/support/SampleSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game::core::services {
namespace {

using platform::backends::headless::RecordingAudio;

class SoundTest : public ::testing::Test {
protected:
    // Starts the services on a device whose stored sound setting is `stored` (none: nothing stored).
    void start(std::optional<int> stored = std::nullopt) {
        // The setting must be in storage before Sound is built below: the tests that start with 0
        // expect the service to be mute from its first moment. With nothing stored it starts
        // audible.
        if (stored)
            runtime.host()
                .storage()
                .object(LocalData::STORAGE_NAME)
                ->set(LocalData::SOUND_STATUS_KEY, *stored);
        // New objects are made on each call while the runtime and its storage stay, so a test may
        // call start() again and the value stored last decides.
        localData = std::make_shared<LocalData>();
        sound = std::make_shared<Sound>(localData);
    }
    // Builds a playable clip in memory; the name is what the device's record reports for it. A
    // clip of 10000 ms outlasts the two-second fade, so its own end cannot be mistaken for the
    // stop under test.
    [[nodiscard]] std::shared_ptr<platform::host::Sound> effect(const std::string& name, int ms = 500) {
        auto bytes = test_support::wav({.milliseconds = ms});
        return audio().soundFromBytes(bytes, name);
    }
    [[nodiscard]] RecordingAudio& audio() { return runtime.host().recordingAudio(); }
    // Reads the host's storage directly and not through LocalData, so it shows what was really
    // written. The result is null as long as nothing has been stored.
    [[nodiscard]] platform::Object storedStatus() {
        return runtime.host().storage().object(LocalData::STORAGE_NAME)->get(LocalData::SOUND_STATUS_KEY);
    }

    // Declared first so that it is destroyed last: Sound and LocalData are released while the
    // runtime they work on still exists.
    test_support::HeadlessRuntime runtime;
    std::shared_ptr<LocalData> localData;
    std::shared_ptr<Sound> sound;
};

TEST(SoundMusicUrl, AppendsTheVersionOnlyWithoutAQueryOfItsOwn) {
    const std::string v = preferences::Preferences::app_version;
    struct Case {
        const char* url;
        std::string fetched;
    };
    // A bare question mark already counts as a query, so "loop.mp3?" comes back unchanged, just
    // like the address with its own v=3. The first address has none and gets "?" and the version.
    for (const Case& c : {Case{"../global/sound/MainMenuLoop.mp3", "../global/sound/MainMenuLoop.mp3?" + v},
                          Case{"https://cdn/levels/00/01/sound/bg_loop.mp3?v=3",
                               "https://cdn/levels/00/01/sound/bg_loop.mp3?v=3"},
                          Case{"loop.mp3?", "loop.mp3?"}})
        EXPECT_EQ(Sound::musicUrl(c.url), c.fetched) << c.url;
}

TEST_F(SoundTest, StreamedMusicLoopsAtItsLevel) {
    start();
    EXPECT_FALSE(sound->isMute());
    sound->playBackgroundSoundFromURL("../global/sound/MainMenuLoop.mp3", 0.5);
    // This has to be an assertion that ends the test: the next line takes element 0, which does
    // not exist if nothing was played.
    ASSERT_EQ(audio().plays().size(), 1u);
    const auto& play = audio().plays()[0];
    EXPECT_EQ(play.sound, "../global/sound/MainMenuLoop.mp3?" + preferences::Preferences::app_version);
    EXPECT_EQ(play.loops, platform::host::Audio::kForever);
    EXPECT_EQ(play.startMs, 0);
    EXPECT_DOUBLE_EQ(play.volume, 0.5);
    EXPECT_EQ(play.bufferMs, Sound::BUFFER_TIME); // starts once that much is in, not when all is
    EXPECT_DOUBLE_EQ(sound->getBgMusicVolume(), 0.5);
}

TEST_F(SoundTest, StoredSoundOffStartsSilentMusicAndEffectsAlike) {
    start(0);
    EXPECT_TRUE(sound->isMute());
    sound->playBackgroundSound(effect("results_loop"), 0.6);
    sound->playFXSound(effect("sound_magia"));
    // Being mute does not skip a play: both calls reach the device with volume 0, so music started
    // this way can be made audible later by its volume alone.
    ASSERT_EQ(audio().plays().size(), 2u);
    EXPECT_EQ(audio().plays()[0].volume, 0);
    EXPECT_EQ(audio().plays()[1].volume, 0);
    EXPECT_EQ(audio().playing().size(), 2u); // music keeps looping silently
}

TEST_F(SoundTest, SwitchingSoundOffSilencesTheMusicAtOnceAndIsKept) {
    start();
    sound->playBackgroundSoundFromURL("../global/sound/MainMenuLoop.mp3", 0.5);
    auto music = sound->getMusicChannel();
    ASSERT_NE(music, nullptr);
    auto fx = sound->playFXSound(effect("sound_popup"));
    // Taken before the switch, so the check below looks at the effect that was already sounding.
    auto fxChannel = sound->getEffectsChannel();

    sound->setVolume(false);
    EXPECT_TRUE(sound->isMute());
    EXPECT_EQ(music->volume(), 0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_DOUBLE_EQ(fxChannel->volume(), 1); // effects already playing are not touched
    EXPECT_EQ(storedStatus(), 0);
    EXPECT_EQ(localData->getSoundStatus(), 0);

    // The level given when the music started survives the mute: the volume returns to 0.5 and not
    // to full.
    sound->setVolume(true);
    EXPECT_DOUBLE_EQ(music->volume(), 0.5);
    EXPECT_EQ(storedStatus(), 1);
}

TEST_F(SoundTest, SwitchingToTheSameValueWritesNothing) {
    start();
    // Sound is already on when nothing is stored, so this call changes nothing. The null below
    // shows that the default is not written out as a 1 either.
    sound->setVolume(true);
    EXPECT_TRUE(storedStatus().is_null());
}

TEST_F(SoundTest, StopSoundFadesOutOverTwoSecondsThenStops) {
    start();
    sound->stopSound(); // no music yet: nothing
    EXPECT_FALSE(sound->isFading());

    auto clip = effect("results_loop", 10000);
    sound->playBackgroundSound(clip, 0.6);
    auto music = sound->getMusicChannel();
    sound->stopSound();
    EXPECT_TRUE(sound->isFading());
    // An ease-out over 2 s: the volume is 0.6 x (1 - t / 2)^3 at t seconds, and the music plays
    // to the end of the fade, not a frame less.
    int frame = 0;
    // Sixty frames make a second. Frame 30 is t = 0.5, so 0.6 x 0.75^3 = 0.253125; frame 60 gives
    // 0.6 x 0.5^3 = 0.075; frame 118 is two frames before the end, which leaves 2/120 of the way.
    for (const auto& [at, volume] : std::vector<std::pair<int, double>>{
             {30, 0.253125}, {60, 0.075}, {90, 0.009375}, {118, 0.6 * std::pow(2.0 / 120, 3)}}) {
        // The table counts frames from the start of the fade, so just the difference is run: 30,
        // 30, 30 and then 28.
        runtime.runFrames(at - frame);
        frame = at;
        SCOPED_TRACE(frame);
        EXPECT_NEAR(music->volume(), volume, 1e-4);
        EXPECT_TRUE(music->isPlaying());
    }
    // Goes from frame 118 to 121, one past the fade's end at frame 120.
    runtime.runFrames(3);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->volume(), 0);
    EXPECT_FALSE(sound->isFading());
    EXPECT_EQ(sound->getSoundClip(), clip); // still the current music, silent and not looping
    EXPECT_EQ(audio().plays().size(), 1u);
}

TEST_F(SoundTest, SwitchingDuringAFadeStopsTheMusicAtOnce) {
    start();
    sound->playBackgroundSound(effect("results_loop", 10000), 0.6);
    auto music = sound->getMusicChannel();
    sound->stopSound();
    runtime.runFrames(20);
    // Twenty of the 120 frames have run. Without a fade this call would leave the music playing at
    // volume 0; here it ends both the fade and the music.
    sound->setVolume(false);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(sound->isFading());
    const double after = music->volume();
    // Longer than a whole fade of 120 frames, so one that was still active would have had time to
    // move the volume.
    runtime.runFrames(200); // the fade no longer runs
    EXPECT_EQ(music->volume(), after);
    EXPECT_EQ(storedStatus(), 0);
}

TEST_F(SoundTest, MusicAskedForAgainStartsOverAndNewMusicReplacesAFade) {
    start();
    sound->playBackgroundSoundFromURL("../global/sound/MainMenuLoop.mp3", 0.5);
    auto first = sound->getMusicChannel();
    sound->playBackgroundSoundFromURL("../global/sound/MainMenuLoop.mp3", 0.5);
    // Asking for the same address is not ignored: the old channel stops and a second play is
    // recorded from position 0.
    EXPECT_FALSE(first->isPlaying());
    ASSERT_EQ(audio().plays().size(), 2u);
    EXPECT_EQ(audio().plays()[1].sound, audio().plays()[0].sound);
    EXPECT_EQ(audio().plays()[1].startMs, 0);

    // Kept because getMusicChannel() gives the new channel once other music starts, and the old
    // one still has to be checked.
    auto second = sound->getMusicChannel();
    sound->stopSound();
    runtime.runFrames(30);
    sound->playBackgroundSound(effect("results_loop", 10000), 0.6);
    EXPECT_FALSE(sound->isFading());
    EXPECT_FALSE(second->isPlaying());
    EXPECT_DOUBLE_EQ(sound->getMusicChannel()->volume(), 0.6);
    runtime.runFrames(200);
    EXPECT_DOUBLE_EQ(sound->getMusicChannel()->volume(), 0.6); // the old fade did not reach the new music
}

TEST_F(SoundTest, EffectsPlayTheirLoopsAndStopThroughTheAnsweredFunction) {
    start();
    struct Case {
        int loops;
        int recorded;
    };
    // The count is the total number of plays with a minimum of one: 0 and 1 both record 1, while 3
    // and 999 pass through as they are.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{3, 3}, Case{999, 999}}) {
        // Empties the record so that element 0 below belongs to this case.
        audio().clearRecord();
        auto stop = sound->playFXSound(effect("sound_loop_puntuacion_cash", 100), c.loops);
        ASSERT_TRUE(stop);
        ASSERT_EQ(audio().plays().size(), 1u);
        EXPECT_EQ(audio().plays()[0].loops, c.recorded) << c.loops;
        EXPECT_DOUBLE_EQ(audio().plays()[0].volume, 1);
        auto channel = sound->getEffectsChannel();
        EXPECT_TRUE(channel->isPlaying());
        stop();
        EXPECT_FALSE(channel->isPlaying());
        stop(); // twice is harmless
    }
    // Several at once; stopping one leaves the others.
    auto stopA = sound->playFXSound(effect("a", 10000), 999);
    auto stopB = sound->playFXSound(effect("b", 10000), 999);
    // Each function stops the effect it was returned for, not the latest one: "b" started after
    // "a" and goes on.
    stopA();
    EXPECT_EQ(audio().playing(), (std::vector<std::string>{"b"}));
    stopB();
}

TEST_F(SoundTest, MissingSoundsAndEmptyAddressesAreIgnored) {
    start();
    sound->playBackgroundSound(nullptr);
    sound->playBackgroundSoundFromURL("");
    // The answer is an empty function, so a caller has to test it before calling it.
    EXPECT_FALSE(sound->playFXSound(nullptr, 999));
    EXPECT_TRUE(audio().plays().empty());
    EXPECT_EQ(sound->getMusicChannel(), nullptr);
    sound->setVolume(false); // no music: only the setting changes
    EXPECT_EQ(storedStatus(), 0);
}

TEST_F(SoundTest, MusicThatCannotBeLoadedPlaysNothingAndIsNotTriedAgain) {
    start();
    sound->playBackgroundSoundFromURL("../no/such/music.mp3", 0.5);
    // Lets the failed load finish first; the pumps that follow give the service several chances to
    // try again.
    ASSERT_TRUE(runtime.host().waitForLoads());
    for (int i = 0; i < 5; ++i)
        runtime.host().pump();
    EXPECT_EQ(audio().plays().size(), 1u);
    EXPECT_TRUE(audio().playing().empty());
    // The channel exists even though the load failed, so a channel that is not null does not mean
    // that music is sounding.
    EXPECT_FALSE(sound->getMusicChannel()->isPlaying());
}

// A silence (an ad on screen) mutes everything but is not the player's choice: nothing is
// stored, a choice made meanwhile holds, and the end of the silence brings back what it says.
TEST_F(SoundTest, SilenceKeepsThePlayersChoice) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound on" : "sound off");
        start(on ? 1 : 0);
        sound->playBackgroundSoundFromURL("../global/sound/MainMenuLoop.mp3", 0.5);
        auto music = sound->getMusicChannel();
        ASSERT_NE(music, nullptr);

        sound->setSilenced(true);
        EXPECT_TRUE(sound->isSilenced());
        // isMute() answers with the player's choice: with sound on it stays false during the
        // silence, although the volume is 0.
        EXPECT_EQ(sound->isMute(), !on);
        EXPECT_EQ(music->volume(), 0);
        sound->playFXSound(effect("sound_popup"));
        EXPECT_EQ(sound->getEffectsChannel()->volume(), 0);
        EXPECT_EQ(storedStatus(), on ? 1 : 0);

        sound->setSilenced(false);
        EXPECT_DOUBLE_EQ(music->volume(), on ? 0.5 : 0);
        EXPECT_EQ(storedStatus(), on ? 1 : 0);
    }
    // A choice made during the silence is stored and holds once it ends.
    sound->setSilenced(true);
    // The loop's last pass left the setting off, so this is a real change. It is stored at once,
    // but the volume stays 0 until the silence ends and then returns to 0.5.
    sound->setVolume(true);
    EXPECT_EQ(sound->getMusicChannel()->volume(), 0);
    sound->setSilenced(false);
    EXPECT_DOUBLE_EQ(sound->getMusicChannel()->volume(), 0.5);
    EXPECT_EQ(storedStatus(), 1);
}

TEST_F(SoundTest, ToggleTakesNoAction) {
    start();
    sound->toogleVolume();
    EXPECT_FALSE(sound->isMute());
    EXPECT_TRUE(storedStatus().is_null());
}

} // namespace
} // namespace game::core::services
