/*
 * Plays sounds through SDL_mixer in two ways: effects, decoded whole and played on numbered mixer
 * channels, and one streamed music at a time. An MP3 stream is decoded by libmpg123 while it
 * downloads and passes through a MusicFeed to the mixer's music hook; other formats wait for the
 * whole file and play as Mix_Music. The feed is the state shared with the audio thread. pump()
 * must run regularly: it tops up the feed, notices sounds that have ended and dispatches
 * SOUND_COMPLETE.
 */
#include "platform/backends/native/SdlAudio.h"

#include "platform/host/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>

namespace platform::backends::native {

namespace {
constexpr const char* kTag = "audio";

// NaN and infinity become 0; std::clamp alone would let NaN through to the integer conversion.
double clamp01(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}
int mixVolume(double v) {
    return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME));
}
// The count of repetitions SDL_mixer adds after the first play.
int extraLoops(int loops) {
    // 0 and 1 both mean a single play and give 0, 3 gives 2, and a negative count gives -1, which
    // SDL_mixer takes as endless.
    return loops < 0 ? -1 : std::max(loops, 1) - 1;
}

// Decoded stream music waiting for the device; shared by the frame thread, which fills it, and
// the mixer's music hook on the audio thread, which empties it.
struct MusicFeed {
    // Guards pcm and mixedBytes; volume is atomic so that it can change without waiting for the
    // hook.
    std::mutex mutex;
    std::deque<std::uint8_t> pcm; // in the device's format
    // Bytes taken by the mixer, silence not counted; the play position is computed from it.
    std::uint64_t mixedBytes = 0;
    std::atomic<int> volume{MIX_MAX_VOLUME};
    std::uint16_t format = AUDIO_S16SYS;

    [[nodiscard]] std::size_t queued() {
        std::lock_guard lock(mutex);
        return pcm.size();
    }
    void push(const std::uint8_t* data, std::size_t n) {
        std::lock_guard lock(mutex);
        pcm.insert(pcm.end(), data, data + n);
    }
};

// The music hook: what the feed holds, at its volume; silence while it is empty.
void SDLCALL mixFeed(void* user, Uint8* stream, int len) {
    auto* feed = static_cast<MusicFeed*>(user);
    std::uint8_t part[8192];
    // Held for the whole callback, so a push from the frame thread waits until this buffer is
    // mixed.
    std::lock_guard lock(feed->mutex);
    int at = 0;
    while (at < len && !feed->pcm.empty()) {
        const std::size_t n = std::min({sizeof part, std::size_t(len - at), feed->pcm.size()});
        std::copy_n(feed->pcm.begin(), n, part);
        feed->pcm.erase(feed->pcm.begin(), feed->pcm.begin() + std::ptrdiff_t(n));
        // The volume is applied here rather than at decoding, so a change also affects data
        // already queued.
        SDL_MixAudioFormat(stream + at, part, feed->format, Uint32(n), feed->volume.load());
        feed->mixedBytes += n;
        at += int(n);
    }
}

// MP3 starts with an ID3 tag or an MPEG audio frame header; anything else is read whole.
bool looksLikeMp3(std::span<const std::uint8_t> head) {
    if (head.size() >= 3 && head[0] == 'I' && head[1] == 'D' && head[2] == '3') return true;
    // A frame header starts with eleven set bits: 0xFF, then the top three bits of the next byte,
    // so FF FB matches (FB & E0 is E0).
    return head.size() >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
}

void initMpg123Once() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}
} // namespace

// A fully decoded effect. It owns its chunk, so a Channel holds the sound by shared pointer to
// keep the samples valid while they play.
class SdlAudio::ChunkSound final : public host::Sound {
public:
    ChunkSound(std::string name, Mix_Chunk* chunk, double lengthMs)
        : name_(std::move(name)), chunk_(chunk), lengthMs_(lengthMs) {}
    ~ChunkSound() override { Mix_FreeChunk(chunk_); }
    [[nodiscard]] const std::string& name() const override { return name_; }
    [[nodiscard]] double lengthMs() const override { return lengthMs_; }
    [[nodiscard]] bool isStream() const override { return false; }
    [[nodiscard]] Mix_Chunk* chunk() const { return chunk_; }

private:
    std::string name_;
    Mix_Chunk* chunk_;
    double lengthMs_;
};

// A sound that fills up while it downloads. kind selects the playback path, and state tells
// whether running out of bytes means waiting or the end of the file.
class SdlAudio::StreamSound final : public host::Sound {
public:
    enum class State { Loading, Ready, Failed };
    // Unknown until the first bytes are in; Mp3 is decoded as it arrives, Whole read whole.
    enum class Kind { Unknown, Mp3, Whole };
    StreamSound(std::string url, double bufferMs) : bufferMs(bufferMs), url_(std::move(url)) {}
    ~StreamSound() override {
        // The bytes member is destroyed after this body, so the buffer the music reads from still
        // exists here.
        if (music_) Mix_FreeMusic(music_);
    }
    [[nodiscard]] const std::string& name() const override { return url_; }
    [[nodiscard]] double lengthMs() const override { return lengthMs_; }
    [[nodiscard]] bool isStream() const override { return true; }

    State state = State::Loading; // Ready: the whole file is in (and, read whole, decoded)
    Kind kind = Kind::Unknown;
    double bufferMs;
    std::vector<std::uint8_t> bytes; // as received; Mix_Music or the decoder reads from here
    Mix_Music* music_ = nullptr;
    double lengthMs_ = 0;

private:
    std::string url_;
};

// One play of a streamed MP3: libmpg123 fed from the received bytes, its output converted to the
// device's format and queued on the feed. Frame thread only.
class SdlAudio::Decoder {
public:
    enum class Step {
        Filled,  // the feed holds what was asked
        Waiting, // every received byte is decoded; more must arrive
        Ended,   // the last repetition is decoded
        Broken,  // a whole file gave no sound
    };

    // skipBytes is the start position in device bytes, because skipping happens after conversion.
    Decoder(int loops, std::size_t skipBytes) : loops_(loops), skip_(skipBytes) {
        initMpg123Once();
        handle_ = mpg123_new(nullptr, nullptr);
        if (handle_) {
            mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
            // 16-bit output at the stream's own rate, mono or stereo; SDL converts from there.
            mpg123_format_none(handle_);
            const long* rates = nullptr;
            std::size_t count = 0;
            mpg123_rates(&rates, &count);
            for (std::size_t i = 0; i < count; ++i)
                mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
            open();
        }
    }
    ~Decoder() {
        if (converter_) SDL_FreeAudioStream(converter_);
        if (handle_) mpg123_delete(handle_);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Decodes until `feed` holds `target` bytes or the bytes in hand are used up.
    Step fill(const StreamSound& sound, MusicFeed& feed, std::size_t target, const SdlAudio& audio) {
        if (!handle_) return Step::Broken;
        std::uint8_t out[16384];
        // Each pass asks for decoded sound first and gives more input only when the decoder wants
        // it; after open() it has none, so the first read answers MPG123_NEED_MORE.
        while (feed.queued() < target) {
            std::size_t done = 0;
            const int rc = mpg123_read(handle_, out, sizeof out, &done);
            // Comes before the samples it describes, so the converter exists by the time convert()
            // needs it.
            if (rc == MPG123_NEW_FORMAT) {
                if (!makeConverter(audio)) return Step::Broken;
                continue;
            }
            if (done > 0) convert(out, done, feed);
            if (rc == MPG123_OK) continue;
            // fed_ is an offset, not a pointer, because sound.bytes may reallocate as more data
            // arrives.
            if (rc == MPG123_NEED_MORE && fed_ < sound.bytes.size()) {
                const std::size_t n = std::min<std::size_t>(sound.bytes.size() - fed_, 65536);
                mpg123_feed(handle_, sound.bytes.data() + fed_, n);
                fed_ += n;
                continue;
            }
            // The input ran dry before the download finished; a later call carries on with the
            // same decoder state.
            if (rc == MPG123_NEED_MORE && sound.state != StreamSound::State::Ready) return Step::Waiting;
            if (rc != MPG123_NEED_MORE && rc != MPG123_DONE) return Step::Broken;
            // One repetition is decoded.
            if (converter_) {
                // Flushing releases samples the converter still holds; the next repetition
                // replaces the converter, and they would be lost with it.
                SDL_AudioStreamFlush(converter_);
                drain(feed);
            }
            // If nothing was ever decoded, an endless loop count would reopen the same data
            // forever.
            if (decoded_ == 0) return Step::Broken;
            ++repetition_;
            // A count of 3 ends when repetition_ reaches 3, and 0 or 1 after the first; a negative
            // count keeps repeating.
            if (loops_ >= 0 && repetition_ >= std::max(loops_, 1)) return Step::Ended;
            open();
        }
        return Step::Filled;
    }

    // Ms of one repetition, once one has been decoded whole (0 before).
    [[nodiscard]] double lengthMs() const { return repetition_ > 0 ? lengthMs_ : 0; }

private:
    // Rewinds to the first received byte, both for the initial play and for each repetition. skip_
    // and decoded_ carry over, so the start position is not skipped again.
    void open() {
        mpg123_close(handle_);
        mpg123_open_feed(handle_);
        fed_ = 0;
        if (repetition_ == 0) lengthMs_ = 0;
    }
    // Runs again whenever libmpg123 reports a format. It accepts 16-bit samples only, because the
    // converter is created for that input.
    bool makeConverter(const SdlAudio& audio) {
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK ||
            encoding != MPG123_ENC_SIGNED_16 || rate <= 0 || channels <= 0)
            return false;
        if (converter_) SDL_FreeAudioStream(converter_);
        converter_ = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(std::max(channels, 1)), int(rate), audio.format_,
                                        Uint8(audio.deviceChannels_), audio.frequency_);
        sourceFrameBytes_ = 2 * std::max(channels, 1);
        sourceRate_ = double(rate);
        return converter_ != nullptr;
    }
    void convert(const std::uint8_t* data, std::size_t n, MusicFeed& feed) {
        if (!converter_) return;
        decoded_ += n;
        // Only the first repetition is measured: 176400 bytes of 44100 Hz stereo are 44100 frames,
        // or 1000 ms.
        if (repetition_ == 0) lengthMs_ += double(n) / double(sourceFrameBytes_) / sourceRate_ * 1000.0;
        SDL_AudioStreamPut(converter_, data, int(n));
        drain(feed);
    }
    void drain(MusicFeed& feed) {
        std::uint8_t out[16384];
        int got = 0;
        while ((got = SDL_AudioStreamGet(converter_, out, sizeof out)) > 0) {
            // The skip can span several reads: with 20000 bytes to drop, a full read of 16384 goes
            // entirely, then 3616 bytes of the next.
            std::size_t at = std::min(skip_, std::size_t(got));
            skip_ -= at;
            if (at < std::size_t(got)) feed.push(out + at, std::size_t(got) - at);
        }
    }

    mpg123_handle* handle_ = nullptr;
    SDL_AudioStream* converter_ = nullptr;
    int loops_;
    int repetition_ = 0;
    std::size_t skip_;        // device bytes still to drop before the start position
    std::size_t fed_ = 0;     // received bytes given to the decoder in this repetition
    std::size_t decoded_ = 0; // decoded bytes, all repetitions
    int sourceFrameBytes_ = 4;
    double sourceRate_ = 44100;
    double lengthMs_ = 0;
};

// One play of a sound. SdlAudio keeps it in effects_ or music_ while it plays, and completed_
// carries it from its natural end to the event in pump(). playing_ starts true and, once false,
// stays false.
class SdlAudio::Channel final : public host::SoundChannel {
public:
    Channel(SdlAudio& audio, std::shared_ptr<host::Sound> sound, double volume, double startMs, int loops)
        : audio_(&audio), audioLife_(audio), sound_(std::move(sound)), volume_(clamp01(volume)),
          startMs_(startMs), loops_(loops) {}
    ~Channel() override {
        // sound_ is destroyed after this body, so the samples this view points into are still
        // there.
        if (offsetChunk_) Mix_FreeChunk(offsetChunk_);
    }

    [[nodiscard]] double volume() const override { return volume_; }
    void setVolume(double volume) override {
        volume_ = clamp01(volume);
        if (playing_ && !audioLife_.expired()) audio_->applyVolume(*this);
    }
    void stop() override {
        // A stopped channel is not put into completed_, so stopping sends no SOUND_COMPLETE.
        if (!playing_) return;
        if (!audioLife_.expired()) audio_->stopChannel(*this);
        playing_ = false;
    }
    [[nodiscard]] bool isPlaying() const override { return playing_; }

    SdlAudio* audio_;
    events::Owner audioLife_; // the audio may go first
    std::shared_ptr<host::Sound> sound_;
    double volume_;
    double startMs_;
    int loops_;
    int mixChannel_ = -1; // effects: the mixer channel; -1 for music
    bool playing_ = true;
    bool started_ = false;             // music: Mix_PlayMusic ran, or the feed is hooked in
    Mix_Chunk* offsetChunk_ = nullptr; // an effect started after its beginning plays this view of the data
    std::unique_ptr<Decoder> decoder_; // streamed MP3 music
    // The music hook holds this feed by raw pointer, so the hook has to be removed before the feed
    // is released.
    std::shared_ptr<MusicFeed> feed_;
    bool decoded_ = false; // the decoder has given its last repetition
};

SdlAudio::SdlAudio(host::UrlLoader& loader, SdlAudioOptions options)
    : loader_(loader), options_(options), effects_(kChannels) {
    // On failure the subsystem is shut down again, so the second attempt can start it with another
    // driver.
    auto openMixer = [&]() -> bool {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    };
    open_ = openMixer();
    if (!open_) {
        QM_LOG_WARN(kTag, "no audio device (" << SDL_GetError() << "); sound is silent");
        // On the dummy driver the mixer still runs, so sounds advance and complete though nothing
        // is heard.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        open_ = openMixer();
    }
    if (!open_) {
        QM_LOG_ERROR(kTag, "cannot open the audio mixer: " << Mix_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (const char* name = SDL_GetCurrentAudioDriver()) driver_ = name;
    Uint16 format = 0;
    int channels = 2;
    // The device may grant another rate or channel count than requested; later conversions between
    // time and bytes use the values read here.
    Mix_QuerySpec(&frequency_, &format, &channels);
    format_ = format;
    deviceChannels_ = channels;
    // 16-bit stereo gives 16 / 8 * 2 = 4 bytes per frame.
    frameBytes_ = std::max(1, int(SDL_AUDIO_BITSIZE(format) / 8) * channels);
    Mix_AllocateChannels(kChannels);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Playback and the hook stop first, because they use data owned by the channels released
    // below; the mixer closes last.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_HookMusic(nullptr, nullptr);
    // A caller may still hold a channel; once marked as ended, its stop() and setVolume() no
    // longer reach this object.
    for (auto& c : effects_)
        if (c) c->playing_ = false;
    if (music_) music_->playing_ = false;
    effects_.clear();
    music_.reset();
    completed_.clear();
    endLifetime();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<host::Sound> SdlAudio::soundFromBytes(std::span<const std::uint8_t> bytes,
                                                      std::string_view name) {
    if (!open_) {
        QM_LOG_ERROR(kTag, "cannot decode sound " << name << ": no audio mixer");
        return nullptr;
    }
    // SDL_RWFromConstMem takes its size as an int, hence the upper limit.
    if (bytes.empty() || bytes.size() > std::size_t(INT32_MAX)) {
        QM_LOG_ERROR(kTag, "cannot decode sound " << name << ": no data");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Closed here, not by the mixer: SDL_mixer leaves the stream open on some of its refusals.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) {
        QM_LOG_ERROR(kTag, "cannot decode sound " << name << ": " << Mix_GetError());
        return nullptr;
    }
    // The chunk is already in the device's format, so device units apply: 88200 bytes / 4 / 44100
    // Hz is 500 ms.
    const double lengthMs = double(chunk->alen) / double(frameBytes_) / double(frequency_) * 1000.0;
    return std::make_shared<ChunkSound>(std::string(name), chunk, lengthMs);
}

std::shared_ptr<host::Sound> SdlAudio::stream(const std::string& url, const host::StreamOptions& options) {
    auto sound = std::make_shared<StreamSound>(url, std::isfinite(options.bufferMs) ? options.bufferMs : 0);
    if (!open_) {
        sound->state = StreamSound::State::Failed;
        QM_LOG_ERROR(kTag, "cannot stream " << url << ": no audio mixer");
        return sound;
    }
    // The callbacks hold the sound weakly, so a download does not keep a dropped sound alive and
    // its late bytes are ignored.
    std::weak_ptr<StreamSound> weak = sound;
    host::UrlRequest request(url);
    request.stallLimit = options_.stallLimit;
    request.onData = [this, weak](std::span<const std::uint8_t> part) {
        if (auto s = weak.lock()) onStreamData(s, part);
    };
    loader_.load(std::move(request), *this, [this, weak](host::UrlResponse response) {
        auto s = weak.lock();
        if (!s) return;
        onStreamLoaded(s, std::move(response));
    });
    return sound;
}

void SdlAudio::onStreamData(const std::shared_ptr<StreamSound>& sound, std::span<const std::uint8_t> part) {
    sound->bytes.insert(sound->bytes.end(), part.begin(), part.end());
    // Three bytes are needed to recognise an ID3 tag; shorter data stays Unknown until loading
    // ends.
    if (sound->kind == StreamSound::Kind::Unknown && sound->bytes.size() >= 3)
        sound->kind = looksLikeMp3(sound->bytes) ? StreamSound::Kind::Mp3 : StreamSound::Kind::Whole;
    // New bytes may fill the start buffer or end a shortage, so they are decoded now rather than
    // at the next pump.
    if (sound->kind == StreamSound::Kind::Mp3 && music_ && music_->sound_ == sound) feedMusic(music_);
}

void SdlAudio::onStreamLoaded(const std::shared_ptr<StreamSound>& sound, host::UrlResponse response) {
    if (!response.body.empty() && response.ok())
        onStreamData(sound, response.body); // a loader that does not stream
    if (!response.ok()) {
        sound->state = StreamSound::State::Failed;
        QM_LOG_ERROR(kTag, "cannot stream " << sound->name() << ": " << response.errorText);
        // Music already started ends here; music still waiting falls through to startStream()
        // below, which completes it.
        if (music_ && music_->sound_ == sound && music_->started_) endMusic(music_);
    } else if (sound->kind != StreamSound::Kind::Whole) {
        sound->kind = StreamSound::Kind::Mp3; // even empty: the decoder then finds it broken
        // Ready makes the decoder treat running out of bytes as the end of a repetition, so the
        // music is fed once more to act on it.
        sound->state = StreamSound::State::Ready;
        if (music_ && music_->sound_ == sound) feedMusic(music_);
        return;
    } else {
        // The memory stream refers to bytes without copying, so the vector must not change from
        // here on.
        SDL_RWops* rw = SDL_RWFromConstMem(sound->bytes.data(), static_cast<int>(sound->bytes.size()));
        sound->music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!sound->music_) {
            sound->state = StreamSound::State::Failed;
            QM_LOG_ERROR(kTag, "cannot decode streamed sound " << sound->name() << ": " << Mix_GetError());
        } else {
            sound->state = StreamSound::State::Ready;
            const double seconds = Mix_MusicDuration(sound->music_);
            sound->lengthMs_ = seconds > 0 ? seconds * 1000.0 : 0;
        }
    }
    if (music_ && music_->sound_ == sound && music_->playing_ && !music_->started_) startStream(music_);
}

std::shared_ptr<host::SoundChannel> SdlAudio::play(const std::shared_ptr<host::Sound>& sound, double startMs,
                                                   int loops, double volume) {
    if (!sound || !open_) return nullptr;
    if (!std::isfinite(startMs) || startMs < 0) startMs = 0;
    if (sound->isStream()) {
        if (music_ && music_->playing_) stopChannel(*music_), music_->playing_ = false;
        auto channel = std::make_shared<Channel>(*this, sound, volume, startMs, loops);
        music_ = channel;
        startStream(channel);
        return channel;
    }
    auto* chunkSound = dynamic_cast<ChunkSound*>(sound.get());
    if (!chunkSound) return nullptr;
    int free = -1;
    // The slot index is also the mixer channel number; a slot stays taken until pump() or
    // stopChannel() clears it.
    for (int i = 0; i < int(effects_.size()); ++i)
        if (!effects_[std::size_t(i)]) {
            free = i;
            break;
        }
    if (free < 0) {
        QM_LOG_WARN(kTag, "no free channel for " << sound->name());
        return nullptr;
    }
    auto channel = std::make_shared<Channel>(*this, sound, volume, startMs, loops);
    Mix_Chunk* chunk = chunkSound->chunk();
    if (startMs > 0) {
        // Whole frames are counted before multiplying, so the offset cannot fall inside a frame:
        // 250 ms at 44100 Hz is 11025 frames, or 44100 bytes at 4 bytes each.
        const std::size_t offset = std::size_t(startMs / 1000.0 * frequency_) * std::size_t(frameBytes_);
        if (offset >= chunk->alen) {
            // Starting at or past the end: it plays nothing and completes at once.
            channel->playing_ = false;
            // Queued rather than dispatched, so the caller receives the channel and can add
            // listeners before pump() sends the event.
            completed_.push_back(channel);
            return channel;
        }
        // The view shares the sound's samples without copying; the channel's sound_ keeps them
        // valid.
        channel->offsetChunk_ = Mix_QuickLoad_RAW(chunk->abuf + offset, Uint32(chunk->alen - offset));
        chunk = channel->offsetChunk_;
    }
    channel->mixChannel_ = free;
    // A mixer channel keeps the volume of its last sound, so it is set before the new one starts.
    Mix_Volume(free, mixVolume(channel->volume_ * globalVolume_));
    if (!chunk || Mix_PlayChannel(free, chunk, extraLoops(loops)) < 0) {
        QM_LOG_ERROR(kTag, "cannot play " << sound->name() << ": " << Mix_GetError());
        return nullptr;
    }
    // Registered only after a successful start, because pump() takes a slot whose mixer channel is
    // idle as finished.
    effects_[std::size_t(free)] = channel;
    return channel;
}

// Starts what can start now: an MP3 goes to the decoder even while loading, other streams wait for
// onStreamLoaded(), and a failed one completes at the next pump.
void SdlAudio::startStream(const std::shared_ptr<Channel>& channel) {
    auto* sound = static_cast<StreamSound*>(channel->sound_.get());
    if (sound->kind == StreamSound::Kind::Mp3 && sound->state != StreamSound::State::Failed) {
        feedMusic(channel);
        return;
    }
    if (sound->state == StreamSound::State::Loading) return; // starts when loaded
    if (sound->state == StreamSound::State::Failed) {
        channel->playing_ = false;
        completed_.push_back(channel);
        if (music_ == channel) music_.reset();
        return;
    }
    Mix_VolumeMusic(mixVolume(channel->volume_ * globalVolume_));
    // Mix_PlayMusic counts plays, not repetitions: 1 plays once, -1 forever.
    const int plays = channel->loops_ < 0 ? -1 : std::max(channel->loops_, 1);
    // Used for its position argument, in seconds (1500 ms gives 1.5); the fade time of 0 means no
    // fade.
    if (Mix_FadeInMusicPos(sound->music_, plays, 0, channel->startMs_ / 1000.0) != 0) {
        QM_LOG_ERROR(kTag, "cannot play " << sound->name() << ": " << Mix_GetError());
        channel->playing_ = false;
        completed_.push_back(channel);
        if (music_ == channel) music_.reset();
        return;
    }
    channel->started_ = true;
}

std::size_t SdlAudio::bytesOfMs(double ms) const {
    // Rounds down to whole frames: 500 ms at 44100 Hz is 22050 frames, or 88200 bytes at 4 bytes
    // each.
    return std::size_t(std::max(ms, 0.0) / 1000.0 * frequency_) * std::size_t(frameBytes_);
}

// Creates the decoder on the first call, tops up the feed and hooks it in once enough is buffered.
// It runs for new bytes and on each pump, and returns quickly when the feed is full. It may end
// the music and reset music_, so callers must check music_ again afterwards.
void SdlAudio::feedMusic(const std::shared_ptr<Channel>& channel) {
    auto& sound = static_cast<StreamSound&>(*channel->sound_);
    if (!channel->decoder_) {
        channel->decoder_ = std::make_unique<Decoder>(channel->loops_, bytesOfMs(channel->startMs_));
        channel->feed_ = std::make_shared<MusicFeed>();
        channel->feed_->format = format_;
        channel->feed_->volume = mixVolume(channel->volume_ * globalVolume_);
    }
    if (channel->decoded_) return;
    // Before the start the buffer is filled; while playing, decoding keeps as much ahead.
    constexpr double kMinAheadMs = 500;
    // A bufferMs of 100 still decodes 500 ms ahead, while 2000 asks for the full 2000.
    const std::size_t target = bytesOfMs(std::max(sound.bufferMs, kMinAheadMs));
    const Decoder::Step step = channel->decoder_->fill(sound, *channel->feed_, target, *this);
    if (step == Decoder::Step::Broken) {
        QM_LOG_ERROR(kTag, "cannot decode streamed sound " << sound.name());
        endMusic(channel);
        return;
    }
    if (step == Decoder::Step::Ended) channel->decoded_ = true;
    // Known once the first repetition has been decoded to its end.
    if (channel->decoder_->lengthMs() > 0) sound.lengthMs_ = channel->decoder_->lengthMs();
    const bool buffered = channel->feed_->queued() >= bytesOfMs(sound.bufferMs);
    // The start is held back only while both the buffer and the received bytes fall short; a file
    // shorter than the buffer returns Ended and starts anyway.
    if (!channel->started_ && (buffered || step != Decoder::Step::Waiting)) {
        Mix_HookMusic(mixFeed, channel->feed_.get());
        channel->started_ = true;
    }
}

// Ends the streamed music now: its channel completes at the next pump.
void SdlAudio::endMusic(const std::shared_ptr<Channel>& channel) {
    if (channel->feed_ && channel->started_) Mix_HookMusic(nullptr, nullptr);
    channel->playing_ = false;
    completed_.push_back(channel);
    if (music_ == channel) music_.reset();
}

// Counts what the mixer took, not what was decoded, and leaves out the skipped start: 352800 bytes
// at 4 per frame and 44100 Hz are 2000 ms.
double SdlAudio::streamedMusicPlayedMs() const {
    if (!music_ || !music_->feed_) return 0;
    std::uint64_t mixed = 0;
    {
        std::lock_guard lock(music_->feed_->mutex);
        mixed = music_->feed_->mixedBytes;
    }
    return double(mixed) / double(frameBytes_) / double(frequency_) * 1000.0;
}

void SdlAudio::applyVolume(Channel& channel) {
    // The two volumes multiply: 0.5 and 0.5 give 0.25, or 32 of 128. A feed gets the value
    // directly, because its hook does the mixing.
    const int v = mixVolume(channel.volume_ * globalVolume_);
    if (channel.mixChannel_ >= 0)
        Mix_Volume(channel.mixChannel_, v);
    else if (channel.feed_)
        channel.feed_->volume = v;
    else if (music_.get() == &channel)
        Mix_VolumeMusic(v);
}

void SdlAudio::stopChannel(Channel& channel) {
    if (channel.mixChannel_ >= 0) {
        auto& slot = effects_[std::size_t(channel.mixChannel_)];
        // Without this check a channel that no longer owns the slot could halt a later sound
        // there.
        if (slot.get() == &channel) {
            Mix_HaltChannel(channel.mixChannel_);
            slot.reset(); // may destroy `channel` only if nobody else holds it; callers hold it
        }
    } else if (music_.get() == &channel) {
        if (channel.started_ && channel.feed_)
            Mix_HookMusic(nullptr, nullptr); // the hook no longer runs once this returns
        else if (channel.started_)
            Mix_HaltMusic();
        music_.reset();
    }
}

void SdlAudio::setGlobalVolume(double volume) {
    globalVolume_ = clamp01(volume);
    for (auto& c : effects_)
        if (c) applyVolume(*c);
    if (music_) applyVolume(*music_);
}

void SdlAudio::stopAll() {
    auto effects = effects_; // keep them alive while stopping
    for (auto& c : effects)
        if (c) c->stop();
    if (auto music = music_) music->stop();
}

void SdlAudio::pump() {
    if (!open_) return;
    for (std::size_t i = 0; i < effects_.size(); ++i) {
        auto& slot = effects_[i];
        // An idle mixer channel means the effect has played out; freeing the slot here makes it
        // available to play() again.
        if (slot && !Mix_Playing(int(i))) {
            slot->playing_ = false;
            completed_.push_back(std::move(slot));
            slot.reset();
        }
    }
    if (music_ && music_->feed_) {
        // feedMusic() may reset music_, so this copy keeps the channel alive and the comparison
        // below detects the change.
        auto music = music_;
        feedMusic(music);
        // Decoding runs ahead of playback, so the end needs both the last repetition decoded and
        // the feed emptied by the hook.
        if (music_ == music && music->started_ && music->decoded_ && music->feed_->queued() == 0)
            endMusic(music);
    } else if (music_ && music_->started_ && !Mix_PlayingMusic()) {
        music_->playing_ = false;
        completed_.push_back(std::move(music_));
        music_.reset();
    }
    // Taken out first, because a listener may call play() and queue another completion, which then
    // waits for the next pump.
    auto done = std::exchange(completed_, {});
    for (auto& channel : done)
        channel->dispatchEventWith(host::SoundChannel::SOUND_COMPLETE);
}

} // namespace platform::backends::native
