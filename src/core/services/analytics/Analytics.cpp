/*
 * Carries events from static calls to the analytics client owned by the newest service object.
 * sendAnalyticsEvent either hands an event to that client or appends it to a process-wide list;
 * init makes the client if needed, gives it its keys and user, then feeds the list back through
 * sendAnalyticsEvent. The list, the last error and the no-user flag live outside the service, so
 * they outlast it and can be taken out and put back as one value.
 */
#include "core/services/analytics/Analytics.h"

#include "core/bootstrap/Runtime.h"
#include "core/preferences/Preferences.h"
#include "core/services/networkStatus/NetworkGuard.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKeys.h"
#include "platform/animation/Animatable.h"
#include "platform/animation/Juggler.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/sdk/AnalyticsClient.h"

#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>

namespace game::core::services {

namespace {

constexpr const char* kTag = "analytics";

// Process-wide state of the static operations. The newest service is the one they go through;
// the rest belongs to the run (the runtime scope takes it out and puts it back).
struct State {
    // Not owned: the constructor sets it and the destructor clears it. While it is null, events
    // are held.
    Analytics* service = nullptr;
    Analytics::HeldState held;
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
    // The whole text must be consumed: "3x" stops at the x and gives NaN, as does "2.5 " with its
    // trailing space. Exponents pass, so "1e3" is 1000.
    if (end == text.c_str() || *end != '\0') return std::numeric_limits<double>::quiet_NaN();
    return value;
}

} // namespace

Analytics::Analytics(std::shared_ptr<NetworkStatus> networkStatus)
    : networkStatus_(std::move(networkStatus)) {
    state().service = this;
}

Analytics::~Analytics() {
    // The per-frame callback captures this and reads client_, so it has to stop before the members
    // go.
    if (clientTimers_) clientTimers_->cancel();
    // With A made first and B second, destroying A leaves B in place. Destroying B first leaves
    // null, not A, and events are held until another service is made.
    if (state().service == this) state().service = nullptr;
}

const std::vector<Analytics::HeldEvent>& Analytics::heldEvents() {
    return state().held.events;
}

bool Analytics::initializedWithoutUser() {
    return state().held.initializedWithoutUser;
}

Analytics::HeldState Analytics::takeHeldState() {
    return std::exchange(state().held, {});
}

void Analytics::restoreHeldState(HeldState held) {
    state().held = std::move(held);
}

void Analytics::sendAnalyticsEvent(const std::string& type, const std::string& eventId,
                                   const std::string& value, const std::optional<std::string>& currency) {
    auto& s = state();
    Analytics* service = s.service;
    NetworkStatus* network = service ? service->networkStatus_.get() : nullptr;
    if (deferWhileOffline(
            network, [type, eventId, value, currency] { sendAnalyticsEvent(type, eventId, value, currency); },
            platform::events::Owner::none()))
        return;
    HeldEvent event{type, eventId, value, currency};
    if (!service || !service->clientReady()) {
        s.held.events.push_back(std::move(event));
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
        // Compares the id alone, without the severity, and only with the last error: X, X sends
        // one, while X, Y, X sends all three.
        if (s.held.initializedWithoutUser && event.eventId == s.held.previousError) return;
        client_->addErrorEvent("Live " + event.eventId, event.value);
        s.held.previousError = event.eventId;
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
    const auto settings = core::settings::Settings::current();
    const auto endpoint = settings->getString(core::settings::keys::ANALYTICS_ENDPOINT);
    if (!endpoint) {
        platform::host::log::error(kTag, "the setting " +
                                             std::string(core::settings::keys::ANALYTICS_ENDPOINT) +
                                             " is missing: events are held");
        return nullptr;
    }
    auto& host = runtime->host();
    try {
        platform::sdk::AnalyticsSettings clientSettings;
        clientSettings.endpoint = *endpoint;
        // Built before the timer is registered, so a constructor that throws leaves no per-frame
        // callback behind.
        auto client = std::make_unique<platform::sdk::AnalyticsClient>(
            std::move(clientSettings), host.loader(), host.hmac(), host.clock(), host.random());
        // The client sends its batches on its own timer, advanced once a frame.
        clientTimers_ = runtime->juggler().everyFrame(
            [this] {
                // The timer is registered before initNow has stored the returned client in
                // client_, hence the null test.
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
    if (!withUser && s.held.initializedWithoutUser) return;
    // A later init, such as one that adds the player, reuses the same client, so its per-frame
    // timer is not registered twice.
    if (!client_) client_ = makeClient();
    if (!client_) return;
    const auto settings = core::settings::Settings::current();
    auto* runtime = bootstrap::Runtime::current();
    try {
        client_->init(settings->getString(core::settings::keys::ANALYTICS_SECRET_KEY, ""),
                      settings->getString(core::settings::keys::ANALYTICS_GAME_KEY, ""),
                      preferences::Preferences::app_version, std::nullopt, userId,
                      runtime ? runtime->host().deviceId() : std::string());
    } catch (const std::exception& failure) {
        // The keys are settings; their values are never written to the log.
        platform::host::log::error(kTag,
                                   std::string("the analytics client refused its keys: ") + failure.what());
        // The held events and the no-user flag are still untouched here, so a later init can try
        // again and replay them.
        return;
    }
    if (withUser) {
        // With a player every error is sent again, also one equal to the last sent without one.
        s.held.initializedWithoutUser = false;
        client_->addDesignEvent("playinit", 1);
    } else {
        // Set before the replay so that the duplicate check applies to held errors too: two equal
        // ones in a row are sent once.
        s.held.initializedWithoutUser = true;
    }
    // The list is emptied before the loop because sendAnalyticsEvent may append to it again, when
    // the client is not ready or a newer service has taken over. Looping over the live list would
    // then invalidate the iterators; this way such events are held again in their old order.
    auto held = std::exchange(s.held.events, {});
    for (const auto& event : held)
        sendAnalyticsEvent(event.type, event.eventId, event.value, event.currency);
}

} // namespace game::core::services
