/*
 * Stands in for an audio device: it logs each play request and works out from the clock when a
 * sound would have ended. Sounds come from bytes at once or from a URL through the loader, and
 * playing one makes a channel that sits in the active list. Sounds may overlap, but only one
 * stream is the music at a time. Channels that end by themselves, or are ended through finish() or
 * finishAll(), move to a completed list, and pump() sends their events. A channel that is stopped
 * gets no completion event.
 */
#include "platform/backends/headless/RecordingAudio.h"

#include "platform/host/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::backends::headless {

namespace {
constexpr const char* kTag = "audio";
// NaN and both infinities become 0, so an infinite volume is silent, not full.
double clamp01(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

// Reads four bytes, lowest first: 44 AC 00 00 in hex is 44100. The top byte is widened to unsigned
// before the shift, because a value of 0x80 or more would not fit a signed int.
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

// The length of a PCM WAV file in ms, 0 when the header does not tell; -1 when the bytes are no
// sound file at all.
double probe(std::span<const std::uint8_t> b) {
    auto starts = [&](const char* sig, std::size_t at = 0) {
        const std::size_t n = std::strlen(sig);
        return b.size() >= at + n && std::memcmp(b.data() + at, sig, n) == 0;
    };
    if (starts("RIFF") && starts("WAVE", 8)) {
        // Chunks start after the 12 bytes of "RIFF", size and "WAVE". Each has a four-byte name
        // and a four-byte size ahead of its content.
        std::size_t pos = 12;
        std::uint32_t byteRate = 0;
        while (pos + 8 <= b.size()) {
            const std::uint32_t size = le32(&b[pos + 4]);
            // The byte rate lies 8 bytes into the content of "fmt ", so 16 from the chunk's start.
            if (std::memcmp(&b[pos], "fmt ", 4) == 0 && pos + 20 <= b.size()) byteRate = le32(&b[pos + 16]);
            // Length is data size over byte rate: 88200 bytes at 176400 bytes a second give 500
            // ms. A "data" chunk met before any "fmt " gives 0, meaning unknown.
            if (std::memcmp(&b[pos], "data", 4) == 0)
                return byteRate ? double(size) * 1000.0 / byteRate : 0.0;
            // Chunks are padded to an even size, so one with 5 bytes of content takes 8 + 5 + 1 =
            // 14.
            pos += 8 + size + (size & 1);
        }
        return 0;
    }
    // Recognised but not measured. With a length of 0 such a sound plays until it is stopped or
    // finished by the test.
    if (starts("OggS") || starts("ID3") || starts("fLaC")) return 0;
    // A frame begins with eleven set bits: all of the first byte and the top three of the second,
    // as in FF FB.
    if (b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0) return 0; // an MPEG audio frame
    return -1;
}
} // namespace

// A stream starts with length 0 and neither flag set; its load callback later sets `loaded` and
// the length, or `failed`. A sound made from bytes is loaded from the start.
class RecordingAudio::RecordedSound final : public host::Sound {
public:
    RecordedSound(std::string name, double lengthMs, bool stream)
        : lengthMs_(lengthMs), name_(std::move(name)), stream_(stream) {}
    [[nodiscard]] const std::string& name() const override { return name_; }
    [[nodiscard]] double lengthMs() const override { return lengthMs_; }
    [[nodiscard]] bool isStream() const override { return stream_; }

    double lengthMs_;
    bool failed = false;
    bool loaded = false;
    double bufferMs = 0; // a stream's, as asked for

private:
    std::string name_;
    bool stream_;
};

// One playback of a sound. It can outlive the audio in a caller's hands, so it checks audioLife_
// before using the raw audio_ pointer.
class RecordingAudio::Channel final : public host::SoundChannel {
public:
    Channel(RecordingAudio& audio, std::shared_ptr<RecordedSound> sound, double volume, double startMs,
            int loops, std::int64_t now)
        : audio_(&audio), audioLife_(audio), sound_(std::move(sound)), volume_(clamp01(volume)),
          startMs_(startMs), loops_(loops), startedAt_(now) {}
    [[nodiscard]] double volume() const override { return volume_; }
    void setVolume(double v) override { volume_ = clamp01(v); }
    void stop() override {
        if (!playing_) return;
        playing_ = false;
        if (audioLife_.expired()) return;
        // The active list may hold the last reference apart from music_ or the caller's, so music_
        // is cleared last and nothing is touched after it.
        std::erase_if(audio_->active_, [this](const auto& c) { return c.get() == this; });
        if (audio_->music_.get() == this) audio_->music_.reset();
    }
    [[nodiscard]] bool isPlaying() const override { return playing_; }

    // The clock time at which it ends by itself, or -1 when unknown (or forever).
    [[nodiscard]] std::int64_t endsAt() const {
        // Negative loops mean endless play. Otherwise 0 and 1 both play once, and each pass begins
        // at startMs_: a 1000 ms sound from 250 with 2 loops lasts 1500 ms.
        if (loops_ < 0 || sound_->lengthMs_ <= 0) return -1;
        const double each = std::max(0.0, sound_->lengthMs_ - startMs_);
        return startedAt_ + std::int64_t(std::ceil(each * std::max(loops_, 1)));
    }

    RecordingAudio* audio_;
    events::Owner audioLife_; // the audio may go first
    std::shared_ptr<RecordedSound> sound_;
    double volume_;
    double startMs_;
    int loops_;
    std::int64_t startedAt_;
    bool playing_ = true;
};

RecordingAudio::RecordingAudio(host::UrlLoader& loader, const host::Clock& clock)
    : loader_(loader), clock_(clock) {}

RecordingAudio::~RecordingAudio() {
    // Channels still held elsewhere are marked as stopped, so a later stop() on them returns at
    // once.
    for (auto& c : active_)
        c->playing_ = false;
    endLifetime();
}

std::shared_ptr<host::Sound> RecordingAudio::soundFromBytes(std::span<const std::uint8_t> bytes,
                                                            std::string_view name) {
    const double length = probe(bytes);
    if (length < 0) {
        QM_LOG_ERROR(kTag, "cannot decode sound " << name << ": not a WAV, OGG or MP3 file");
        return nullptr;
    }
    auto sound = std::make_shared<RecordedSound>(std::string(name), length, false);
    sound->loaded = true;
    return sound;
}

std::shared_ptr<host::Sound> RecordingAudio::stream(const std::string& url,
                                                    const host::StreamOptions& options) {
    auto sound = std::make_shared<RecordedSound>(url, 0, true);
    sound->bufferMs = options.bufferMs;
    // The callback holds the sound weakly, so a pending load does not keep it alive; if the sound
    // is gone, the result is dropped.
    std::weak_ptr<RecordedSound> weak = sound;
    loader_.load(url, *this, [this, weak](host::UrlResponse r) {
        auto s = weak.lock();
        if (!s) return;
        const double length = r.ok() ? probe(r.body) : -1;
        if (length < 0) {
            s->failed = true;
            QM_LOG_ERROR(kTag, "cannot stream " << s->name() << ": "
                                                << (r.ok() ? "not a sound file" : r.errorText));
        } else {
            s->loaded = true;
            s->lengthMs_ = length;
        }
        // A channel waiting for this stream starts its time now (or completes when it failed).
        if (music_ && music_->sound_ == s && music_->playing_) {
            music_->startedAt_ = clock_.monotonicMs();
            if (s->failed) {
                music_->playing_ = false;
                // The channel leaves the active list before music_ is emptied, because the
                // comparison needs music_. Its completion event waits for pump().
                std::erase_if(active_, [&](const auto& c) { return c == music_; });
                completed_.push_back(std::exchange(music_, nullptr));
            }
        }
    });
    return sound;
}

std::shared_ptr<host::SoundChannel> RecordingAudio::play(const std::shared_ptr<host::Sound>& sound,
                                                         double startMs, int loops, double volume) {
    auto recorded = std::dynamic_pointer_cast<RecordedSound>(sound);
    if (!recorded) return nullptr;
    // A start that is negative or not finite counts as the beginning.
    if (!std::isfinite(startMs) || startMs < 0) startMs = 0;
    // Logged before the failure check below, so plays of a failed stream are recorded too.
    plays_.push_back({recorded->name(), startMs, loops, clamp01(volume), recorded->bufferMs});
    auto channel = std::make_shared<Channel>(*this, recorded, volume, startMs, loops, clock_.monotonicMs());
    if (recorded->isStream()) {
        // The earlier music is stopped, not completed, so its listeners get no SOUND_COMPLETE.
        if (music_) music_->stop();
        if (recorded->failed) {
            channel->playing_ = false;
            // A failed stream never becomes active. Its completion is queued instead of sent here,
            // which gives the caller time to add a listener to the returned channel.
            completed_.push_back(channel);
            return channel;
        }
        music_ = channel;
    }
    active_.push_back(channel);
    return channel;
}

void RecordingAudio::setGlobalVolume(double volume) {
    globalVolume_ = clamp01(volume);
}

void RecordingAudio::stopAll() {
    // Works on a copy because stop() removes the channel from active_, which would upset a loop
    // over it. The copy also keeps the channels alive meanwhile.
    auto all = active_;
    for (auto& c : all)
        c->stop();
}

std::vector<std::string> RecordingAudio::playing() const {
    std::vector<std::string> names;
    for (const auto& c : active_)
        names.push_back(c->sound_->name());
    return names;
}

// Ends every active channel of that name as if it had played out. The events are sent at the next
// pump(), and an unknown name does nothing.
void RecordingAudio::finish(const std::string& soundName) {
    for (auto it = active_.begin(); it != active_.end();) {
        if ((*it)->sound_->name() == soundName) {
            (*it)->playing_ = false;
            if (music_ == *it) music_.reset();
            completed_.push_back(*it);
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
}

void RecordingAudio::finishAll() {
    for (auto& c : active_) {
        c->playing_ = false;
        completed_.push_back(c);
    }
    active_.clear();
    music_.reset();
}

void RecordingAudio::pump() {
    const std::int64_t now = clock_.monotonicMs();
    for (auto it = active_.begin(); it != active_.end();) {
        auto& c = *it;
        // A stream still loading cannot end; its start time is set anew when the load arrives.
        const bool waiting = c->sound_->isStream() && !c->sound_->loaded;
        const std::int64_t end = c->endsAt();
        if (!waiting && end >= 0 && now >= end) {
            c->playing_ = false;
            if (music_ == c) music_.reset();
            // `c` refers to the list's own element, so it is copied to completed_ before the
            // erase.
            completed_.push_back(c);
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
    // The list is taken out before dispatching, so a listener that plays or finishes sounds adds
    // to a fresh list for the next pump. The local copy keeps each channel alive during its event.
    auto done = std::exchange(completed_, {});
    for (auto& c : done)
        c->dispatchEventWith(host::SoundChannel::SOUND_COMPLETE);
}

} // namespace platform::backends::headless
