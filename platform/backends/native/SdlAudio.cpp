#include "platform/backends/native/SdlAudio.h"

#include "platform/host/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace platform::backends::native {

namespace {
constexpr const char* kTag = "audio";

double clamp01(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}
int mixVolume(double v) {
    return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME));
}
// The count of repetitions SDL_mixer adds after the first play.
int extraLoops(int loops) {
    return loops < 0 ? -1 : std::max(loops, 1) - 1;
}
} // namespace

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

class SdlAudio::StreamSound final : public host::Sound {
public:
    enum class State { Loading, Ready, Failed };
    explicit StreamSound(std::string url) : url_(std::move(url)) {}
    ~StreamSound() override {
        if (music_) Mix_FreeMusic(music_);
    }
    [[nodiscard]] const std::string& name() const override { return url_; }
    [[nodiscard]] double lengthMs() const override { return lengthMs_; }
    [[nodiscard]] bool isStream() const override { return true; }

    State state = State::Loading;
    std::vector<std::uint8_t> bytes; // Mix_Music reads from here while it plays
    Mix_Music* music_ = nullptr;
    double lengthMs_ = 0;

private:
    std::string url_;
};

class SdlAudio::Channel final : public host::SoundChannel {
public:
    Channel(SdlAudio& audio, std::shared_ptr<host::Sound> sound, double volume, double startMs, int loops)
        : audio_(&audio), audioLife_(audio), sound_(std::move(sound)), volume_(clamp01(volume)),
          startMs_(startMs), loops_(loops) {}
    ~Channel() override {
        if (offsetChunk_) Mix_FreeChunk(offsetChunk_);
    }

    [[nodiscard]] double volume() const override { return volume_; }
    void setVolume(double volume) override {
        volume_ = clamp01(volume);
        if (playing_ && !audioLife_.expired()) audio_->applyVolume(*this);
    }
    void stop() override {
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
    bool started_ = false;             // music: Mix_PlayMusic ran
    Mix_Chunk* offsetChunk_ = nullptr; // an effect started after its beginning plays this view of the data
};

SdlAudio::SdlAudio(host::UrlLoader& loader) : loader_(loader), effects_(kChannels) {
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
    Mix_QuerySpec(&frequency_, &format, &channels);
    frameBytes_ = std::max(1, int(SDL_AUDIO_BITSIZE(format) / 8) * channels);
    Mix_AllocateChannels(kChannels);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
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
    const double lengthMs = double(chunk->alen) / double(frameBytes_) / double(frequency_) * 1000.0;
    return std::make_shared<ChunkSound>(std::string(name), chunk, lengthMs);
}

std::shared_ptr<host::Sound> SdlAudio::stream(const std::string& url) {
    auto sound = std::make_shared<StreamSound>(url);
    if (!open_) {
        sound->state = StreamSound::State::Failed;
        QM_LOG_ERROR(kTag, "cannot stream " << url << ": no audio mixer");
        return sound;
    }
    std::weak_ptr<StreamSound> weak = sound;
    loader_.load(url, *this, [this, weak](host::UrlResponse response) {
        auto s = weak.lock();
        if (!s) return;
        onStreamLoaded(s, std::move(response));
    });
    return sound;
}

void SdlAudio::onStreamLoaded(const std::shared_ptr<StreamSound>& sound, host::UrlResponse response) {
    if (!response.ok()) {
        sound->state = StreamSound::State::Failed;
        QM_LOG_ERROR(kTag, "cannot stream " << sound->name() << ": " << response.errorText);
    } else {
        sound->bytes = std::move(response.body);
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
        const std::size_t offset = std::size_t(startMs / 1000.0 * frequency_) * std::size_t(frameBytes_);
        if (offset >= chunk->alen) {
            // Starting at or past the end: it plays nothing and completes at once.
            channel->playing_ = false;
            completed_.push_back(channel);
            return channel;
        }
        channel->offsetChunk_ = Mix_QuickLoad_RAW(chunk->abuf + offset, Uint32(chunk->alen - offset));
        chunk = channel->offsetChunk_;
    }
    channel->mixChannel_ = free;
    Mix_Volume(free, mixVolume(channel->volume_ * globalVolume_));
    if (!chunk || Mix_PlayChannel(free, chunk, extraLoops(loops)) < 0) {
        QM_LOG_ERROR(kTag, "cannot play " << sound->name() << ": " << Mix_GetError());
        return nullptr;
    }
    effects_[std::size_t(free)] = channel;
    return channel;
}

void SdlAudio::startStream(const std::shared_ptr<Channel>& channel) {
    auto* sound = static_cast<StreamSound*>(channel->sound_.get());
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
    if (Mix_FadeInMusicPos(sound->music_, plays, 0, channel->startMs_ / 1000.0) != 0) {
        QM_LOG_ERROR(kTag, "cannot play " << sound->name() << ": " << Mix_GetError());
        channel->playing_ = false;
        completed_.push_back(channel);
        if (music_ == channel) music_.reset();
        return;
    }
    channel->started_ = true;
}

void SdlAudio::applyVolume(Channel& channel) {
    const int v = mixVolume(channel.volume_ * globalVolume_);
    if (channel.mixChannel_ >= 0)
        Mix_Volume(channel.mixChannel_, v);
    else if (music_.get() == &channel)
        Mix_VolumeMusic(v);
}

void SdlAudio::stopChannel(Channel& channel) {
    if (channel.mixChannel_ >= 0) {
        auto& slot = effects_[std::size_t(channel.mixChannel_)];
        if (slot.get() == &channel) {
            Mix_HaltChannel(channel.mixChannel_);
            slot.reset(); // may destroy `channel` only if nobody else holds it; callers hold it
        }
    } else if (music_.get() == &channel) {
        if (channel.started_) Mix_HaltMusic();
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
        if (slot && !Mix_Playing(int(i))) {
            slot->playing_ = false;
            completed_.push_back(std::move(slot));
            slot.reset();
        }
    }
    if (music_ && music_->started_ && !Mix_PlayingMusic()) {
        music_->playing_ = false;
        completed_.push_back(std::move(music_));
        music_.reset();
    }
    auto done = std::exchange(completed_, {});
    for (auto& channel : done)
        channel->dispatchEventWith(host::SoundChannel::SOUND_COMPLETE);
}

} // namespace platform::backends::native
