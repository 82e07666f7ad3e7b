#pragma once

#include "core/di/Service.h"
#include "core/services/localData/LocalData.h"
#include "platform/events/Trackable.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace platform::host {
class Audio;
class Sound;
class SoundChannel;
} // namespace platform::host
namespace platform::animation {
class Tween;
class Juggler;
} // namespace platform::animation

namespace game::core::services {

/// Plays the game's music and sound effects and keeps the sound setting (service "sound";
/// receives `LocalData`).
///
/// - One piece of music at a time, looping, from a sound object (`playBackgroundSound`) or
///   streamed from an address (`playBackgroundSoundFromURL`, which appends "?" and the
///   application version to an address without a query of its own). Starting music stops the
///   music before at once (a running fade too), and a piece asked for again starts over. The
///   music is heard at its own level (given with it), or at 0 while sound is off, and keeps
///   looping silently then.
/// - `stopSound` fades the music out over 2 s ("easeOut", on the frame juggler), then stops it;
///   the music stays the current one, silent, and no longer loops.
/// - Effects (`playFXSound`) play at 1, or 0 while sound is off, any number at once; each call
///   answers a function that stops that very effect. Switching sound later does not touch
///   effects already playing.
/// - `setVolume` switches all sound on or off: the music follows at once (a running fade is
///   cancelled and the music stops), and the choice is written to the local data, so it holds
///   at the next start. The sound buttons' `toogleVolume` does nothing by design.
/// - `setSilenced` silences everything for a while (an ad on screen) without touching that
///   choice: the music falls to 0 at once and effects start at 0; unsilenced, the music comes
///   back at the level the choice gives. The choice can still change while silenced.
///
/// Looping is the host channel's own (gapless: the piece is started again from its beginning
/// each time it ends, at the channel's current level, which always is the music level or 0). A
/// music channel that completes has therefore not played at all (a stream that could not be
/// loaded): it is logged and nothing more is tried, so a missing file never spins.
///
/// The host's audio always mixes with other applications' sound (the "ambient" session), so
/// nothing is set for it here. The machine comes from `bootstrap::Runtime::current()` at
/// construction; without a runtime nothing plays (logged once). Missing sounds, empty
/// addresses and `stopSound` without music are ignored.
class Sound : public di::Service, public platform::events::Trackable {
public:
    /// Buffer of streamed music, in ms: the music starts once this much of it is in, and the rest
    /// keeps arriving while it plays.
    static constexpr int BUFFER_TIME = 8000;
    /// Seconds of the fade-out of `stopSound`.
    static constexpr double FADE_TIME = 2.0;

    using StopFunction = std::function<void()>;

    explicit Sound(std::shared_ptr<LocalData> localData);
    ~Sound() override;

    [[nodiscard]] const std::shared_ptr<LocalData>& getLocalData() const { return localData_; }

    /// Makes `sound` the looping music at level `volume` (0..1). A null sound is ignored.
    void playBackgroundSound(const std::shared_ptr<platform::host::Sound>& sound, double volume = 1);
    /// Streams the music at `url`, looping, at level `volume`. An empty address is ignored.
    void playBackgroundSoundFromURL(const std::string& url, double volume = 1);
    /// Fades the music out, then stops it. Without music nothing happens.
    void stopSound();
    /// Plays an effect `loops` times (0 and 1: once) and answers the function that stops it;
    /// an empty function (and nothing played) for a null sound.
    StopFunction playFXSound(const std::shared_ptr<platform::host::Sound>& sound, int loops = 0);
    /// Switches sound on (true) or off (false); see the class comment.
    void setVolume(bool volumeOn);
    /// True while sound is off (the player's choice; a silence does not count).
    [[nodiscard]] bool isMute() const { return volume_ == 0; }
    /// Silences all sound (true) or ends the silence (false); the stored choice is kept.
    void setSilenced(bool silenced);
    /// True while silenced.
    [[nodiscard]] bool isSilenced() const { return silenced_; }
    /// Takes no action: the sound buttons change no sound setting.
    virtual void toogleVolume() {}

    /// The address a music stream fetches for `url` (the version appended when it has no query).
    [[nodiscard]] static std::string musicUrl(const std::string& url);

    /// The current music and its channel (null before any); the effect and channel started last.
    [[nodiscard]] const std::shared_ptr<platform::host::Sound>& getSoundClip() const { return soundClip_; }
    [[nodiscard]] const std::shared_ptr<platform::host::SoundChannel>& getMusicChannel() const {
        return musicChannel_;
    }
    [[nodiscard]] const std::shared_ptr<platform::host::Sound>& getSoundClipFx() const {
        return soundClipFx_;
    }
    [[nodiscard]] const std::shared_ptr<platform::host::SoundChannel>& getEffectsChannel() const {
        return effectsChannel_;
    }
    /// The music level given with the current music.
    [[nodiscard]] double getBgMusicVolume() const { return bgMusicVolume_; }
    /// Whether the music is fading out now.
    [[nodiscard]] bool isFading() const;

private:
    void stopMusicNow();
    void startMusic();
    void cancelFade();
    void onMusicComplete();
    [[nodiscard]] bool audible() const { return volume_ != 0 && !silenced_; }
    [[nodiscard]] double musicLevel() const { return audible() ? bgMusicVolume_ : 0.0; }

    std::shared_ptr<LocalData> localData_;
    platform::host::Audio* audio_ = nullptr;
    std::weak_ptr<platform::animation::Juggler> juggler_;
    int volume_ = 1;
    bool silenced_ = false;
    double bgMusicVolume_ = 1;
    std::shared_ptr<platform::host::Sound> soundClip_;
    std::shared_ptr<platform::host::SoundChannel> musicChannel_;
    std::shared_ptr<platform::host::Sound> soundClipFx_;
    std::shared_ptr<platform::host::SoundChannel> effectsChannel_;
    std::shared_ptr<platform::animation::Tween> myTween_;
};

} // namespace game::core::services
