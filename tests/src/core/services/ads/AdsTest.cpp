// The advertising service and its adapter with a test network: where requests go, which
// platforms start the network, the sound around ads and the rewarded video's reward.

#include "core/services/ads/Ads.h"

#include "core/settings/Settings.h"
#include "platform/host/KeyValueStore.h"
#include "tests/support/HeadlessRuntime.h"
#include "tests/support/SampleSounds.h"
#include "tests/support/TestAdNetwork.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::core::services {
namespace {

using platform::Object;
using platform::sdk::AdNetwork;
using platform::sdk::AdPlatform;
using test_support::TestAdNetwork;

// Counts the rewards instead of sending them.
class CountingBackend : public Backend {
public:
    // The base gets no service to work with; these tests need the backend just as the receiver of
    // rewards.
    CountingBackend() : Backend(nullptr) {}
    void addVideoReward() override { ++rewards; }
    int rewards = 0;
};

// The two platforms have different ids and signatures, so a mix-up between them shows in the
// recorded start call.
const std::string ANDROID_ID = "0123456789abcdef01234567";
const std::string ANDROID_SIGNATURE = "0123456789abcdef0123456789abcdef01234567";
const std::string IOS_ID = "fedcba9876543210fedcba98";
const std::string IOS_SIGNATURE = "fedcba9876543210fedcba9876543210fedcba98";
// What the test network writes down when it is started with each platform's identity.
const std::string ANDROID_START = "start 0123456789abcdef01234567 0123456789abcdef0123456789abcdef01234567";
const std::string IOS_START = "start fedcba9876543210fedcba98 fedcba9876543210fedcba9876543210fedcba98";

// Puts the advertising service between a real sound service, a counting backend and a network that
// records calls and fires events on demand. Requests go in through `ads` and are read from
// `network->calls`; events go in through `network->fire` and are read from the sound and the
// reward count.
class AdsTest : public ::testing::Test {
protected:
    AdsTest() { useSettings(ANDROID_ID); }

    // Replaces the current settings as a whole. The Android id alone varies; the lookup function
    // finds nothing, so the values given here are the ones in effect. They must be in place before
    // `start` builds the service.
    void useSettings(const std::string& androidId) {
        Object values{{"ads",
                       {{"android", {{"appId", androidId}, {"appSignature", ANDROID_SIGNATURE}}},
                        {"ios", {{"appId", IOS_ID}, {"appSignature", IOS_SIGNATURE}}}}}};
        settings::Settings::setCurrent(std::make_shared<settings::Settings>(
            values, [](const std::string&) { return std::optional<std::string>(); }));
    }
    // The service on a device whose player set the sound `on` or off, with music playing.
    void start(bool on, AdPlatform platform = AdPlatform::Android) {
        // The choice is stored before `LocalData` and `Sound` are built, so they start out with it
        // as they would on a device where it was saved earlier.
        runtime.host()
            .storage()
            .object(LocalData::STORAGE_NAME)
            ->set(LocalData::SOUND_STATUS_KEY, on ? 1 : 0);
        sound = std::make_shared<Sound>(std::make_shared<LocalData>());
        // The volume of 0.5 is the level that `musicLevel` must return to after an ad.
        sound->playBackgroundSound(
            runtime.host().recordingAudio().soundFromBytes(test_support::wav({.milliseconds = 500}), "loop"),
            0.5);
        // A new network for each start, so its list of calls begins empty even when a test starts
        // several times. The service comes last because it takes the sound, the backend and the
        // network.
        network = std::make_shared<TestAdNetwork>(platform);
        ads = std::make_shared<Ads>(sound, backend, network);
    }
    [[nodiscard]] double musicLevel() const { return sound->getMusicChannel()->volume(); }
    // Reads the stored value directly and not through the sound service, so a write during an ad
    // would be seen.
    [[nodiscard]] Object storedStatus() {
        return runtime.host().storage().object(LocalData::STORAGE_NAME)->get(LocalData::SOUND_STATUS_KEY);
    }

    // Declared first and so destroyed last, after the services that work on its storage and audio.
    // `backend` is made once per test and keeps its count over repeated starts.
    test_support::HeadlessRuntime runtime;
    std::shared_ptr<CountingBackend> backend = std::make_shared<CountingBackend>();
    std::shared_ptr<Sound> sound;
    std::shared_ptr<TestAdNetwork> network;
    std::shared_ptr<Ads> ads;
};

TEST_F(AdsTest, OnlyPhonesStartTheNetworkWithTheirOwnIdentity) {
    struct Case {
        AdPlatform platform;
        std::string androidId;
        std::vector<std::string> calls;
    };
    // The list of calls is both the expected record and, by being empty or not, the expected
    // started state. The third and fourth cases expect no call for different reasons: the
    // platform, and the form of the id.
    for (const Case& c :
         {Case{AdPlatform::Android, ANDROID_ID, {ANDROID_START}},
          Case{AdPlatform::Ios, ANDROID_ID, {IOS_START}}, Case{AdPlatform::Other, ANDROID_ID, {}},
          // A malformed identity is not sent to the network.
          Case{AdPlatform::Android, "not-hex", {}}}) {
        // The order matters: `start` builds the service, which works from the settings current at
        // that moment.
        useSettings(c.androidId);
        start(true, c.platform);
        EXPECT_EQ(network->calls, c.calls) << c.androidId;
        EXPECT_EQ(ads->adapter().isStarted(), !c.calls.empty());
    }
}

TEST_F(AdsTest, RequestsReachTheNetworkAtTheirLocations) {
    start(true);
    // Three forms of the same request: an object with a location, no data, and data of another
    // type. The last two fall back to the location `Default`; the bare string is not taken as a
    // location.
    platform::events::Event withLocation(Ads::SHOW_INTERSTITIAL, true, Object{{"location", "BreakDown"}});
    platform::events::Event withoutData(Ads::SHOW_INTERSTITIAL, true);
    platform::events::Event notAnObject(Ads::SHOW_INTERSTITIAL, true, std::string("BreakDown"));
    ads->showInterstitial(withLocation);
    ads->showInterstitial(withoutData);
    ads->showInterstitial(notAnObject);
    ads->showMoreApps();
    // A video is ready after it was cached and for that location alone, so `Default` stays
    // unready.
    EXPECT_FALSE(ads->hasVideoReward("EnergyReward"));
    ads->cacheVideoReward("EnergyReward");
    EXPECT_TRUE(ads->hasVideoReward("EnergyReward"));
    EXPECT_FALSE(ads->hasVideoReward("Default"));
    ads->showRewardedVideo("EnergyReward");
    // The full list in order shows that each request went out once and that asking whether a video
    // is ready is not recorded as a request.
    EXPECT_EQ(network->calls,
              (std::vector<std::string>{ANDROID_START, "interstitial BreakDown", "interstitial Default",
                                        "interstitial Default", "more apps Default", "cache EnergyReward",
                                        "video EnergyReward"}));
}

// The ad silences the game; after it the sound is what the player chose, and the choice is
// never rewritten (a player who had the sound off keeps it off).
TEST_F(AdsTest, AnAdSilencesTheSoundAndKeepsThePlayersSetting) {
    struct Case {
        const char* shown;
        const char* ended;
    };
    // Six pairs of events for each of the two settings, twelve runs. Each begins with its own
    // `start`, so no run inherits the sound state of the one before.
    for (const bool on : {true, false})
        for (const Case& c : {Case{AdNetwork::INTERSTITIAL_DISPLAYED, AdNetwork::INTERSTITIAL_CLICKED},
                              Case{AdNetwork::INTERSTITIAL_DISPLAYED, AdNetwork::INTERSTITIAL_CLOSED},
                              Case{AdNetwork::INTERSTITIAL_DISPLAYED, AdNetwork::INTERSTITIAL_DISMISSED},
                              Case{AdNetwork::VIDEO_WILL_DISPLAY, AdNetwork::REWARDED_VIDEO_CLOSED},
                              Case{AdNetwork::VIDEO_WILL_DISPLAY, AdNetwork::REWARDED_VIDEO_DISMISSED},
                              Case{AdNetwork::VIDEO_WILL_DISPLAY, AdNetwork::REWARDED_VIDEO_COMPLETED}}) {
            SCOPED_TRACE(std::string(on ? "on " : "off ") + c.shown + " " + c.ended);
            start(on);
            network->fire(c.shown);
            // Both settings give 0 here, so the music level alone would not prove the silencing
            // when the player had the sound off; `isSilenced` does.
            EXPECT_EQ(musicLevel(), 0);
            EXPECT_TRUE(sound->isSilenced());
            network->fire(c.ended);
            EXPECT_FALSE(sound->isSilenced());
            // Silence and mute are separate states: the end of the ad lifts the first, while the
            // second still follows the player's choice. With the sound on the music returns to
            // 0.5, with it off it stays at 0.
            EXPECT_EQ(sound->isMute(), !on);
            EXPECT_DOUBLE_EQ(musicLevel(), on ? 0.5 : 0);
            EXPECT_EQ(storedStatus(), on ? 1 : 0);
        }
}

TEST_F(AdsTest, AWatchedVideoIsRewardedOnce) {
    start(true);
    // The request makes one reward due, and the completed event pays it.
    ads->showRewardedVideo("EnergyReward");
    network->fire(AdNetwork::VIDEO_WILL_DISPLAY, "EnergyReward");
    network->fire(AdNetwork::REWARDED_VIDEO_COMPLETED, "EnergyReward");
    EXPECT_EQ(backend->rewards, 1);
    // A repeated completion without a new request finds nothing due, so the count stays at 1.
    network->fire(AdNetwork::REWARDED_VIDEO_COMPLETED, "EnergyReward");
    EXPECT_EQ(backend->rewards, 1);

    // A video closed before its end earns nothing; its reward waits for the next completion.
    ads->showRewardedVideo("EnergyReward");
    // Neither closing nor dismissing pays or cancels the reward, so the completion further down
    // brings the count from 1 to 2.
    network->fire(AdNetwork::REWARDED_VIDEO_CLOSED, "EnergyReward");
    network->fire(AdNetwork::REWARDED_VIDEO_DISMISSED, "EnergyReward");
    EXPECT_EQ(backend->rewards, 1);
    network->fire(AdNetwork::REWARDED_VIDEO_COMPLETED, "EnergyReward");
    EXPECT_EQ(backend->rewards, 2);

    // Two videos asked for before a completion: one reward.
    ads->showRewardedVideo("EnergyReward");
    // What is due is a yes or no and not a number: the second request changes nothing, the first
    // completion raises the count from 2 to 3, and the next one pays nothing.
    ads->showRewardedVideo("EnergyReward");
    network->fire(AdNetwork::REWARDED_VIDEO_COMPLETED, "EnergyReward");
    network->fire(AdNetwork::REWARDED_VIDEO_COMPLETED, "EnergyReward");
    EXPECT_EQ(backend->rewards, 3);
}

// Here no network is passed in, so the adapter supplies its own, whose platform is `Other`. The
// backend is null, so this path must not come to pay a reward.
TEST(AdsOnThisBuild, TheNetworkIsNotStartedAndNothingIsReady) {
    test_support::HeadlessRuntime runtime;
    Ads ads(std::make_shared<Sound>(std::make_shared<LocalData>()), nullptr);
    EXPECT_EQ(ads.adapter().network()->platform(), AdPlatform::Other);
    EXPECT_FALSE(ads.adapter().isStarted());
    // Requests are accepted although the network was never started, and caching does not make a
    // video ready, unlike with the test network.
    ads.showRewardedVideo("EnergyReward");
    ads.cacheVideoReward("EnergyReward");
    EXPECT_FALSE(ads.hasVideoReward("EnergyReward"));
}

} // namespace
} // namespace game::core::services
