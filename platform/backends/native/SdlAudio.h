#pragma once
// The host's audio on SDL_mixer: effects are Mix_Chunks on mixer channels; streamed sounds (one
// at a time) come through the UrlLoader in parts as they arrive.
//
// Streamed MP3 (a file that starts with an ID3 tag or an MPEG frame) is decoded as it arrives
// (libmpg123 fed from the received bytes, converted to the device's format on the frame thread)
// and mixed through the mixer's music hook. It starts once the stream's buffer of decoded audio
// is ready, or once the whole file is in when it is shorter; decoding keeps that much ahead of
// the device while playing. A line slower than the music leaves gaps of silence; the music goes on
// when data comes. Repetitions decode the received bytes again from their start, so the
// compressed file is kept (not its decoded sound). The transfer has no time limit as a whole:
// it ends when no byte arrived for `SdlAudioOptions::stallLimit`, which logs the stream as stalled
// and ends its channel. Other formats (WAV, OGG) are read whole and played as a Mix_Music.
//
// Completion is found by looking, at each pump(), whether a channel we started is still playing
// (no mixer callbacks, so nothing runs on the audio thread but SDL's own mixing). A mixer channel
// is not handed to a new sound before the completion of its last one was seen, so completions are
// never lost to channel reuse.
//
// Without an audio device (servers, CI) the mixer opens SDL's "dummy" driver instead: everything
// works and times out as usual, silently. Only one SdlAudio may exist at a time (it owns the
// mixer).

#include "platform/host/Audio.h"
#include "platform/host/UrlLoader.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace platform::backends::native {

/// Settings of the SDL audio.
struct SdlAudioOptions {
    /// No byte of a music stream for 20 s ends it: longer than the game's music buffer (8 s) and
    /// than a network hand-over or a Wi-Fi reconnection take, so a line that pauses goes on;
    /// short enough that a dead line is given up while the player is still on the same screen.
    static constexpr std::chrono::milliseconds kStreamStallLimit{20000};
    std::chrono::milliseconds stallLimit = kStreamStallLimit;
};

class SdlAudio final : public host::Audio {
public:
    static constexpr int kChannels = 32;

    /// Fetches sounds through `loader`, a borrowed reference that must outlive this object.
    explicit SdlAudio(host::UrlLoader& loader, SdlAudioOptions options = {});
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    [[nodiscard]] std::shared_ptr<host::Sound> soundFromBytes(std::span<const std::uint8_t> bytes,
                                                              std::string_view name) override;
    using host::Audio::stream;
    [[nodiscard]] std::shared_ptr<host::Sound> stream(const std::string& url,
                                                      const host::StreamOptions& options) override;
    std::shared_ptr<host::SoundChannel> play(const std::shared_ptr<host::Sound>& sound, double startMs = 0,
                                             int loops = 1, double volume = 1) override;
    [[nodiscard]] double globalVolume() const override { return globalVolume_; }
    void setGlobalVolume(double volume) override;
    void stopAll() override;
    void pump() override;

    /// False when not even the dummy driver could be opened: sounds then fail to decode.
    [[nodiscard]] bool isOpen() const { return open_; }
    /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    [[nodiscard]] const std::string& driver() const { return driver_; }
    /// Ms of decoded stream music the device has mixed since the current music started (0 for
    /// none, and for music played as a whole Mix_Music).
    [[nodiscard]] double streamedMusicPlayedMs() const;

    class Channel;
    class ChunkSound;
    class StreamSound;
    class Decoder;

private:
    friend class Channel;
    void applyVolume(Channel& channel);
    void stopChannel(Channel& channel);
    void startStream(const std::shared_ptr<Channel>& channel);
    void onStreamLoaded(const std::shared_ptr<StreamSound>& sound, host::UrlResponse response);
    void onStreamData(const std::shared_ptr<StreamSound>& sound, std::span<const std::uint8_t> part);
    void feedMusic(const std::shared_ptr<Channel>& channel);
    void endMusic(const std::shared_ptr<Channel>& channel);
    [[nodiscard]] std::size_t bytesOfMs(double ms) const;

    host::UrlLoader& loader_;
    SdlAudioOptions options_;
    bool open_ = false;
    std::string driver_;
    int frequency_ = 44100;
    int frameBytes_ = 4; // bytes per sample frame of the opened device format
    std::uint16_t format_ = 0;
    int deviceChannels_ = 2;
    double globalVolume_ = 1;
    std::vector<std::shared_ptr<Channel>> effects_;   // by mixer channel; null when free
    std::shared_ptr<Channel> music_;                  // the streamed sound playing or waiting
    std::vector<std::shared_ptr<Channel>> completed_; // to announce at the next pump
};

} // namespace platform::backends::native
