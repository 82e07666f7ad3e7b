#pragma once
// The host's audio in the browser, on Web Audio: one AudioContext, a master gain for the global
// volume and a gain per channel; every sound is decoded into an AudioBuffer and each play is an
// AudioBufferSourceNode (looping between startMs and the end for repetitions).
//
// Asynchronous in the browser, bridged like this:
// - Decoding (decodeAudioData) takes a while: soundFromBytes() returns a Sound at once that is
//   still decoding (lengthMs() 0). Bytes that are plainly not a WAV, OGG, MP3, AAC or FLAC file
//   give null and a logged error at once; bytes that the browser then fails to decode log an
//   error at a later pump(), and a channel of that sound completes silently (SOUND_COMPLETE at
//   the next pump), as an unloadable stream does. A play() before the decoding finished is kept
//   and starts then.
// - stream(url) fetches the file through the host's UrlLoader with its parts handed out as they
//   arrive. MP3 (an ID3 tag or an MPEG frame at the start) is played as it arrives: the parts feed
//   a MediaSource played by an <audio> element whose sound goes through the context, and the
//   channel starts once `StreamOptions::bufferMs` of audio is in (or the whole file, when it is
//   shorter). A line slower than the music leaves the element waiting; it goes on when data comes.
//   The transfer has no time limit as a whole: it ends when no byte came for
//   `WebAudioOptions::stallLimit`, which logs the stream as stalled and completes its channel.
//   Repetitions play the received file again from `startMs`. Other formats, and a browser without
//   MediaSource for MP3, wait for the whole file and decode it as an effect is decoded.
// - The end of a source (its "ended" event), the decodings and the failures are queued on the
//   JavaScript side and delivered in pump(), the only place SOUND_COMPLETE is dispatched.
// - Browsers start an AudioContext suspended until the page gets a user gesture: the first
//   pointer, touch or key event resumes it. Until the first gesture, effects are played silently:
//   they do not start a source (which would all sound at once at the first click) and complete
//   after their length as if they had played, so a game waiting for one goes on. Streams (music)
//   start their source anyway and are heard from the first gesture on (from their beginning).
//
// Only one WebAudio should exist at a time (browsers limit the number of audio contexts).

#include "platform/host/Audio.h"
#include "platform/host/UrlLoader.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::backends::web {

/// Settings of the browser's audio.
struct WebAudioOptions {
    /// No byte of a music stream for 20 s ends it, as natively (longer than the game's music
    /// buffer and than a network hand-over takes; short enough to give up a dead line while the
    /// player is still on the same screen).
    static constexpr std::chrono::milliseconds kStreamStallLimit{20000};
    std::chrono::milliseconds stallLimit = kStreamStallLimit;
};

class WebAudio final : public host::Audio {
public:
    static constexpr int kChannels = 32; ///< effects playing (or waiting for their data) at once

    /// Fetches sounds through `loader`, a borrowed reference that must outlive this object.
    explicit WebAudio(host::UrlLoader& loader, WebAudioOptions options = {});
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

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

    /// False when the browser has no Web Audio: sounds then fail to decode and streams complete
    /// silently.
    [[nodiscard]] bool isAvailable() const { return context_ != 0; }
    /// True when sources are heard (the context runs, or a gesture has asked it to).
    [[nodiscard]] bool isAudible() const;
    /// Sources playing in the page (tests: stopped and finished channels leave none behind).
    [[nodiscard]] int activeSources() const;

    class Channel;
    class WebSound;

private:
    friend class Channel;
    friend class WebSound;
    void decode(const std::shared_ptr<WebSound>& sound, const std::uint8_t* bytes, std::size_t size);
    void onStreamData(const std::shared_ptr<WebSound>& sound, std::span<const std::uint8_t> part);
    void onStreamLoaded(const std::shared_ptr<WebSound>& sound, host::UrlResponse response);
    // A streamed sound that cannot go on: its page side freed, its channels completed.
    void failStream(const std::shared_ptr<WebSound>& sound);
    void startChannel(const std::shared_ptr<Channel>& channel);
    void startWaiting(const std::shared_ptr<WebSound>& sound);
    void finish(std::shared_ptr<Channel> channel);
    void stopChannel(Channel& channel);
    void applyVolume(Channel& channel);
    [[nodiscard]] int effectsInUse() const;

    host::UrlLoader& loader_;
    WebAudioOptions options_;
    int context_ = 0; // the JavaScript side's id of our AudioContext; 0: none
    double globalVolume_ = 1;
    int nextSoundId_ = 1;
    int nextChannelId_ = 1;
    std::map<int, std::weak_ptr<WebSound>> decoding_;  // by sound id
    std::map<int, std::shared_ptr<Channel>> channels_; // playing or waiting, by channel id
    std::shared_ptr<Channel> music_;                   // the streamed sound playing or waiting
    std::vector<std::shared_ptr<Channel>> completed_;  // to announce at the next pump
};

} // namespace platform::backends::web
