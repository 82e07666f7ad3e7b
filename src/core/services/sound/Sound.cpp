/*
 * Keeps one looping music channel and starts separate effect channels, at levels worked out from
 * the on/off choice, the temporary silence and, for music, the piece's own level. Both ways of
 * starting music record the level, end the old piece through stopMusicNow, and only then set the
 * clip and call startMusic. A fade is a tween that drives the channel's volume from the juggler;
 * code that ends one early goes through cancelFade.
 */
#include "core/services/sound/Sound.h"

#include "core/bootstrap/Runtime.h"
#include "core/preferences/Preferences.h"
#include "platform/animation/Juggler.h"
#include "platform/animation/TweenOf.h"
#include "platform/host/Audio.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"

#include <algorithm>

namespace game::core::services {

namespace {
constexpr char TAG[] = "sound";

const platform::animation::Property<platform::host::SoundChannel> CHANNEL_VOLUME{
    [](const platform::host::SoundChannel& c) { return c.volume(); },
    [](platform::host::SoundChannel& c, double v) { c.setVolume(v); }};
} // namespace

Sound::Sound(std::shared_ptr<LocalData> localData) : localData_(std::move(localData)) {
    if (auto* runtime = bootstrap::Runtime::current()) {
        audio_ = &runtime->host().audio();
        juggler_ = runtime->jugglerPtr();
    } else {
        platform::host::log::error(TAG, "no runtime: the game plays no sound");
    }
    // Only a stored status of 0 starts muted; any other value, or no local data, means sound is
    // on.
    volume_ = (localData_ && localData_->getSoundStatus() == 0) ? 0 : 1;
    bgMusicVolume_ = volume_;
}

Sound::~Sound() {
    cancelFade();
    // The channel can outlive this object through getMusicChannel, so the handler bound to this
    // object has to come off.
    if (musicChannel_)
        musicChannel_->removeEventListener(platform::host::SoundChannel::SOUND_COMPLETE, this,
                                           &Sound::onMusicComplete);
}

std::string Sound::musicUrl(const std::string& url) {
    if (url.find(preferences::Preferences::BROWSER_CACHE_MARK) != std::string::npos) return url;
    return url + preferences::Preferences::BROWSER_CACHE_MARK + preferences::Preferences::app_version;
}

void Sound::playBackgroundSound(const std::shared_ptr<platform::host::Sound>& sound, double volume) {
    if (!sound) return;
    // Set before startMusic, which reads it through musicLevel; 1.7 is held to 1 and -0.5 to 0.
    bgMusicVolume_ = std::clamp(volume, 0.0, 1.0);
    stopMusicNow();
    soundClip_ = sound;
    startMusic();
}

void Sound::playBackgroundSoundFromURL(const std::string& url, double volume) {
    if (url.empty()) return;
    bgMusicVolume_ = std::clamp(volume, 0.0, 1.0);
    stopMusicNow();
    if (!audio_) return;
    soundClip_ = audio_->stream(musicUrl(url), {.bufferMs = BUFFER_TIME});
    startMusic();
}

// The fade goes first so that its tween stops writing to the channel, and the listener goes before
// the stop so that ending a piece on purpose can't reach onMusicComplete. The pointer stays set,
// which is why other methods also ask isPlaying.
void Sound::stopMusicNow() {
    cancelFade();
    if (!musicChannel_) return;
    musicChannel_->removeEventListener(platform::host::SoundChannel::SOUND_COMPLETE, this,
                                       &Sound::onMusicComplete);
    musicChannel_->stop();
}

void Sound::startMusic() {
    if (!audio_ || !soundClip_) return;
    musicChannel_ = audio_->play(soundClip_, 0, platform::host::Audio::kForever, musicLevel());
    if (musicChannel_)
        musicChannel_->addEventListener(platform::host::SoundChannel::SOUND_COMPLETE, this,
                                        &Sound::onMusicComplete);
}

void Sound::onMusicComplete() {
    // A forever-looping channel ends by itself only when its sound could not be played.
    platform::host::log::warn(TAG, "the music " + (soundClip_ ? soundClip_->name() : std::string("?")) +
                                       " could not be played; no music until the next one");
    if (musicChannel_)
        musicChannel_->removeEventListener(platform::host::SoundChannel::SOUND_COMPLETE, this,
                                           &Sound::onMusicComplete);
}

void Sound::stopSound() {
    if (!musicChannel_ || !musicChannel_->isPlaying()) return;
    cancelFade();
    auto juggler = juggler_.lock();
    // Without a juggler nothing would advance the tween, so the music stops at once.
    if (!juggler) {
        stopMusicNow();
        return;
    }
    std::weak_ptr<platform::host::SoundChannel> channel = musicChannel_;
    const platform::events::Owner self(*this);
    auto tween = std::make_shared<platform::animation::TweenOf<platform::host::SoundChannel>>(
        musicChannel_, FADE_TIME,
        platform::animation::TweenOptions{
            .transition = "easeOut", .owner = *this, .onComplete = [this, self, channel] {
                // This check has to precede any use of members, since the tween may finish after
                // this object is destroyed.
                if (self.expired()) return;
                if (auto c = channel.lock()) c->stop();
                myTween_.reset();
            }});
    tween->animate(CHANNEL_VOLUME, 0.0);
    myTween_ = tween;
    juggler->add(tween);
}

bool Sound::isFading() const {
    return myTween_ && !myTween_->isComplete() && !myTween_->isStopped();
}

void Sound::cancelFade() {
    if (!myTween_) return;
    myTween_->stop();
    myTween_.reset();
}

Sound::StopFunction Sound::playFXSound(const std::shared_ptr<platform::host::Sound>& sound, int loops) {
    if (!sound) return {};
    soundClipFx_ = sound;
    auto channel = audio_ ? audio_->play(sound, 0, std::max(1, loops), audible() ? 1.0 : 0.0) : nullptr;
    effectsChannel_ = channel;
    // The function holds its own channel, so a later effect replacing effectsChannel_ doesn't
    // change which one it stops.
    return [channel] {
        if (channel) channel->stop();
    };
}

void Sound::setVolume(bool volumeOn) {
    const int volume = volumeOn ? 1 : 0;
    if (volume == volume_) return;
    volume_ = volume;
    if (musicChannel_ && musicChannel_->isPlaying()) {
        musicChannel_->setVolume(musicLevel());
        // A running tween would overwrite the level just set, so a fading piece is stopped
        // whichever way the switch goes.
        if (isFading()) stopMusicNow();
    }
    if (localData_) localData_->setSoundStatus(volume_);
}

void Sound::setSilenced(bool silenced) {
    if (silenced == silenced_) return;
    silenced_ = silenced;
    if (!musicChannel_ || !musicChannel_->isPlaying()) return;
    // Ending a silence during a fade changes nothing: the tween carries on down to 0.
    if (!isFading())
        musicChannel_->setVolume(musicLevel());
    else if (silenced_)
        stopMusicNow(); // a fading piece would be heard through the silence
}

} // namespace game::core::services
