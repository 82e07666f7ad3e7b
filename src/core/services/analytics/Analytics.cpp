#include "core/services/analytics/Analytics.h"

#include "core/bootstrap/Runtime.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/NetworkGuard.h"
#include "core/utils/Settings.h"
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

} // namespace

Analytics::Analytics(std::shared_ptr<NetworkStatus> networkStatus)
    : networkStatus_(std::move(networkStatus)) {
    state().service = this;
}

Analytics::~Analytics() {
    if (clientTimers_) clientTimers_->cancel();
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
                                   const std::string& value) {
    auto& s = state();
    Analytics* service = s.service;
    NetworkStatus* network = service ? service->networkStatus_.get() : nullptr;
    if (deferWhileOffline(
            network, [type, eventId, value] { sendAnalyticsEvent(type, eventId, value); },
            platform::events::Owner::none()))
        return;
    if (!service || !service->clientReady()) {
        s.unSendErrorMessages.push_back({type, eventId, value});
        return;
    }
    service->sendNow(type, eventId, value);
}

bool Analytics::clientReady() const {
    return client_ && client_->isReady();
}

void Analytics::sendNow(const std::string& type, const std::string& eventId, const std::string& value) {
    auto& s = state();
    if (type == EVENT_TYPE_DESIGN) {
        client_->addDesignEvent(eventId, toNumber(value));
    } else if (type == EVENT_TYPE_ERROR) {
        if (s.initializedWithoutUser && eventId == s.previousError) return;
        client_->addErrorEvent("Live " + eventId, value);
        s.previousError = eventId;
    }
}

void Analytics::init(std::optional<std::string> userId) {
    if (deferWhileOffline(
            networkStatus_.get(), [this, userId] { init(userId); }, *this))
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
        // The client sends its batches on its own timer, advanced once a frame.
        clientTimers_ = runtime->juggler().everyFrame(
            [this] {
                if (client_) client_->update();
            },
            *this);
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
        client_->addDesignEvent("playinit", 1);
    } else {
        s.initializedWithoutUser = true;
    }
    auto held = std::exchange(s.unSendErrorMessages, {});
    for (const auto& event : held)
        sendAnalyticsEvent(event.type, event.eventId, event.value);
}

} // namespace game::core::services
