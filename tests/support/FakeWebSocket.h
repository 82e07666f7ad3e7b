#pragma once
// A WebSocket the test drives by hand: it records what the client opens and sends, and the test
// plays the server (open, frames, close) with the calls below. Callbacks run at once, as if the
// host had just polled.

#include "platform/host/WebSocket.h"

#include <string>
#include <vector>

namespace test_support {

class FakeWebSocket final : public platform::host::WebSocket {
public:
    void open(const std::string& url, const platform::host::WebSocketOptions& options) override {
        opened.push_back(url);
        lastOptions = options;
        state_ = State::Opening;
    }
    bool send(const std::string& text) override {
        if (state_ != State::Open) return false;
        sent.push_back(text);
        return true;
    }
    bool ping(const std::string& payload) override {
        if (state_ != State::Open) return false;
        pings.push_back(payload);
        return true;
    }
    void close() override {
        if (state_ != State::Closed) ++closes;
        state_ = State::Closed;
    }
    [[nodiscard]] State state() const override { return state_; }
    void poll() override {}

    /// The server's side.
    void serverAccepts() {
        state_ = State::Open;
        if (auto cb = callbacks_.onOpen) cb();
    }
    void serverSends(const std::string& text) {
        if (auto cb = callbacks_.onMessage) cb(text);
    }
    void serverCloses(int code = 1006, const std::string& reason = "gone") {
        state_ = State::Closed;
        if (auto cb = callbacks_.onError) cb(reason);
        if (auto cb = callbacks_.onClose) cb(code, reason);
    }

    std::vector<std::string> opened;
    std::vector<std::string> sent;
    std::vector<std::string> pings;
    int closes = 0;
    platform::host::WebSocketOptions lastOptions;

protected:
    void installCallbacks(Callbacks callbacks) override { callbacks_ = std::move(callbacks); }

private:
    Callbacks callbacks_;
    State state_ = State::Closed;
};

} // namespace test_support
