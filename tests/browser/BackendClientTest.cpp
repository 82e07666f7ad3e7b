// The backend client in the browser: the browser's WebSocket to the local backend over wss (its
// certificate trusted by this browser profile only), the connect handshake proved with our own
// HMAC, a guest login and an event, as the game's backend service does them.
#include "WebTestSupport.h"

#include "platform/backends/web/BrowserWebSocket.h"
#include "platform/host/Clock.h"
#include "platform/host/Object.h"
#include "platform/host/Random.h"
#include "platform/host/Sha256.h"
#include "platform/sdk/BackendClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Object;
using platform::sdk::BackendClient;

class BrowserBackendClient : public ::testing::Test {
protected:
    void SetUp() override {
        // The runner hands over the game's backend settings (endpoint, key, secret) for this run.
        const Object settings = Object::parse(webtest::pageGlobal("QM_TEST_BACKEND"), nullptr, false);
        if (!settings.is_object()) GTEST_SKIP() << "the page names no backend (window.QM_TEST_BACKEND)";
        client = std::make_unique<BackendClient>(socket, hmac, clock, random);
        client->init(platform::sdk::backendSettingsFromObject(settings),
                     [this](bool up) { availability.push_back(up); });
    }

    bool waitFor(const std::function<bool()>& done) {
        return webtest::waitUntil(done, 10000, [this] {
            socket->poll();
            client->update();
        });
    }

    Object call(Object request) {
        std::optional<Object> reply;
        client->send(std::move(request), [&](const Object& r) { reply = r; });
        EXPECT_TRUE(waitFor([&] { return reply.has_value(); })) << "no reply";
        return reply.value_or(Object());
    }

    std::shared_ptr<platform::backends::web::BrowserWebSocket> socket =
        std::make_shared<platform::backends::web::BrowserWebSocket>();
    platform::host::PortableHmac hmac;
    platform::host::SystemClock clock;
    platform::host::SeededRandom random{7};
    std::unique_ptr<BackendClient> client;
    std::vector<bool> availability;
};

TEST_F(BrowserBackendClient, ConnectsLogsInAsAGuestAndLogsAnEvent) {
    ASSERT_TRUE(waitFor([&] { return client->isAvailable(); })) << "the handshake did not complete";
    EXPECT_EQ(availability, std::vector<bool>{true});
    EXPECT_FALSE(client->sessionId().empty());

    const Object login = call(Object{{"@class", ".DeviceAuthenticationRequest"},
                                     {"deviceId", "browser-device-1"},
                                     {"deviceModel", "WEB"},
                                     {"deviceName", ""},
                                     {"deviceOS", "WEB"},
                                     {"deviceType", ""},
                                     {"operatingSystem", ""}});
    ASSERT_FALSE(login.contains("error")) << login.dump();
    EXPECT_TRUE(login["authToken"].is_string());
    EXPECT_TRUE(login["userId"].is_string());

    // An unknown event is the server's error, answered rather than dropped.
    const Object reply = call(Object{{"@class", ".LogEventRequest"}, {"eventKey", "no_such_event"}});
    EXPECT_TRUE(reply.contains("error")) << reply.dump();
}

} // namespace
