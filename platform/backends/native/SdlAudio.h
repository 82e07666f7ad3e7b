#pragma once
// The host's audio on SDL_mixer: effects are Mix_Chunks on mixer channels, streamed sounds are
// Mix_Music (one at a time), loaded through the UrlLoader into memory and decoded from there.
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

#include <memory>
#include <string>
#include <vector>

namespace platform::backends::native {

class SdlAudio final : public host::Audio {
public:
    static constexpr int kChannels = 32;

    /// Fetches sounds through `loader`, a borrowed reference that must outlive this object.
    explicit SdlAudio(host::UrlLoader& loader);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    [[nodiscard]] std::shared_ptr<host::Sound> soundFromBytes(std::span<const std::uint8_t> bytes,
                                                              std::string_view name) override;
    [[nodiscard]] std::shared_ptr<host::Sound> stream(const std::string& url) override;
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

    class Channel;
    class ChunkSound;
    class StreamSound;

private:
    friend class Channel;
    void applyVolume(Channel& channel);
    void stopChannel(Channel& channel);
    void startStream(const std::shared_ptr<Channel>& channel);
    void onStreamLoaded(const std::shared_ptr<StreamSound>& sound, host::UrlResponse response);

    host::UrlLoader& loader_;
    bool open_ = false;
    std::string driver_;
    int frequency_ = 44100;
    int frameBytes_ = 4; // bytes per sample frame of the opened device format
    double globalVolume_ = 1;
    std::vector<std::shared_ptr<Channel>> effects_;   // by mixer channel; null when free
    std::shared_ptr<Channel> music_;                  // the streamed sound playing or waiting
    std::vector<std::shared_ptr<Channel>> completed_; // to announce at the next pump
};

} // namespace platform::backends::native
