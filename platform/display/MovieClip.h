#pragma once

#include "platform/animation/Animatable.h"
#include "platform/display/Image.h"

#include <memory>
#include <vector>

namespace platform::display {

/// An image that shows a list of textures one after another at `fps` frames a second.
///
/// It moves only when advanced: add it to a juggler (it is an `animation::Animatable`). Frames
/// usually come from an atlas: `MovieClip::create(atlas->getTextures("Símbolo 30"), 100)` plays the
/// regions with that prefix in name order. The clip takes the first frame's size.
///
/// `COMPLETE` is dispatched each time playback passes the end of the last frame: a looping clip
/// goes on from the first frame, a non-looping one stops on its last frame (`isComplete()`).
class MovieClip : public Image, public animation::Animatable {
public:
    /// An empty list shows the placeholder and never completes. fps <= 0 becomes 1.
    MovieClip(std::vector<std::shared_ptr<Texture>> frames, double fps = 12);
    [[nodiscard]] static std::shared_ptr<MovieClip> create(std::vector<std::shared_ptr<Texture>> frames,
                                                           double fps = 12) {
        return std::make_shared<MovieClip>(std::move(frames), fps);
    }

    void addFrame(std::shared_ptr<Texture> texture);
    [[nodiscard]] int numFrames() const { return static_cast<int>(frames_.size()); }
    /// 0-based index of the frame shown.
    [[nodiscard]] int currentFrame() const { return currentFrame_; }
    void setCurrentFrame(int frame);

    [[nodiscard]] double fps() const { return fps_; }
    void setFps(double fps);
    [[nodiscard]] bool loop() const { return loop_; }
    void setLoop(bool value) { loop_ = value; }

    void play();
    void pause() { playing_ = false; }
    /// Pauses and goes back to the first frame.
    void stop();
    [[nodiscard]] bool isPlaying() const { return playing_; }
    /// True when a non-looping clip reached its end.
    [[nodiscard]] bool isComplete() const {
        return !loop_ && !frames_.empty() && currentTime_ >= totalTime();
    }
    /// numFrames / fps.
    [[nodiscard]] double totalTime() const { return frames_.size() / fps_; }
    [[nodiscard]] double currentTime() const { return currentTime_; }

    void advanceTime(double seconds) override;

private:
    void showFrame(int frame);

    std::vector<std::shared_ptr<Texture>> frames_;
    double fps_;
    bool loop_ = true;
    bool playing_ = true;
    double currentTime_ = 0;
    int currentFrame_ = 0;
};

} // namespace platform::display
