#pragma once
// Audio without a device: remembers every play, volume change and stop so tests can check what
// would have been heard. Channels play until a test finishes them (finish(), finishAll()), or,
// for sounds of known length, until the host's clock has moved past their end (checked in
// pump()). Decoding only checks the file's signature (RIFF/WAVE, OggS, MP3 frame or ID3 tag);
// a WAV header also gives the length.

#include "platform/host/Audio.h"
#include "platform/host/Clock.h"
#include "platform/host/UrlLoader.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::backends::headless {

class RecordingAudio final : public host::Audio {
public:
    struct Play {
        std::string sound; ///< the sound's name
        double startMs = 0;
        int loops = 1;
        double volume = 1;
        double bufferMs = 0; ///< a stream's buffer, as asked for with stream()
    };

    /// Fetches through `loader` and stamps with `clock`: borrowed references, both must outlive
    /// this object.
    RecordingAudio(host::UrlLoader& loader, const host::Clock& clock);
    ~RecordingAudio() override;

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

    // -- for tests --------------------------------------------------------------------------
    [[nodiscard]] const std::vector<Play>& plays() const { return plays_; }
    /// Names of the sounds whose channels are playing now.
    [[nodiscard]] std::vector<std::string> playing() const;
    /// Ends the channels of `soundName` as if they had played out (SOUND_COMPLETE at the next pump).
    void finish(const std::string& soundName);
    void finishAll();
    void clearRecord() { plays_.clear(); }

    class Channel;
    class RecordedSound;

private:
    friend class Channel;
    host::UrlLoader& loader_;
    const host::Clock& clock_;
    double globalVolume_ = 1;
    std::vector<Play> plays_;
    std::vector<std::shared_ptr<Channel>> active_;
    std::vector<std::shared_ptr<Channel>> completed_;
    std::shared_ptr<Channel> music_;
};

} // namespace platform::backends::headless
