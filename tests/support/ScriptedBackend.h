#pragma once
// A backend that never connects: the cards' consumptions it is asked for wait until the test
// answers them (accepted, refused, or lost with the connection).

#include "core/services/backend/Backend.h"
#include "platform/host/Object.h"

#include <string>
#include <utility>
#include <vector>

namespace test_support {

class ScriptedBackend : public game::core::services::Backend {
public:
    ScriptedBackend() : Backend(nullptr) {}

    void consumeVirtualGood(const std::string& item, Callback callback) override {
        consumed.push_back(item);
        pending.push_back(std::move(callback));
    }

    /// Hands `reply` to the oldest waiting consumption; false when none waits.
    bool answer(const platform::Object& reply = platform::Object::object()) {
        if (pending.empty()) return false;
        auto callback = std::move(pending.front());
        pending.erase(pending.begin());
        if (callback) callback(reply);
        return true;
    }
    /// The server's refusal of a card the player does not own.
    bool refuse() { return answer({{"error", {{"shortCode", "NOT_OWNED"}}}}); }
    /// The answer the client makes up when the connection is lost.
    bool lose() { return answer({{"error", {{"connection", "lost"}}}}); }

    /// The short codes asked for, in order.
    std::vector<std::string> consumed;
    std::vector<Callback> pending;
};

} // namespace test_support
