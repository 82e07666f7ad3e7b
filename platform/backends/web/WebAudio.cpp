/*
 * Plays sound effects and one streamed music track through Web Audio: the C++ side decides what
 * plays, the page's side owns the audio nodes. Decoding results, stream progress and ended sources
 * are queued as events in the page, and pump() turns them into state changes. A channel whose
 * sound is not ready waits unstarted in channels_ until startWaiting() looks at it again. Channels
 * that run out or fail go through finish() into completed_, and pump() dispatches their events
 * last; a stopped channel skips both steps.
 */
#include "platform/backends/web/WebAudio.h"

#include "platform/host/Log.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace platform::backends::web {

namespace {

constexpr const char* kTag = "audio";

double clamp01(double v) {
    // The finite test comes first because std::clamp would pass a NaN through. So 1.7 gives 1, but
    // infinity and NaN give 0, which is silence.
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

// Event kinds the JavaScript side queues: [kind, id, value].
enum Kind { kDecoded = 1, kDecodeFailed = 2, kEnded = 3, kStreamReady = 4, kStreamComplete = 5 };

// Our AudioContext with its master gain, sounds (AudioBuffers by id; null while decoding),
// channels (source and gain by id) and the queue of events. A gesture resumes the context
// whenever it is not running. 0 when the browser has no Web Audio.
// clang-format off
EM_JS(int, qm_audio_create, (), {
    var AC = typeof AudioContext !== "undefined" ? AudioContext
           : (typeof webkitAudioContext !== "undefined" ? webkitAudioContext : null);
    if (!AC) return 0;
    var ctx;
    try { ctx = new AC(); } catch (e) { return 0; }
    var A = Module.qmAudio || (Module.qmAudio = {next: 1, all: {}});
    var id = A.next++;
    var a = {ctx: ctx, master: ctx.createGain(), sounds: {}, streams: {}, channels: {}, events: [], gesture: false};
    a.master.connect(ctx.destination);
    var kinds = ["pointerdown", "pointerup", "mousedown", "touchend", "keydown", "click"];
    a.unlock = function() {
        // Stays set for the life of the context. It makes the audio count as audible while
        // resume() is still pending, so an effect played right after the gesture gets a real
        // source instead of silent timing.
        a.gesture = true;
        if (ctx.state === "suspended") ctx.resume().catch(function() {});
        // Only streamed channels have a retry function; buffer sources simply continue when the
        // context resumes.
        Object.keys(a.channels).forEach(function(c) { if (a.channels[c].retry) a.channels[c].retry(); });
    };
    a.listen = function() {
        // Listens in the capture phase, so a page handler that stops the event further down does
        // not hide the gesture. Adding the same function twice has no effect, so this may be
        // called repeatedly.
        kinds.forEach(function(k) { window.addEventListener(k, a.unlock, true); });
    };
    a.forget = function() {
        // Needs the same function and the same capture flag as listen(), otherwise the browser
        // would not find the listener to remove.
        kinds.forEach(function(k) { window.removeEventListener(k, a.unlock, true); });
    };
    // Listening while the context does not run (it may also be suspended later on).
    ctx.onstatechange = function() {
        if (ctx.state === "running") a.forget();
        else if (ctx.state !== "closed") a.listen();
    };
    if (ctx.state !== "running") a.listen();
    A.all[id] = a;
    return id;
});
// clang-format on

// clang-format off
EM_JS(void, qm_audio_destroy, (int id), {
    var a = Module.qmAudio && Module.qmAudio.all[id];
    if (!a) return;
    delete Module.qmAudio.all[id];
    a.forget();
    Object.keys(a.channels).forEach(function(c) { a.channels[c].stop(); });
    a.channels = {};
    Object.keys(a.streams).forEach(function(s) { a.streams[s].close(); });
    a.streams = {};
    a.sounds = {};
    a.ctx.onstatechange = null;
    a.ctx.close().catch(function() {});
});
// clang-format on

// clang-format off
EM_JS(int, qm_audio_audible, (int id), {
    var a = Module.qmAudio && Module.qmAudio.all[id];
    return a && (a.ctx.state === "running" || a.gesture) ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(void, qm_audio_decode, (int id, int sound, const unsigned char* bytes, int length), {
    var a = Module.qmAudio && Module.qmAudio.all[id];
    if (!a) return;
    a.sounds[sound] = null;
    var copy = HEAPU8.slice(bytes, bytes + length).buffer;
    var settled = false;
    var done = function(buffer) {
        // The decoder is given callbacks and its promise is followed too, so one outcome can be
        // reported twice. The flag lets the first report through and keeps it to one event per
        // decode.
        if (settled) return;
        settled = true;
        if (!(sound in a.sounds)) return; // freed meanwhile
        a.sounds[sound] = buffer;
        // Web Audio gives seconds and the C++ side counts milliseconds: a duration of 1.5 becomes
        // 1500.
        a.events.push([1, sound, buffer.duration * 1000]);
    };
    var fail = function() {
        if (settled) return;
        settled = true;
        if (!(sound in a.sounds)) return;
        delete a.sounds[sound];
        a.events.push([2, sound, 0]);
    };
    try {
        // decodeAudioData() detaches the buffer it is given, so it gets a copy and not the
        // program's heap. Older browsers return no promise, hence the test on the next line.
        var p = a.ctx.decodeAudioData(copy, done, fail);
        if (p && p.then) p.then(done, fail);
    } catch (e) {
        fail();
    }
});
// clang-format on

// clang-format off
EM_JS(void, qm_audio_free_sound, (int id, int sound), {
    var a = Module.qmAudio && Module.qmAudio.all[id];
    if (!a) return;
    delete a.sounds[sound];
    if (a.streams[sound]) {
        // Decoded sounds and streams share one range of ids, so freeing looks in both tables.
        a.streams[sound].close();
        delete a.streams[sound];
    }
});
// clang-format on

// Starts `sound` on a new source: from `offset` seconds, `loops` times (-1: until stopped).
// 0 when the sound is not decoded.
// clang-format off
EM_JS(int, qm_audio_start, (int id, int channel, int sound, double offset, int loops, double volume), {
    var a = Module.qmAudio && Module.qmAudio.all[id];
    var buffer = a && a.sounds[sound];
    if (!buffer) return 0;
    var ctx = a.ctx;
    var gain = ctx.createGain();
    gain.gain.value = volume;
    gain.connect(a.master);
    var src = ctx.createBufferSource();
    src.buffer = buffer;
    src.connect(gain);
    var duration = buffer.duration;
    offset = Math.min(Math.max(offset, 0), duration);
    if (loops !== 1) {
        // Repetitions start at the offset, not at zero. A 2 s sound played 3 times from 0.5 s
        // repeats the stretch from 0.5 to 2 and is stopped after 1.5 * 3 = 4.5 s; with -1 no stop
        // time is set.
        src.loop = true;
        src.loopStart = offset;
        src.loopEnd = duration;
    }
    var entry = {src: src, gain: gain};
    entry.stop = function() {
        // Cleared before stopping, so a deliberate stop does not queue an ended event.
        src.onended = null;
        try { src.stop(); } catch (x) {}
        src.disconnect();
        gain.disconnect();
    };
    src.onended = function() {
        // Acts only while this entry is still the registered one, so a late event of a removed
        // source changes nothing.
        if (a.channels[channel] !== entry) return;
        delete a.channels[channel];
        src.disconnect();
        gain.disconnect();
        a.events.push([3, channel, 0]);
    };
    a.channels[channel] = entry;
    src.start(0, offset);
    if (loops > 1) src.stop(ctx.currentTime + (duration - offset) * loops);
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, qm_audio_stop, (int id, int channel), {
    var a = Module.qmAudio && Module.qmAudio.all[id];
    var e = a && a.channels[channel];
    if (!e) return;
    delete a.channels[channel];
    e.stop();
});
// clang-format on

// clang-format off
EM_JS(void, qm_audio_set_volume, (int id, int channel, double volume), {
    var a = Module.qmAudio && Module.qmAudio.all[id];
    var e = a && a.channels[channel];
    if (e) e.gain.gain.value = volume;
});
// clang-format on

// clang-format off
EM_JS(void, qm_audio_set_master, (int id, double volume), {
    var a = Module.qmAudio && Module.qmAudio.all[id];
    if (a) a.master.gain.value = volume;
});
// clang-format on

// clang-format off
EM_JS(int, qm_audio_sources, (int id), {
    var a = Module.qmAudio && Module.qmAudio.all[id];
    return a ? Object.keys(a.channels).length : 0;
});
// clang-format on

// Streamed MP3: a MediaSource fed with the parts as they arrive, played by an <audio> element whose
// sound goes through the context (so the master and channel gains apply). Events: ready (the
// buffer is in, or the whole file), complete (the whole file is in; value: its length in ms),
// decode failed (the element or the source buffer refused the data).
// clang-format off
EM_JS(int, qm_audio_mse_mp3, (), {
    return typeof MediaSource !== "undefined" && MediaSource.isTypeSupported("audio/mpeg") ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(int, qm_audio_stream_open, (int id, int sound, double bufferMs), {
    var a = Module.qmAudio && Module.qmAudio.all[id];
    if (!a) return 0;
    var st = {queue: [], sb: null, ending: false, ended: false, ready: false, closed: false};
    try {
        st.ms = new MediaSource();
        st.el = document.createElement("audio");
        st.el.preload = "auto";
        st.url = URL.createObjectURL(st.ms);
        st.el.src = st.url;
        // An element can be given such a node only once, so the node is kept with the stream and
        // connected to a new gain at each play. If any step here throws, the 0 returned makes the
        // caller collect the whole file instead.
        st.node = a.ctx.createMediaElementSource(st.el);
    } catch (e) {
        return 0;
    }
    var bufferedMs = function() {
        var b = st.sb && st.sb.buffered;
        // The end of the last buffered range in milliseconds, or 0 before any audio has been taken
        // in.
        return b && b.length ? b.end(b.length - 1) * 1000 : 0;
    };
    var ready = function() {
        // Reached from the buffer threshold and from the end of the file, but reported once.
        if (st.ready) return;
        st.ready = true;
        a.events.push([4, sound, 0]);
    };
    st.fail = function() {
        if (st.closed) return;
        // The element and the source buffer may both report the same trouble; the flag keeps it to
        // one event and makes later parts be ignored.
        st.closed = true;
        a.events.push([2, sound, 0]);
    };
    st.pump = function() {
        // A source buffer takes one append at a time and throws while it is updating. Each
        // finished update calls this again, so the queue drains one part per update and in order.
        if (st.closed || !st.sb || st.sb.updating) return;
        if (st.queue.length) {
            try { st.sb.appendBuffer(st.queue.shift()); } catch (e) { st.fail(); }
            return;
        }
        // The end is declared only after the last queued part has been taken in, because
        // endOfStream() is refused during an update.
        if (!st.ending || st.ms.readyState !== "open") return;
        st.ending = false;
        st.ended = true;
        try { st.ms.endOfStream(); } catch (e) {}
        ready();
        var d = st.ms.duration;
        // The duration is preferred when it is a usable number, for example 183.5 s giving 183500;
        // otherwise the end of the buffered audio stands in for it.
        a.events.push([5, sound, isFinite(d) && d > 0 ? d * 1000 : bufferedMs()]);
    };
    st.close = function() {
        // Set first, so the updates and errors that the teardown itself sets off are ignored.
        st.closed = true;
        st.queue = [];
        try { st.el.pause(); } catch (e) {}
        st.el.onended = null;
        st.node.disconnect();
        // Removing the source and loading again makes the element let go of the media before its
        // object URL is revoked.
        st.el.removeAttribute("src");
        try { st.el.load(); } catch (e) {}
        URL.revokeObjectURL(st.url);
    };
    st.el.addEventListener("error", st.fail);
    st.ms.addEventListener("sourceopen", function() {
        // The event can come again when an ended source reopens, and a second source buffer must
        // not be added then.
        if (st.closed || st.sb) return;
        try { st.sb = st.ms.addSourceBuffer("audio/mpeg"); } catch (e) { st.fail(); return; }
        st.sb.addEventListener("error", st.fail);
        st.sb.addEventListener("updateend", function() {
            if (st.closed) return;
            var have = bufferedMs();
            // With a limit of 2000 ms, updates that leave 1200 and then 2600 ms report ready at
            // the second. The test for more than 0 matters when the limit is 0: playing then waits
            // for the first real audio.
            if (have > 0 && have >= bufferMs) ready();
            st.pump();
        });
        // Parts that arrived before the source opened have been waiting in the queue and start
        // moving here.
        st.pump();
    });
    a.streams[sound] = st;
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, qm_audio_stream_append, (int id, int sound, const unsigned char* bytes, int length), {
    var a = Module.qmAudio && Module.qmAudio.all[id];
    var st = a && a.streams[sound];
    if (!st || st.closed) return;
    st.queue.push(HEAPU8.slice(bytes, bytes + length));
    st.pump();
});
// clang-format on

// clang-format off
EM_JS(void, qm_audio_stream_end, (int id, int sound), {
    var a = Module.qmAudio && Module.qmAudio.all[id];
    var st = a && a.streams[sound];
    if (!st || st.closed) return;
    st.ending = true;
    st.pump();
});
// clang-format on

// Plays a streamed sound from `offset` seconds, `loops` times (-1: until stopped). A repetition
// starts again at `offset` once the element has played to the end of the whole file; a play the
// browser refuses before a gesture is tried again at the first one. 0 when the stream is gone.
// clang-format off
EM_JS(int, qm_audio_stream_play, (int id, int channel, int sound, double offset, int loops, double volume), {
    var a = Module.qmAudio && Module.qmAudio.all[id];
    var st = a && a.streams[sound];
    if (!st || st.closed) return 0;
    var el = st.el;
    var gain = a.ctx.createGain();
    gain.gain.value = volume;
    gain.connect(a.master);
    st.node.connect(gain);
    var left = loops;
    var entry = {gain: gain, el: el, blocked: false};
    var start = function() {
        var p = el.play();
        // A refused play() rejects its promise. The channel is marked only if it is still the
        // current one, so a stopped channel is not revived by a later gesture.
        if (p && p.catch) p.catch(function() { if (a.channels[channel] === entry) entry.blocked = true; });
    };
    entry.retry = function() {
        if (!entry.blocked) return;
        entry.blocked = false;
        start();
    };
    entry.stop = function() {
        // The element is shared by successive plays of the same sound, so the handler is removed
        // before pausing, and only this channel's gain is disconnected from the node.
        el.onended = null;
        try { el.pause(); } catch (x) {}
        try { st.node.disconnect(gain); } catch (x) {}
        gain.disconnect();
    };
    el.onended = function() {
        if (a.channels[channel] !== entry) return;
        // With 3 loops the count goes 2, 1, 0 over three endings and the third finishes the
        // channel. A count of -1 is not lowered and so never reaches 0.
        if (left > 0) left -= 1;
        // An offset within 10 ms of the end would end again at once, so such a play finishes
        // instead of repeating.
        if (left !== 0 && el.duration > offset + 0.01) {
            el.currentTime = offset;
            start();
            return;
        }
        delete a.channels[channel];
        entry.stop();
        a.events.push([3, channel, 0]);
    };
    a.channels[channel] = entry;
    el.currentTime = offset;
    start();
    return 1;
});
// clang-format on

// The next queued event: its kind (0: none), with its id and value.
// clang-format off
EM_JS(int, qm_audio_next_event, (int id, int* which, double* value), {
    var a = Module.qmAudio && Module.qmAudio.all[id];
    if (!a || a.events.length === 0) return 0;
    var ev = a.events.shift();
    HEAP32[which >> 2] = ev[1];
    HEAPF64[value >> 3] = ev[2];
    return ev[0];
});
// clang-format on

// Sound files the browser may decode, by their first bytes: WAV, OGG, MP3 (with or without an
// ID3 tag), AAC in ADTS, FLAC, MP4/M4A.
bool looksLikeSound(std::span<const std::uint8_t> b) {
    auto at = [&](std::size_t offset, std::string_view sig) {
        // Input shorter than the signature's end is simply no match, so callers may probe short
        // data.
        if (b.size() < offset + sig.size()) return false;
        for (std::size_t i = 0; i < sig.size(); ++i)
            if (b[offset + i] != std::uint8_t(sig[i])) return false;
        return true;
    };
    // RIFF is a container for other formats too, so the type at offset 8 has to be checked as
    // well.
    if (at(0, "RIFF") && at(8, "WAVE")) return true;
    if (at(0, "OggS") || at(0, "ID3") || at(0, "fLaC") || at(4, "ftyp")) return true;
    // A frame starts with eleven set bits: all of the first byte and the top three of the second,
    // as in FF FB, where FB & E0 is E0.
    return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0; // an MPEG or ADTS frame
}

// MP3, by its first bytes: an ID3 tag, or an MPEG audio frame of layer III (not ADTS, layer 0).
bool looksLikeMp3(std::span<const std::uint8_t> b) {
    if (b.size() >= 3 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') return true;
    // The two layer bits decide: FF FB gives FB & 06 = 02 and passes, while an ADTS header FF F1
    // gives 0 and does not.
    return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] & 0x06) == 0x02;
}

// Bytes a stream waits for before it tells its format.
constexpr std::size_t kSniffBytes = 4;

} // namespace

// A sound and how far it has come. One made from bytes starts in Decoding and a streamed one in
// Loading; pump() or a failure moves it to Ready or Failed. Channels own it jointly, while
// decoding_ refers to it weakly, so it goes when the last user lets go.
class WebAudio::WebSound final : public host::Sound {
public:
    enum class State { Loading, Decoding, Ready, Failed };
    WebSound(WebAudio& audio, std::string name, bool isStream, State state)
        : audio_(&audio), audioLife_(audio), name_(std::move(name)), isStream_(isStream), state(state) {}
    ~WebSound() override {
        // Id 0 means the page holds nothing for this sound. Once the audio is gone audio_ dangles,
        // and the page's data went with the context, so the lifetime test has to come before any
        // use of the pointer.
        if (id == 0 || audioLife_.expired()) return;
        audio_->decoding_.erase(id);
        qm_audio_free_sound(audio_->context_, id);
    }
    [[nodiscard]] const std::string& name() const override { return name_; }
    [[nodiscard]] double lengthMs() const override { return lengthMs_; }
    [[nodiscard]] bool isStream() const override { return isStream_; }

    WebAudio* audio_;
    events::Owner audioLife_; // the audio may go first
    std::string name_;
    bool isStream_;
    State state;
    int id = 0; // the JavaScript side's id once decoding started
    double lengthMs_ = 0;
    // Streams: audio to have in before playing; the bytes held until the format is known (or
    // the whole file, when it is not streamed); whether the page streams it (MediaSource).
    double bufferMs = 0;
    std::vector<std::uint8_t> bytes;
    // Set once the first bytes have been examined, whatever the outcome, so a file that is not
    // streamed is not examined again at each part.
    bool formatKnown = false;
    bool streamed = false;
};

// One play of a sound. It counts as playing from its creation, also while it waits for data, and
// it keeps its sound alive. Callers may hold it longer than the audio, so calls into audio_ are
// guarded by audioLife_.
class WebAudio::Channel final : public host::SoundChannel {
public:
    Channel(WebAudio& audio, std::shared_ptr<WebSound> sound, double volume, double startMs, int loops,
            int id)
        : audio_(&audio), audioLife_(audio), sound_(std::move(sound)), volume_(clamp01(volume)),
          startMs_(startMs), loops_(loops), id_(id) {}

    [[nodiscard]] double volume() const override { return volume_; }
    void setVolume(double volume) override {
        // Kept even when nothing sounds yet: a waiting channel hands the stored value to the page
        // when it starts.
        volume_ = clamp01(volume);
        if (playing_ && !audioLife_.expired()) audio_->applyVolume(*this);
    }
    void stop() override {
        if (!playing_) return;
        // Cleared before the audio is told, so a second stop() does nothing.
        playing_ = false;
        if (!audioLife_.expired()) audio_->stopChannel(*this);
    }
    [[nodiscard]] bool isPlaying() const override { return playing_; }

    WebAudio* audio_;
    events::Owner audioLife_; // the audio may go first
    std::shared_ptr<WebSound> sound_;
    double volume_;
    double startMs_;
    int loops_; // 1 or more, or kForever
    int id_;
    bool playing_ = true;
    bool started_ = false;    // a source plays, or the silent timing runs
    double silentEndMs_ = -1; // played silently: when it is over (infinity: never); -1 otherwise
};

WebAudio::WebAudio(host::UrlLoader& loader, WebAudioOptions options) : loader_(loader), options_(options) {
    // Without a context the object still works in a reduced way: effects are refused with null,
    // and streams come back already failed.
    context_ = qm_audio_create();
    if (!context_) QM_LOG_ERROR(kTag, "this browser has no Web Audio; sound is off");
}

WebAudio::~WebAudio() {
    // Callers may still hold these channels; marking them stopped makes their later stop() and
    // setVolume() stay away from the audio.
    for (auto& [id, c] : channels_)
        c->playing_ = false;
    // Letting go of channels can destroy their sounds, whose destructors still use decoding_ and
    // the context, so this comes before the lifetime ends and the context is destroyed.
    channels_.clear();
    music_.reset();
    completed_.clear();
    decoding_.clear();
    endLifetime();
    if (context_) qm_audio_destroy(context_);
}

bool WebAudio::isAudible() const {
    return context_ && qm_audio_audible(context_) == 1;
}

int WebAudio::activeSources() const {
    return context_ ? qm_audio_sources(context_) : 0;
}

std::shared_ptr<host::Sound> WebAudio::soundFromBytes(std::span<const std::uint8_t> bytes,
                                                      std::string_view name) {
    // The first reason that applies is the one logged. The size limit is there because the length
    // is passed to JavaScript as an int.
    const char* why = !context_                               ? "no Web Audio in this browser"
                      : bytes.empty()                         ? "no data"
                      : bytes.size() > std::size_t(INT32_MAX) ? "too large"
                      : !looksLikeSound(bytes)                ? "not a WAV, OGG or MP3 sound"
                                                              : nullptr;
    if (why) {
        QM_LOG_ERROR(kTag, "cannot decode sound " << name << ": " << why);
        return nullptr;
    }
    auto sound = std::make_shared<WebSound>(*this, std::string(name), false, WebSound::State::Decoding);
    decode(sound, bytes.data(), bytes.size());
    return sound;
}

void WebAudio::decode(const std::shared_ptr<WebSound>& sound, const std::uint8_t* bytes, std::size_t size) {
    sound->state = WebSound::State::Decoding;
    sound->id = nextSoundId_++;
    // The entry lets pump() match the page's event to the sound without keeping it alive. The glue
    // copies the bytes before returning, so the caller's buffer need not outlast this call.
    decoding_[sound->id] = sound;
    qm_audio_decode(context_, sound->id, bytes, int(size));
}

std::shared_ptr<host::Sound> WebAudio::stream(const std::string& url, const host::StreamOptions& options) {
    auto sound = std::make_shared<WebSound>(*this, url, true, WebSound::State::Loading);
    // A NaN, infinite or negative wish becomes 0, which means playing from the first audio that is
    // in.
    sound->bufferMs = std::isfinite(options.bufferMs) ? std::max(options.bufferMs, 0.0) : 0.0;
    if (!context_) {
        // A failed sound is returned rather than null, so playing it still gives a channel, and
        // that channel completes at the next pump().
        sound->state = WebSound::State::Failed;
        QM_LOG_ERROR(kTag, "cannot stream " << url << ": no Web Audio in this browser");
        return sound;
    }
    // The request must not keep the sound alive: if the program drops it, the remaining parts and
    // the completion are ignored.
    std::weak_ptr<WebSound> weak = sound;
    host::UrlRequest request(url);
    request.stallLimit = options_.stallLimit;
    request.onData = [this, weak](std::span<const std::uint8_t> part) {
        if (auto s = weak.lock()) onStreamData(s, part);
    };
    // The audio is passed as the owner, which is what lets both callbacks capture this: the loader
    // drops them when the owner has expired.
    loader_.load(std::move(request), *this, [this, weak](host::UrlResponse response) {
        auto s = weak.lock();
        if (!s) return;
        onStreamLoaded(s, std::move(response));
    });
    return sound;
}

void WebAudio::onStreamData(const std::shared_ptr<WebSound>& sound, std::span<const std::uint8_t> part) {
    if (sound->state == WebSound::State::Failed || part.empty()) return;
    if (sound->streamed) {
        qm_audio_stream_append(context_, sound->id, part.data(), int(part.size()));
        return;
    }
    // A first part of 3 bytes is only kept; when 1000 more arrive, the format is judged on all
    // 1003.
    sound->bytes.insert(sound->bytes.end(), part.begin(), part.end());
    if (sound->formatKnown || sound->bytes.size() < kSniffBytes) return;
    sound->formatKnown = true;
    // MP3 is played as it arrives; other files (and browsers without MediaSource) wait for the
    // whole file and decode it then.
    if (!looksLikeMp3(sound->bytes) || !qm_audio_mse_mp3()) return;
    const int id = nextSoundId_++;
    // If the page cannot open a stream, nothing of the sound has been changed but formatKnown. The
    // bytes go on collecting and the file is decoded whole at the end.
    if (!qm_audio_stream_open(context_, id, sound->bufferMs)) return;
    sound->id = id;
    sound->streamed = true;
    sound->state = WebSound::State::Decoding;
    decoding_[id] = sound;
    // What was held back goes in as the first append, and the held bytes are then released. Later
    // parts take the short way at the top.
    qm_audio_stream_append(context_, id, sound->bytes.data(), int(sound->bytes.size()));
    sound->bytes = {};
}

void WebAudio::onStreamLoaded(const std::shared_ptr<WebSound>& sound, host::UrlResponse response) {
    if (sound->state == WebSound::State::Failed) return;
    if (sound->streamed) {
        if (response.ok()) {
            // This only marks the end. The length follows with the complete event, after the page
            // has taken in the parts still queued.
            qm_audio_stream_end(context_, sound->id);
            return;
        }
        QM_LOG_ERROR(kTag, "cannot stream " << sound->name() << ": " << response.errorText);
        failStream(sound);
        return;
    }
    // Not streamed: the whole file is here (in parts, or in the body of a loader that does not
    // hand out parts).
    if (response.ok() && !sound->bytes.empty()) {
        // The collected parts go in front, so the body holds the file in order whichever way the
        // loader delivered it.
        response.body.insert(response.body.begin(), sound->bytes.begin(), sound->bytes.end());
        sound->bytes = {};
    }
    // Stays null for a failed reply, so that the log gives the loader's own error text.
    const char* why = !response.ok()                                  ? nullptr
                      : response.body.empty()                         ? "no data"
                      : response.body.size() > std::size_t(INT32_MAX) ? "too large"
                      : !looksLikeSound(response.body)                ? "not a WAV, OGG or MP3 sound"
                                                                      : nullptr;
    if (!response.ok() || why) {
        sound->state = WebSound::State::Failed;
        QM_LOG_ERROR(kTag,
                     "cannot stream " << sound->name() << ": " << (why ? why : response.errorText.c_str()));
        // With the state already Failed, this does not start the waiting channels but finishes
        // them, so their listeners still hear of the end.
        startWaiting(sound);
        return;
    }
    decode(sound, response.body.data(), response.body.size());
}

std::shared_ptr<host::SoundChannel> WebAudio::play(const std::shared_ptr<host::Sound>& sound, double startMs,
                                                   int loops, double volume) {
    // Null, or a sound made by another kind of audio, gives no channel.
    auto webSound = std::dynamic_pointer_cast<WebSound>(sound);
    if (!webSound) return nullptr;
    if (!std::isfinite(startMs) || startMs < 0) startMs = 0;
    // Any negative count means forever and 0 is raised to 1, so -5 repeats without end and 0 plays
    // once.
    loops = loops < 0 ? kForever : std::max(loops, 1);
    if (webSound->isStream()) {
        // The local copy keeps the old channel alive while stop() clears music_ and its map entry.
        // Music replaced this way sends no completion event, and streams do not count against
        // kChannels.
        if (auto playing = music_; playing && playing->playing_) playing->stop();
    } else if (effectsInUse() >= kChannels) {
        QM_LOG_WARN(kTag, "no free channel for " << sound->name());
        return nullptr;
    }
    auto channel = std::make_shared<Channel>(*this, webSound, volume, startMs, loops, nextChannelId_++);
    // Registered here and in music_ before starting, because the start may finish the channel at
    // once and finish() has to find both to remove them. The caller then gets a channel that is no
    // longer playing.
    channels_[channel->id_] = channel;
    if (webSound->isStream()) music_ = channel;
    startChannel(channel);
    return channel;
}

int WebAudio::effectsInUse() const {
    // Effects that wait for decoding or are timed silently hold a place too, since they are in the
    // map.
    return int(std::count_if(channels_.begin(), channels_.end(),
                             [](const auto& e) { return !e.second->sound_->isStream(); }));
}

void WebAudio::startChannel(const std::shared_ptr<Channel>& channel) {
    WebSound& sound = *channel->sound_;
    if (sound.state == WebSound::State::Loading || sound.state == WebSound::State::Decoding)
        return; // starts when ready
    if (sound.state == WebSound::State::Failed) return finish(channel);
    const double remainingMs = sound.lengthMs_ - channel->startMs_;
    // A stream can be ready long before its length is known; a length of 0 must not be read as
    // already at the end.
    const bool lengthUnknown = sound.streamed && sound.lengthMs_ <= 0; // still arriving
    if (remainingMs <= 0 && !lengthUnknown) return finish(channel);    // at or past the end: nothing
    // Set before the page is asked, so that startWaiting() does not pick this channel up a second
    // time.
    channel->started_ = true;
    if (sound.streamed) {
        if (!qm_audio_stream_play(context_, channel->id_, sound.id, channel->startMs_ / 1000.0,
                                  channel->loops_, channel->volume_)) {
            QM_LOG_ERROR(kTag, "cannot play " << sound.name());
            finish(channel);
        }
        return;
    }
    // A suspended context would hold an effect back and let it sound late, after the first
    // gesture. So it is timed by the clock and ends when it would have. A stream is not timed this
    // way; the page retries it at the gesture.
    if (!sound.isStream() && !isAudible()) {
        // A 3000 ms sound from 1000 ms played twice is over 2000 * 2 = 4000 ms from now.
        channel->silentEndMs_ = channel->loops_ == kForever
                                    ? std::numeric_limits<double>::infinity()
                                    : emscripten_get_now() + remainingMs * channel->loops_;
        return;
    }
    if (!qm_audio_start(context_, channel->id_, sound.id, channel->startMs_ / 1000.0, channel->loops_,
                        channel->volume_)) {
        QM_LOG_ERROR(kTag, "cannot play " << sound.name());
        finish(channel);
    }
}

void WebAudio::startWaiting(const std::shared_ptr<WebSound>& sound) {
    // Collected first because startChannel() may erase entries from channels_, which would upset a
    // loop over the map.
    std::vector<std::shared_ptr<Channel>> waiting;
    for (auto& [id, c] : channels_)
        if (c->sound_ == sound && c->playing_ && !c->started_) waiting.push_back(c);
    for (auto& c : waiting)
        startChannel(c);
}

void WebAudio::failStream(const std::shared_ptr<WebSound>& sound) {
    sound->state = WebSound::State::Failed;
    if (sound->id != 0) {
        decoding_.erase(sound->id);
        // Closes the stream in the page, so that no further parts are taken in.
        qm_audio_free_sound(context_, sound->id);
    }
    std::vector<std::shared_ptr<Channel>> ended;
    // Takes in channels already sounding as well as those waiting, unlike startWaiting().
    for (auto& [id, c] : channels_)
        if (c->sound_ == sound && c->playing_) ended.push_back(c);
    for (auto& c : ended) {
        // A started channel still has its entry in the page, which has to be removed there as
        // well; a waiting one has none.
        if (c->started_) qm_audio_stop(context_, c->id_);
        finish(c);
    }
}

void WebAudio::finish(std::shared_ptr<Channel> channel) { // a copy: the map's entry goes here
    channel->playing_ = false;
    channels_.erase(channel->id_);
    if (music_ == channel) music_.reset();
    // Only queued here: the event goes out in pump(), so a listener does not run in the middle of
    // play() or of a loop over the channels.
    completed_.push_back(std::move(channel));
}

void WebAudio::stopChannel(Channel& channel) {
    // A channel that waits or is timed silently has no source in the page. Nothing is added to
    // completed_, so a stopped channel sends no completion event.
    if (channel.started_ && channel.silentEndMs_ < 0) qm_audio_stop(context_, channel.id_);
    if (music_.get() == &channel) music_.reset();
    channels_.erase(channel.id_); // callers hold the channel
}

void WebAudio::applyVolume(Channel& channel) {
    // For a waiting or silently timed channel the value is only stored, as there is no gain node
    // to set.
    if (channel.started_ && channel.silentEndMs_ < 0)
        qm_audio_set_volume(context_, channel.id_, channel.volume_);
}

void WebAudio::setGlobalVolume(double volume) {
    globalVolume_ = clamp01(volume);
    if (context_) qm_audio_set_master(context_, globalVolume_);
}

void WebAudio::stopAll() {
    // Copied because each stop() erases its channel from the map being walked.
    std::vector<std::shared_ptr<Channel>> all;
    for (auto& [id, c] : channels_)
        all.push_back(c);
    for (auto& c : all)
        c->stop();
}

void WebAudio::pump() {
    if (context_) {
        int which = 0;
        double value = 0;
        // Drains the queue in the order the page filled it, so a stream's ready event is handled
        // before its complete event.
        while (int kind = qm_audio_next_event(context_, &which, &value)) {
            if (kind == kEnded) {
                // The channel may have been stopped after the event was queued. Channel numbers
                // are not reused, so such an event finds nothing rather than a newer channel.
                auto it = channels_.find(which);
                if (it != channels_.end() && it->second->playing_) finish(it->second);
                continue;
            }
            auto it = decoding_.find(which);
            if (it == decoding_.end()) continue;
            auto sound = it->second.lock();
            // The program let the sound go before its event was handled, so there is nobody to
            // start.
            if (!sound) {
                decoding_.erase(it);
                continue;
            }
            if (kind == kStreamReady || kind == kStreamComplete) {
                if (kind == kStreamComplete) {
                    // The entry outlives the ready event and goes only here, since a stream
                    // already playing can still fail or complete and has to be found by its id.
                    decoding_.erase(it);
                    sound->lengthMs_ = value > 0 ? value : 0;
                }
                // Only the first of the two events starts the waiting channels; when complete
                // follows ready it just fills in the length.
                if (sound->state == WebSound::State::Decoding) {
                    sound->state = WebSound::State::Ready;
                    startWaiting(sound);
                }
                continue;
            }
            decoding_.erase(it);
            if (kind == kDecoded) {
                sound->state = WebSound::State::Ready;
                sound->lengthMs_ = value > 0 ? value : 0;
            } else {
                sound->state = WebSound::State::Failed;
                QM_LOG_ERROR(kTag, "cannot decode " << (sound->isStream() ? "streamed sound " : "sound ")
                                                    << sound->name() << ": the browser does not read it");
                if (sound->streamed) {
                    // Skips the common path below, which would finish waiting channels only.
                    failStream(sound); // also the channel already playing what had arrived
                    continue;
                }
            }
            startWaiting(sound);
        }
        const double now = emscripten_get_now();
        std::vector<std::shared_ptr<Channel>> over;
        // The -1 of a channel that really sounds fails the first test, and the infinity of an
        // endless one never passes the second. The matches are collected first because finish()
        // erases from the map.
        for (auto& [id, c] : channels_)
            if (c->silentEndMs_ >= 0 && c->silentEndMs_ <= now) over.push_back(c);
        for (auto& c : over)
            finish(c);
    }
    const events::Owner self(*this); // a listener may destroy the audio
    // The list is taken out first: a listener that plays a failed sound adds to the new
    // completed_, which is handled at the next pump() and does not disturb this loop.
    auto done = std::exchange(completed_, {});
    for (auto& channel : done) {
        channel->dispatchEventWith(host::SoundChannel::SOUND_COMPLETE);
        // Checked after each event, because no member may be touched once a listener has destroyed
        // the audio; the remaining events are then not sent.
        if (self.expired()) return;
    }
}

} // namespace platform::backends::web
