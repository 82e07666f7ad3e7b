#pragma once
// An advertising network for tests: it writes down what it is asked, says which platform it
// runs on, and fires the delegate events a test names, as the network would between frames.

#include "platform/host/Object.h"
#include "platform/sdk/AdNetwork.h"

#include <set>
#include <string>
#include <vector>

namespace test_support {

class TestAdNetwork : public platform::sdk::AdNetwork {
public:
    explicit TestAdNetwork(platform::sdk::AdPlatform platform = platform::sdk::AdPlatform::Android)
        : platform_(platform) {}

    [[nodiscard]] platform::sdk::AdPlatform platform() const override { return platform_; }
    void start(const std::string& appId, const std::string& appSignature) override {
        calls.push_back("start " + appId + " " + appSignature);
    }
    void showInterstitial(const std::string& location) override {
        calls.push_back("interstitial " + location);
    }
    void showRewardedVideo(const std::string& location) override { calls.push_back("video " + location); }
    void showMoreApps(const std::string& location) override { calls.push_back("more apps " + location); }
    void cacheRewardedVideo(const std::string& location) override {
        calls.push_back("cache " + location);
        ready.insert(location);
    }
    [[nodiscard]] bool hasRewardedVideo(const std::string& location) const override {
        return ready.count(location) != 0;
    }

    /// Dispatches the delegate event `type` with {location} ({location, reward} on completion).
    void fire(const std::string& type, const std::string& location = "Default") {
        platform::Object data{{"location", location}};
        if (type == REWARDED_VIDEO_COMPLETED) data["reward"] = 1;
        platform::events::Event event(type, false, data);
        dispatchEvent(event);
    }

    /// What the network was asked, oldest first.
    std::vector<std::string> calls;
    /// The locations with a preloaded video.
    std::set<std::string> ready;

private:
    platform::sdk::AdPlatform platform_;
};

} // namespace test_support
