/*
 * Supplies an advertising network that does nothing but log, plus a form check for the id and
 * signature a network is started with. The factory hands out the logging class behind the
 * `AdNetwork` interface, so callers need no special case for builds without adverts. Its show and
 * cache requests all end in one logging helper, and it keeps no state, so calls may come in any
 * order.
 */
#include "platform/sdk/AdNetwork.h"

#include "platform/host/Log.h"

#include <algorithm>
#include <cctype>

namespace platform::sdk {

namespace {

constexpr char TAG[] = "ads";

// The desktop and browser builds have no advertising network.
class NoAdNetwork final : public AdNetwork {
public:
    [[nodiscard]] AdPlatform platform() const override { return AdPlatform::Other; }
    // The parameters stay unnamed because neither the id nor the signature may reach the log.
    void start(const std::string&, const std::string&) override {
        host::log::warn(TAG, "this build has no advertising network to start");
    }
    void showInterstitial(const std::string& location) override { dropped("interstitial", location); }
    void showRewardedVideo(const std::string& location) override { dropped("rewarded video", location); }
    void showMoreApps(const std::string& location) override { dropped("more-apps page", location); }
    void cacheRewardedVideo(const std::string& location) override { dropped("video preload", location); }
    [[nodiscard]] bool hasRewardedVideo(const std::string&) const override { return false; }

private:
    static void dropped(const char* what, const std::string& location) {
        host::log::info(TAG,
                        std::string("no advertising network: ") + what + " at " + location + " not shown");
    }
};

bool isHex(const std::string& text, std::size_t length) {
    // The length is compared first, so an empty text fails for both lengths used here. Taking
    // `unsigned char` matters: `std::isxdigit` is undefined for negative values.
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

} // namespace

std::shared_ptr<AdNetwork> makePlatformAdNetwork() {
    return std::make_shared<NoAdNetwork>();
}

bool isAdAppIdentity(const std::string& appId, const std::string& appSignature) {
    return isHex(appId, 24) && isHex(appSignature, 40);
}

} // namespace platform::sdk
