#include "core/services/analytics/Analytics.h"

#include "core/bootstrap/Runtime.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/NetworkGuard.h"
#include "core/utils/Settings.h"
#include "platform/animation/Animatable.h"
#include "platform/animation/Juggler.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/sdk/AnalyticsClient.h"

#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace game::core::services {

namespace {

constexpr const char* kTag = "analytics";

// Process-wide state of the static operations. The newest service is the one they go through.
struct State {
    Analytics* service = nullptr;
    std::vector<Analytics::HeldEvent> unSendErrorMessages;
    std::string previousError;
    bool initializedWithoutUser = false;
};

State& state() {
    static State s;
    return s;
}

// "3" is 3, " 2.5" is 2.5; anything that is not wholly a number is NaN.
double toNumber(const std::string& text) {
    if (text.empty()) return std::numeric_limits<double>::quiet_NaN();
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0') return std::numeric_limits<double>::quiet_NaN();
    return value;
}

// Lets the client send its batches on its own timer: advanced once per frame by the juggler.
class ClientPump : public platform::animation::Animatable {
public:
    explicit ClientPump(platform::sdk::AnalyticsClient* client) : client_(client) {}
    void advanceTime(double) override {
        if (client_) client_->update();
    }
    void detach() { client_ = nullptr; }

private:
    platform::sdk::AnalyticsClient* client_;
};

} // namespace

struct Analytics::Pump {
    std::shared_ptr<ClientPump> pump;
    std::weak_ptr<platform::animation::Juggler> juggler;
};

Analytics::Analytics(std::shared_ptr<NetworkStatus> networkStatus)
    : networkStatus_(std::move(networkStatus)) {
    state().service = this;
}

Analytics::~Analytics() {
    if (pump_) {
        pump_->pump->detach();
        if (auto juggler = pump_->juggler.lock()) juggler->remove(pump_->pump);
    }
    if (state().service == this) state().service = nullptr;
}

const std::vector<Analytics::HeldEvent>& Analytics::heldEvents() {
    return state().unSendErrorMessages;
}

bool Analytics::initializedWithoutUser() {
    return state().initializedWithoutUser;
}

void Analytics::resetForTests() {
    auto& s = state();
    s.unSendErrorMessages.clear();
    s.previousError.clear();
    s.initializedWithoutUser = false;
}

void Analytics::sendAnalyticsEvent(const std::string& type, const std::string& eventId,
                                   const std::string& value, const std::optional<std::string>& currency) {
    auto& s = state();
    Analytics* service = s.service;
    NetworkStatus* network = service ? service->networkStatus_.get() : nullptr;
    if (deferWhileOffline(network, [type, eventId, value, currency] {
            sendAnalyticsEvent(type, eventId, value, currency);
        }))
        return;
    HeldEvent event{type, eventId, value, currency};
    if (!service || !service->clientReady()) {
        s.unSendErrorMessages.push_back(std::move(event));
        return;
    }
    service->sendNow(event);
}

bool Analytics::clientReady() const {
    return client_ && client_->isReady();
}

void Analytics::sendNow(const HeldEvent& event) {
    auto& s = state();
    if (event.type == EVENT_TYPE_DESIGN) {
        client_->addDesignEvent(event.eventId, toNumber(event.value), event.currency);
    } else if (event.type == EVENT_TYPE_ERROR) {
        if (s.initializedWithoutUser && event.eventId == s.previousError) return;
        client_->addErrorEvent("Live " + event.eventId, event.value);
        s.previousError = event.eventId;
    }
}

void Analytics::init(std::optional<std::string> userId) {
    if (deferWhileOffline(
            networkStatus_.get(), [this, userId] { init(userId); }, lifetime()))
        return;
    initNow(userId);
}

std::unique_ptr<platform::sdk::AnalyticsClient> Analytics::makeClient() {
    auto* runtime = bootstrap::Runtime::current();
    if (!runtime) {
        platform::host::log::error(kTag, "no runtime: the analytics client cannot be made");
        return nullptr;
    }
    const auto settings = utils::Settings::current();
    const auto endpoint = settings->getString("analytics.endpoint");
    if (!endpoint) {
        platform::host::log::error(kTag, "the setting analytics.endpoint is missing: events are held");
        return nullptr;
    }
    auto& host = runtime->host();
    try {
        platform::sdk::AnalyticsSettings clientSettings;
        clientSettings.endpoint = *endpoint;
        auto client = std::make_unique<platform::sdk::AnalyticsClient>(
            std::move(clientSettings), host.loader(), host.hmac(), host.clock(), host.random());
        auto pump = std::make_shared<ClientPump>(client.get());
        runtime->juggler().add(pump);
        pump_ = std::make_unique<Pump>(Pump{pump, runtime->jugglerPtr()});
        return client;
    } catch (const std::exception& failure) {
        platform::host::log::error(kTag,
                                   std::string("the analytics client cannot be made: ") + failure.what());
        return nullptr;
    }
}

void Analytics::initNow(const std::optional<std::string>& userId) {
    auto& s = state();
    const bool withUser = userId.has_value();
    if (!withUser && s.initializedWithoutUser) return;
    if (!client_) client_ = makeClient();
    if (!client_) return;
    const auto settings = utils::Settings::current();
    auto* runtime = bootstrap::Runtime::current();
    try {
        client_->init(settings->getString("analytics.secretKey", ""),
                      settings->getString("analytics.gameKey", ""), preferences::Preferences::app_version,
                      std::nullopt, userId, runtime ? runtime->host().deviceId() : std::string());
    } catch (const std::exception& failure) {
        // The keys are settings; their values are never written to the log.
        platform::host::log::error(kTag,
                                   std::string("the analytics client refused its keys: ") + failure.what());
        return;
    }
    if (withUser) {
        // With a player every error is sent again, also one equal to the last sent without one.
        s.initializedWithoutUser = false;
        client_->addDesignEvent("playinit", 1);
    } else {
        s.initializedWithoutUser = true;
    }
    auto held = std::exchange(s.unSendErrorMessages, {});
    for (const auto& event : held)
        sendAnalyticsEvent(event.type, event.eventId, event.value, event.currency);
}

} // namespace game::core::services
