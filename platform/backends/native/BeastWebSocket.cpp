/*
 * Opens a TLS WebSocket connection and turns what happens on it into queued events. open() checks
 * the address, prepares the TLS context and starts a Connection, which resolves, connects and does
 * both handshakes in a chain of asynchronous handlers, then reads and writes until it ends. The
 * handlers run while the io_context is polled and push events into the shared Inbox, from which
 * poll() calls the callbacks. Every attempt carries a generation number, and poll() skips events
 * whose number is no longer current. Handlers hold shared pointers to their Connection, so it can
 * outlast the socket object.
 */
#include "platform/backends/native/BeastWebSocket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <optional>

namespace platform::backends::native {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using Event = BeastWebSocket::Event;

namespace {

// The pieces of a parsed address. The host serves for resolving, for the certificate check and for
// the Host header, which puts IPv6 brackets back.
struct Address {
    std::string host; // without IPv6 brackets
    std::string port;
    std::string target; // path and query, "/" at least
};

// "wss://host[:port][/path]". Anything else (another scheme, user info, an empty host) is refused.
std::optional<Address> parseWssUrl(const std::string& url) {
    static const std::string scheme = "wss://";
    if (url.size() <= scheme.size() || url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    const std::string rest = url.substr(scheme.size());
    const auto slash = rest.find_first_of("/?#");
    const std::string authority = rest.substr(0, slash);
    Address a;
    a.target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (a.target[0] != '/') a.target = "/" + a.target;
    // A fragment is not part of an HTTP request target: "/a#b" becomes "/a".
    if (const auto hash = a.target.find('#'); hash != std::string::npos) a.target.erase(hash);
    if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
    std::string portText;
    // A bracketed IPv6 literal has colons of its own, so the port is looked for after the bracket:
    // "[::1]:8443" gives the host "::1" and the port "8443".
    if (authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        a.host = authority.substr(1, close - 1);
        const std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return std::nullopt;
            portText = after.substr(1);
        }
    } else {
        const auto colon = authority.rfind(':');
        a.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (a.host.empty()) return std::nullopt;
    // Reached without a port and also for a trailing colon, as in "host:"; both get the default
    // port of wss.
    if (portText.empty()) {
        a.port = "443";
    } else {
        // At most five digits and nothing else, so std::stoi below can neither throw nor overflow;
        // values such as 0 or 70000 are caught by the range test.
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const int port = std::stoi(portText);
        if (port <= 0 || port > 65535) return std::nullopt;
        a.port = portText;
    }
    return a;
}

} // namespace

// One connection attempt and, when it succeeds, the connection. It lives as long as an I/O
// handler holds it; events go to the owner's inbox, which may already be gone.
class BeastWebSocket::Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(asio::io_context& io, ssl::context context, std::weak_ptr<Inbox> inbox,
               std::uint64_t generation, Address address, const host::WebSocketOptions& options)
        : context_(std::move(context)), resolver_(io), ws_(io, context_), openTimer_(io),
          inbox_(std::move(inbox)), generation_(generation), address_(std::move(address)), options_(options) {
    }

    // Needs an existing shared_ptr to this object, so it cannot be called from the constructor.
    // The one timer bounds name resolution, connecting and both handshakes together, not each
    // step.
    void start() {
        auto self = shared_from_this();
        openTimer_.expires_after(options_.openTimeout);
        // Cancelling the timer arrives here as an error and is ignored. The opened_ test covers a
        // timer that ran out just before the handshake completed, when its handler was already
        // queued.
        openTimer_.async_wait([self](const boost::system::error_code& ec) {
            if (!ec && !self->opened_)
                self->fail("the opening did not complete within " +
                           std::to_string(self->options_.openTimeout.count()) + " ms");
        });
        resolver_.async_resolve(
            address_.host, address_.port,
            [self](const boost::system::error_code& ec, const tcp::resolver::results_type& results) {
                self->onResolved(ec, results);
            });
    }

    // True means the text was queued, not that it was sent; a later failure shows up as Error and
    // Close events. Before the opening completes and after the end nothing is queued.
    bool send(const std::string& text, bool isPing) {
        if (!opened_ || finished_) return false;
        outbox_.push_back({isPing, text});
        writeNext();
        return true;
    }

    // The owner dropped this connection: end it quietly (its events are no longer delivered).
    void shutdown() {
        if (finished_) return;
        // Set before anything is cancelled: the handlers that now complete with errors see it and
        // return without posting events.
        finished_ = true;
        openTimer_.cancel();
        resolver_.cancel();
        if (opened_) {
            // A polite close frame, bounded by a short timer; the socket goes either way.
            auto self = shared_from_this();
            // The opening timer is free for reuse here, because it was cancelled when the
            // connection opened.
            openTimer_.expires_after(std::chrono::seconds(1));
            openTimer_.async_wait([self](const boost::system::error_code& ec) {
                if (!ec) self->closeSocket();
            });
            ws_.async_close(websocket::close_code::normal, [self](const boost::system::error_code&) {
                self->openTimer_.cancel();
                self->closeSocket();
            });
        } else {
            // Closing the socket makes a pending connect or handshake complete with an error; its
            // handler then lets go of the last references to this object.
            closeSocket();
        }
    }

private:
    struct Outgoing {
        bool ping;
        std::string data;
    };

    void onResolved(const boost::system::error_code& ec, const tcp::resolver::results_type& results) {
        // This handler may already have been queued when the timeout or shutdown() ended the
        // connection, so cancelling alone is not enough. The later steps test the flag for the
        // same reason.
        if (finished_) return;
        if (ec) return fail("cannot resolve " + address_.host + ": " + ec.message());
        auto self = shared_from_this();
        // The resolver may give several endpoints; they are tried in turn until one accepts.
        beast::get_lowest_layer(ws_).async_connect(
            results,
            [self](const boost::system::error_code& ec, const tcp::endpoint&) { self->onConnected(ec); });
    }

    void onConnected(const boost::system::error_code& ec) {
        if (finished_) return;
        if (ec) return fail("cannot connect: " + ec.message());
        // The expected name has to be set on the SSL object before the handshake, since the
        // certificate is checked during it.
        SSL* ssl = ws_.next_layer().native_handle();
        X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
        // A wildcard must stand for a whole label: "*.example.com" can match, "w*.example.com"
        // cannot.
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        boost::system::error_code notAnAddress;
        asio::ip::make_address(address_.host, notAnAddress);
        // An error from make_address means the host is a DNS name: it is checked as a name and
        // also sent as SNI, so the server can pick its certificate. A literal address is compared
        // with the certificate's IP entries and sent without SNI, which does not allow literal
        // addresses.
        const bool ok = notAnAddress ? X509_VERIFY_PARAM_set1_host(param, address_.host.c_str(), 0) == 1 &&
                                           SSL_set_tlsext_host_name(ssl, address_.host.c_str()) == 1
                                     : X509_VERIFY_PARAM_set1_ip_asc(param, address_.host.c_str()) == 1;
        if (!ok) return fail("cannot set up host verification for " + address_.host);
        auto self = shared_from_this();
        ws_.next_layer().async_handshake(
            ssl::stream_base::client,
            [self](const boost::system::error_code& ec) { self->onTlsHandshake(ec); });
    }

    void onTlsHandshake(const boost::system::error_code& ec) {
        if (finished_) return;
        if (ec) return fail("TLS handshake failed: " + describeTlsError(ec));
        // A longer incoming message makes the read fail, which ends the connection through fail().
        ws_.read_message_max(options_.maxMessageBytes);
        ws_.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
            request.set(beast::http::field::user_agent, "quillmark");
        }));
        // IPv6 brackets come back and the default port is left out: "::1" with port 8443 gives
        // "[::1]:8443", while "example.com" with 443 stays "example.com".
        std::string hostHeader =
            address_.host.find(':') != std::string::npos ? "[" + address_.host + "]" : address_.host;
        if (address_.port != "443") hostHeader += ":" + address_.port;
        auto self = shared_from_this();
        ws_.async_handshake(hostHeader, address_.target,
                            [self](const boost::system::error_code& ec) { self->onWebSocketHandshake(ec); });
    }

    std::string describeTlsError(const boost::system::error_code& ec) const {
        std::string text = ec.message();
        // The general message often says no more than that verification failed; the verify result
        // adds the cause, such as an expired certificate. The const_cast is needed because
        // native_handle() is not a const method.
        const long verify = SSL_get_verify_result(
            const_cast<beast::ssl_stream<beast::tcp_stream>&>(ws_.next_layer()).native_handle());
        if (verify != X509_V_OK) text += " (" + std::string(X509_verify_cert_error_string(verify)) + ")";
        return text;
    }

    void onWebSocketHandshake(const boost::system::error_code& ec) {
        if (finished_) return;
        if (ec) return fail("WebSocket handshake failed: " + ec.message());
        // From here send() accepts data. The Open event is posted before the first read starts, so
        // it stands ahead of every message in the inbox.
        opened_ = true;
        openTimer_.cancel();
        post(Event{Event::Kind::Open, generation_, {}, 0});
        readNext();
        writeNext();
    }

    // Keeps one read pending at a time. async_read completes when a whole message is in buffer_,
    // however many frames it came in.
    void readNext() {
        auto self = shared_from_this();
        ws_.async_read(buffer_,
                       [self](const boost::system::error_code& ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(const boost::system::error_code& ec) {
        if (finished_) return;
        // The peer closed with a proper closing handshake, so its own code and reason are passed
        // on and no Error event precedes the Close.
        if (ec == websocket::error::closed) {
            finished_ = true;
            const auto& reason = ws_.reason();
            post(
                Event{Event::Kind::Close, generation_, std::string(reason.reason.c_str()), int(reason.code)});
            closeSocket();
            return;
        }
        if (ec) return fail("connection lost: " + ec.message());
        // Binary messages produce no event, but they are consumed below like text ones; otherwise
        // the next message would be appended to the old bytes.
        if (ws_.got_text())
            post(Event{Event::Kind::Message, generation_, beast::buffers_to_string(buffer_.data()), 0});
        buffer_.consume(buffer_.size());
        readNext();
    }

    // Beast allows one write at a time, so writing_ holds back further entries until the handler
    // clears it and calls this again. The entry stays at the front of outbox_ until then, because
    // the write refers to its bytes; push_back on a deque leaves references to existing elements
    // valid.
    void writeNext() {
        if (writing_ || outbox_.empty() || finished_) return;
        writing_ = true;
        auto self = shared_from_this();
        auto done = [self](const boost::system::error_code& ec, std::size_t = 0) {
            self->writing_ = false;
            if (self->finished_) return;
            if (ec) return self->fail("send failed: " + ec.message());
            self->outbox_.pop_front();
            self->writeNext();
        };
        Outgoing& next = outbox_.front();
        if (next.ping) {
            // Control frames carry at most 125 bytes of payload, so a longer one is cut.
            ws_.async_ping(websocket::ping_data(next.data.substr(0, 125)),
                           [done](const boost::system::error_code& ec) { done(ec); });
        } else {
            ws_.text(true);
            ws_.async_write(asio::buffer(next.data), done);
        }
    }

    // Ends the connection once: finished_ makes later calls return, so one failure gives exactly
    // one Error followed by one Close. 1006 is the protocol's code for a connection lost without a
    // close frame.
    void fail(const std::string& reason) {
        if (finished_) return;
        finished_ = true;
        openTimer_.cancel();
        resolver_.cancel();
        post(Event{Event::Kind::Error, generation_, reason, 0});
        post(Event{Event::Kind::Close, generation_, reason, 1006});
        closeSocket();
    }

    void closeSocket() {
        // Shutting down fails on a socket that never connected; that error has no consequence, as
        // the socket is closed next.
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).close();
    }

    void post(Event event) {
        // The inbox is held weakly, so events that come after the owner is gone are discarded.
        if (auto inbox = inbox_.lock()) inbox->events.push_back(std::move(event));
    }

    // Must be declared before ws_, which is constructed from it.
    ssl::context context_;
    tcp::resolver resolver_;
    websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws_;
    asio::steady_timer openTimer_;
    beast::flat_buffer buffer_;
    std::deque<Outgoing> outbox_;
    std::weak_ptr<Inbox> inbox_;
    std::uint64_t generation_;
    Address address_;
    host::WebSocketOptions options_;
    bool opened_ = false;
    bool finished_ = false;
    bool writing_ = false;
};

BeastWebSocket::BeastWebSocket() : BeastWebSocket(std::make_shared<asio::io_context>()) {}

BeastWebSocket::BeastWebSocket(std::shared_ptr<asio::io_context> io)
    : io_(std::move(io)), inbox_(std::make_shared<Inbox>()) {}

BeastWebSocket::~BeastWebSocket() {
    // The connection is shut down before the inbox is released, and the handlers that remain reach
    // the inbox through a weak pointer, never through this object.
    endLifetime();
    dropConnection();
    inbox_.reset();
    // Let the dropped connection's handlers finish while the io_context still exists, when it
    // is ours; with a shared one they finish at the next poll of another socket.
    if (io_.use_count() == 1) {
        // A stopped io_context runs nothing until restarted. poll() runs what is ready and
        // returns, so the destructor does not wait for the peer to answer the close frame.
        io_->restart();
        io_->poll();
    }
}

void BeastWebSocket::installCallbacks(Callbacks callbacks) {
    callbacks_ = std::move(callbacks);
}

void BeastWebSocket::dropConnection() {
    // Raised even when there is no connection, so that events still in the inbox, such as those of
    // a refused address, become outdated too.
    ++generation_;
    if (connection_) {
        connection_->shutdown();
        connection_.reset();
    }
    state_ = State::Closed;
}

// Replaces any earlier connection. Failures found here are queued like those of the network, so
// the callbacks run from poll() and not inside open(); until then the state stays Opening.
void BeastWebSocket::open(const std::string& url, const host::WebSocketOptions& options) {
    dropConnection();
    state_ = State::Opening;
    auto failNow = [this](const std::string& reason) {
        inbox_->events.push_back(Event{Event::Kind::Error, generation_, reason, 0});
        inbox_->events.push_back(Event{Event::Kind::Close, generation_, reason, 1006});
    };
    auto address = parseWssUrl(url);
    if (!address) return failNow("not a wss:// address");
    ssl::context context(ssl::context::tls_client);
    try {
        // With these versions excluded, the handshake needs TLS 1.2 or later.
        context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                            ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        context.set_verify_mode(ssl::verify_peer | ssl::verify_fail_if_no_peer_cert);
        if (options.trustStoreFile.empty())
            context.set_default_verify_paths();
        else
            context.load_verify_file(options.trustStoreFile);
    } catch (const boost::system::system_error& e) {
        return failNow("cannot load the trust store: " + std::string(e.what()));
    }
    connection_ = std::make_shared<Connection>(*io_, std::move(context), inbox_, generation_,
                                               std::move(*address), options);
    connection_->start();
}

// state_ becomes Open when poll() delivers the event, just before onOpen, so sending works from
// within onOpen but not earlier.
bool BeastWebSocket::send(const std::string& text) {
    return state_ == State::Open && connection_ && connection_->send(text, false);
}

bool BeastWebSocket::ping(const std::string& payload) {
    return state_ == State::Open && connection_ && connection_->send(payload, true);
}

// Closing from this side gives no onClose callback: the new generation makes poll() skip whatever
// the old connection posted.
void BeastWebSocket::close() {
    dropConnection();
}

void BeastWebSocket::poll() {
    // An io_context stops when it runs out of work and would ignore later polls without a restart.
    if (io_->stopped()) io_->restart();
    io_->poll();

    // Deliver outside the I/O handlers, so that a callback may close, reopen or destroy us.
    const events::Owner self(*this);
    // This copy keeps the queue alive if a callback destroys the socket.
    const auto inbox = inbox_;
    while (!inbox->events.empty()) {
        Event event = std::move(inbox->events.front());
        inbox->events.pop_front();
        // Tested for each event, because a callback can change the generation: if onError of
        // generation 3 calls open(), the generation is 4 and the Close still queued for 3 is
        // skipped.
        if (event.generation != generation_) continue;
        switch (event.kind) {
        case Event::Kind::Open:
            state_ = State::Open;
            // The callback is called through a copy, since it may destroy this object and
            // callbacks_ with it.
            if (auto cb = callbacks_.onOpen) cb();
            break;
        case Event::Kind::Message:
            if (auto cb = callbacks_.onMessage) cb(event.text);
            break;
        case Event::Kind::Error:
            if (auto cb = callbacks_.onError) cb(event.text);
            break;
        case Event::Kind::Close:
            // The state is settled before the callback, so that onClose sees a closed socket and
            // can open a new connection that is not reset afterwards.
            state_ = State::Closed;
            connection_.reset();
            if (auto cb = callbacks_.onClose) cb(event.code, event.text);
            break;
        }
        // Once the object is gone, the loop condition may still use the local inbox, but the next
        // generation test would read a dead member.
        if (self.expired()) return;
    }
}

} // namespace platform::backends::native
