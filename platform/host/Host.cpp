#include "platform/host/Host.h"

#include "platform/host/DeviceId.h"

#include <algorithm>

namespace platform::host {

// Out of line so that FontEngine may stay incomplete in the header.
Host::~Host() = default;

std::shared_ptr<WebSocket> Host::createWebSocket() {
    auto socket = makeWebSocket();
    if (socket) sockets_.push_back(socket);
    return socket;
}

const std::string& Host::deviceId() {
    if (!deviceId_) deviceId_ = host::deviceId(*storage_, *random_);
    return *deviceId_;
}

void Host::setFrameRate(int fps) {
    frameRate_ = std::clamp(fps, 1, 240);
}

void Host::setViewSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == viewWidth_ && height == viewHeight_) return;
    const bool first = viewWidth_ == 0;
    viewWidth_ = width;
    viewHeight_ = height;
    if (!first) resized_ = std::make_pair(width, height);
}

void Host::pump() {
    pumpInput();
    loader_->pump();
    audio_->pump();
    // Sockets: poll those still held; a socket released inside its own callback lives until its
    // poll returns (the lock below holds it).
    for (std::size_t i = 0; i < sockets_.size();) {
        if (auto socket = sockets_[i].lock()) {
            socket->poll();
            ++i;
        } else {
            sockets_.erase(sockets_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    const std::int64_t now = clock_->monotonicMs();
    if (lastReachabilityPoll_ < 0 || now - lastReachabilityPoll_ >= kReachabilityPollMs) {
        lastReachabilityPoll_ = now;
        reachability_->poll();
    }
}

void Host::flushStorage() {
    storage_->flushAll();
}

} // namespace platform::host
