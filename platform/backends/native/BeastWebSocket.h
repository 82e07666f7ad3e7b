#pragma once
// Native secure WebSocket: Boost.Beast over Asio and OpenSSL, single-threaded. The io_context is
// polled from poll(), so no thread is started; callbacks are queued by the I/O handlers and run
// after the I/O, inside poll().
//
// Verification: the peer certificate chain against the trust store of the options (the system
// store when it is empty), and the certificate's names against the host of the address (DNS
// name, or IP address for a literal address). There is no switch that turns either check off.

#include "platform/host/WebSocket.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace boost::asio {
class io_context;
}

namespace platform::backends::native {

class BeastWebSocket final : public host::WebSocket {
public:
    /// Uses an io_context of its own.
    BeastWebSocket();
    /// Shares `io` with other sockets; poll() of any of them runs the I/O of all of them.
    explicit BeastWebSocket(std::shared_ptr<boost::asio::io_context> io);
    ~BeastWebSocket() override;

    BeastWebSocket(const BeastWebSocket&) = delete;
    BeastWebSocket& operator=(const BeastWebSocket&) = delete;

    void open(const std::string& url, const host::WebSocketOptions& options) override;
    bool send(const std::string& text) override;
    bool ping(const std::string& payload) override;
    void close() override;
    [[nodiscard]] State state() const override { return state_; }
    void poll() override;

    /// What the I/O handlers hand to poll(); public only so that the implementation file can
    /// name it.
    struct Event {
        enum class Kind { Open, Message, Error, Close } kind;
        std::uint64_t generation = 0;
        std::string text;
        int code = 0;
    };
    struct Inbox {
        std::deque<Event> events;
    };
    class Connection;

protected:
    void installCallbacks(Callbacks callbacks) override;

private:
    void dropConnection();

    std::shared_ptr<boost::asio::io_context> io_;
    std::shared_ptr<Inbox> inbox_;
    std::shared_ptr<Connection> connection_;
    Callbacks callbacks_;
    State state_ = State::Closed;
    std::uint64_t generation_ = 0; // events of other generations belong to dropped connections
};

} // namespace platform::backends::native
