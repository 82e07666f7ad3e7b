/*
 * Plays textures as frames by turning elapsed time into an index. advanceTime moves currentTime_
 * and swaps the texture through showFrame. Seeking and stopping set the time and the frame
 * together, so the next advance continues from the frame shown.
 */
#include "platform/display/MovieClip.h"

#include <algorithm>
#include <cmath>

namespace platform::display {

MovieClip::MovieClip(std::vector<std::shared_ptr<Texture>> frames, double fps)
    : Image(frames.empty() ? nullptr : frames.front()), fps_(fps > 0 ? fps : 1) {
    // The base has already copied the first pointer, so the list can be moved from; null entries
    // are dropped.
    for (auto& f : frames)
        if (f) frames_.push_back(std::move(f));
}

void MovieClip::addFrame(std::shared_ptr<Texture> texture) {
    if (!texture) return;
    const bool first = frames_.empty();
    frames_.push_back(std::move(texture));
    if (first) {
        setTexture(frames_.front());
        readjustSize();
    }
}

void MovieClip::setFps(double fps) {
    if (fps <= 0) return;
    // Keep the current frame where it is.
    currentTime_ = currentTime_ * fps_ / fps;
    // At 10 fps, time 0.5 is frame 5; going to 20 fps makes it 0.25, still frame 5.
    fps_ = fps;
}

void MovieClip::play() {
    if (isComplete()) currentTime_ = 0, showFrame(0);
    playing_ = true;
}

void MovieClip::stop() {
    playing_ = false;
    currentTime_ = 0;
    showFrame(0);
}

void MovieClip::setCurrentFrame(int frame) {
    if (frames_.empty()) return;
    frame = std::clamp(frame, 0, numFrames() - 1);
    currentTime_ = frame / fps_;
    showFrame(frame);
}

void MovieClip::showFrame(int frame) {
    if (frames_.empty()) return;
    currentFrame_ = frame;
    setTexture(frames_[static_cast<size_t>(frame)]);
}

void MovieClip::advanceTime(double seconds) {
    if (!playing_ || frames_.empty() || seconds <= 0 || isDisposed()) return;
    auto keepAlive = weak_from_this().lock(); // a COMPLETE listener may dispose us
    const double total = totalTime();
    currentTime_ += seconds;
    if (currentTime_ >= total) {
        if (loop_) {
            // With 4 frames at 10 fps, time 0.48 wraps to 0.08, frame 0.
            currentTime_ = std::fmod(currentTime_, total);
            showFrame(std::min(numFrames() - 1, static_cast<int>(currentTime_ * fps_)));
        } else {
            currentTime_ = total;
            playing_ = false;
            showFrame(numFrames() - 1);
        }
        dispatchEventWith(EventType::COMPLETE);
        return;
    }
    // The small term absorbs rounding: ten steps of 0.1 sum to just under 1, which at 1 fps must
    // give frame 1.
    const int frame = std::min(numFrames() - 1, static_cast<int>(std::floor(currentTime_ * fps_ + 1e-9)));
    if (frame != currentFrame_) showFrame(frame);
}

} // namespace platform::display
