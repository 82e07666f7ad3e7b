#pragma once
// Sound: decoded effects, streamed music, channels and a global volume.
//
//     auto hit = host.audio().soundFromBytes(bytes, "sound_magia");      // null when undecodable
//     auto channel = host.audio().play(hit, 0, 1, 0.8);                  // null when none is free
//     channel->addEventListener(SoundChannel::SOUND_COMPLETE, *this, "hit", [this] { ... });
//     auto music = host.audio().stream("../global/sound/MainMenuLoop.mp3");
//     host.audio().play(music, 0, 999, 0.5);
//
// Contract:
// - `loops` is the number of times the sound plays from `startMs` (0 and 1 both play it once;
//   kForever repeats until stopped). SOUND_COMPLETE is dispatched on the channel once, after the
//   last repetition ended by itself — never after stop().
// - Volumes are 0..1 (clamped). What is heard is channel volume x global volume; changing either
//   takes effect at once on every playing channel.
// - A streamed sound (stream()) is music: it is downloaded or read in the background and starts
//   when ready (a play() before that is kept and starts then): once `StreamOptions::bufferMs` of
//   it is in, while the rest keeps arriving, where the backend streams (see its header). One streamed sound
//   plays at a time: playing another stops the first (without SOUND_COMPLETE). A stream that cannot be loaded
//   logs an error and its channel completes silently at once (so a waiting caller goes on).
// - Effects (soundFromBytes) play on many channels at once.
// - Everything, including SOUND_COMPLETE, happens on the frame thread: the host pumps the audio
//   once a frame.

#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform::host {

/// Sound data: a decoded effect, or a streamed piece of music.
class Sound {
public:
    virtual ~Sound() = default;
    /// The name it was made with (asset id or address), for logs and test records.
    [[nodiscard]] virtual const std::string& name() const = 0;
    /// Length of one repetition in ms; 0 while unknown (a stream not yet loaded).
    [[nodiscard]] virtual double lengthMs() const = 0;
    [[nodiscard]] virtual bool isStream() const = 0;
};

class SoundChannel : public events::EventDispatcher {
public:
    static constexpr const char* SOUND_COMPLETE = "soundComplete";

    [[nodiscard]] virtual double volume() const = 0;
    virtual void setVolume(double volume) = 0;
    /// Stops at once; no SOUND_COMPLETE follows. Safe to call twice or after completion.
    virtual void stop() = 0;
    /// True from play() until stop() or completion (a stream waiting for its data counts).
    [[nodiscard]] virtual bool isPlaying() const = 0;
};

/// How a streamed sound is fetched.
struct StreamOptions {
    /// Audio to have in before playback starts, in ms; 0: as soon as there is something to play.
    double bufferMs = 0;
};

/// The audio is `Trackable`: its channels and its stream loads watch it through its liveness
/// token, so a channel that outlives the audio is silent.
class Audio : public events::Trackable {
public:
    static constexpr int kForever = -1;

    ~Audio() override = default;

    /// Decodes a complete sound file (WAV, OGG Vorbis, MP3) held in memory. Null (and a logged
    /// error) when it cannot be decoded.
    [[nodiscard]] virtual std::shared_ptr<Sound> soundFromBytes(std::span<const std::uint8_t> bytes,
                                                                std::string_view name) = 0;
    /// A sound streamed from an address the UrlLoader accepts (http(s), file, app-storage, path).
    [[nodiscard]] virtual std::shared_ptr<Sound> stream(const std::string& url,
                                                        const StreamOptions& options) = 0;
    /// The same with the default options.
    [[nodiscard]] std::shared_ptr<Sound> stream(const std::string& url) { return stream(url, {}); }

    /// Starts `sound`. Null when `sound` is null or no channel is free (logged).
    virtual std::shared_ptr<SoundChannel> play(const std::shared_ptr<Sound>& sound, double startMs = 0,
                                               int loops = 1, double volume = 1) = 0;

    [[nodiscard]] virtual double globalVolume() const = 0;
    virtual void setGlobalVolume(double volume) = 0;

    /// Stops every channel (no SOUND_COMPLETE).
    virtual void stopAll() = 0;

    /// Delivers what happened since the last pump (completions, streams that became ready).
    virtual void pump() = 0;
};

} // namespace platform::host
