/*
 * Serves a game's backend on loopback: WebSocket requests, content files with a social network
 * beside them, analytics batches and a test control. bindAll() opens the listeners, and the accept
 * loops turn each admitted socket into a WsSession or HttpSession. A session does its I/O on its
 * own strand, posts each request to logicStrand, where the logic, the store and the control state
 * are touched without locks, and gets the answer posted back. run() lends the calling thread to
 * this work until a signal, while start() and stop() use threads of their own; loadSettings()
 * builds the settings from JSON.
 */
#include "tools/localbackend/LocalBackend.h"

#include "platform/backends/native/OpenSslHmac.h"
#include "platform/host/Hmac.h"
#include "platform/host/Log.h"
#include "tools/localbackend/ServerLogic.h"
#include "tools/localbackend/SocialNetwork.h"
#include "tools/localbackend/Store.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <list>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

namespace localbackend {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
namespace fs = std::filesystem;
using tcp = boost::asio::ip::tcp;

namespace {

constexpr const char* kTag = "localbackend";
constexpr std::size_t kRequestLogLimit = 50000;
// What one frame may hold: the connect proof is a few hundred bytes; the largest request the
// client sends (a page of friends' ids) a few kilobytes.
constexpr std::size_t kKiB = 1024;
// Four KiB and four levels are enough for the proof, and keep small what an unproven connection
// can make the parser do; handshakeOnLogic() raises the read limit to kFrame once the proof holds.
constexpr ParseLimits kFrameBeforeLogin{4 * kKiB, 4};
constexpr ParseLimits kFrame{64 * kKiB, 32};
// An analytics batch: as many events as the client sends at once, each a small object.
constexpr std::size_t kMaxBatchEvents = 100;
constexpr ParseLimits kBatch{256 * kKiB, 16};
// Its size is also the body limit of every HTTPS request (HttpSession::readNext), so it must not
// fall below that of kBatch, whose own limit is applied later, when the batch is parsed.
constexpr ParseLimits kControlCommand{4 * kKiB * kKiB, 64};
// The accept loop waits this long after a failure (out of descriptors, say), doubling to the
// longest, instead of spinning.
constexpr std::chrono::milliseconds kAcceptBackoffFirst{10};
constexpr std::chrono::milliseconds kAcceptBackoffLongest{1000};

std::int64_t systemNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string contentType(const fs::path& path) {
    // Built once, on the first call. Extensions are matched as spelt, so ".PNG" is not found and
    // goes out as application/octet-stream.
    static const std::map<std::string, std::string> types = {
        {".json", "application/json"}, {".png", "image/png"},  {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},       {".gif", "image/gif"},  {".xml", "application/xml"},
        {".txt", "text/plain"},        {".html", "text/html"}, {".js", "text/javascript"},
        {".css", "text/css"},          {".ogg", "audio/ogg"},  {".mp3", "audio/mpeg"},
        {".wav", "audio/wav"},         {".ttf", "font/ttf"},   {".zip", "application/zip"},
        {".wasm", "application/wasm"},
    };
    const auto it = types.find(path.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

// Percent-decodes a URL path; nullopt for a malformed escape or a NUL byte.
std::optional<std::string> percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist before they are read: in "%4" at the end, i + 2 reaches the size
        // and the path is refused, while "%41" passes and yields 'A'. The digits are tested
        // because std::stoi would throw on, or stop at, anything else.
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return std::nullopt;
        out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    // A NUL would cut the name short once the path reaches the system's C calls.
    if (out.find('\0') != std::string::npos) return std::nullopt;
    return out;
}

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

Response makeResponse(const Request& request, http::status status, std::string body,
                      const std::string& type = "application/json") {
    Response response{status, request.version()};
    response.set(http::field::server, "localbackend");
    response.set(http::field::content_type, type);
    // Copies the peer's wish, which HttpSession::write() reads back to decide whether to close.
    // The body is set before prepare_payload(), which derives Content-Length from it.
    response.keep_alive(request.keep_alive());
    response.body() = std::move(body);
    response.prepare_payload();
    return response;
}

bool isLoopback(const asio::ip::address& address) {
    // The top byte alone decides, so the whole 127 block counts; the IPv6 branch also takes an
    // IPv4 loopback address in its mapped form.
    if (address.is_v4()) return (address.to_v4().to_uint() >> 24) == 127;
    if (address.is_v6())
        return address.to_v6().is_loopback() ||
               (address.to_v6().is_v4_mapped() && (address.to_v6().to_v4().to_uint() >> 24) == 127);
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------

class LocalBackend::Impl {
public:
    class WsSession;
    class HttpSession;
    using HttpHandler = std::function<Response(const Request&)>;

    explicit Impl(LocalBackendSettings settings);

    void bindAll();
    void stopIo();
    [[nodiscard]] std::size_t ioThreadCount() const;
    /// Runs `work` in the logic's turn (every request, every store access, the control state).
    template <class Work> void onLogic(Work&& work) { asio::post(logicStrand, std::forward<Work>(work)); }

    Object control(const Object& command);
    Object controlOnLogic(const Object& command);

    void accept(tcp::acceptor& acceptor, const std::function<void(tcp::socket)>& onSocket,
                std::chrono::milliseconds backoff = std::chrono::milliseconds(0));
    [[nodiscard]] bool roomForConnection(tcp::socket& socket);
    bool withinAnalyticsQuota(const std::string& gameKey, std::size_t events, std::int64_t nowMs);
    Response serveContent(const Request& request) const;
    Response serveContentFile(const Request& request) const;
    Response serveSocial(const Request& request) const;
    Response receiveAnalytics(const Request& request);
    Response receiveAnalyticsBatch(const Request& request);
    Response serveControl(const Request& request);

    void logRequest(const ServerLogic::Session& session, const Object& request);
    void logReply(const Object& reply);
    void push(const std::string& playerId, const Object& message);
    std::chrono::milliseconds replyDelayFor(const Object& request) const;

    LocalBackendSettings settings;
    ssl::context tls{ssl::context::tls_server};
    // WebSocket and HTTPS sessions alive (they outlive io's handlers). Counted up in the logic's
    // turn only (as connections are accepted), counted down wherever a session ends.
    std::atomic<std::size_t> openConnections{0};
    asio::io_context io; // after tls: sessions still held by handlers go before the context
    // Everything below that is not a connection's own is touched in this strand's turn only: the
    // acceptors run on it, and the sessions hand each request to it and take the reply back.
    asio::strand<asio::io_context::executor_type> logicStrand{asio::make_strand(io)};
    std::unique_ptr<Store> store;
    std::unique_ptr<ServerLogic> logic;
    std::unique_ptr<SocialNetwork> social;
    platform::backends::native::OpenSslHmac hmac;
    // Milliseconds added to the system clock by advanceClock; the logic, the social network and
    // the analytics quota all read the time through it, so a test moves them together.
    std::atomic<std::int64_t> clockOffset{0};
    std::optional<tcp::acceptor> backendAcceptor, contentAcceptor, analyticsAcceptor, controlAcceptor;
    Ports boundPorts;
    std::vector<std::thread> threads; // start()'s
    // control() reads this to choose between posting to the logic's turn and running the command
    // in place.
    std::atomic<bool> serving{false}; // threads (start()'s or run()'s) are running io
    bool bound = false;
    // Held by start() and stop(), so that the thread list is not filled and joined at once. run()
    // does not take it, which lets a stop() from another thread end it.
    std::mutex lifecycle;

    // Weak, so the list keeps no connection alive; a session is entered when it is greeted, and
    // push() erases the entries whose session has gone.
    std::list<std::weak_ptr<WsSession>> sessions;
    std::uint64_t nextSession = 1;
    std::uint64_t acceptFailures = 0;
    std::map<std::string, std::pair<std::int64_t, std::size_t>> analyticsUse; // key -> minute, events

    // Test control state (touched in the logic's turn only).
    int refuseConnections = 0;
    std::uint64_t failAccepts = 0; // accept attempts that fail at once, as when out of descriptors
    int garbleHandshakes = 0;
    int rejectHandshakes = 0;
    int redirects = 0;
    std::string redirectUrl;
    std::chrono::milliseconds replyDelay{0};
    std::string replyDelayMatch;
    std::deque<Object> requestLog;
    // An entry keeps its index when older ones are dropped or the log is cleared, so a test can go
    // on from the `next` it was given.
    std::uint64_t requestLogFirst = 0; // index of requestLog.front()
};

// --- WebSocket sessions -----------------------------------------------------------------------

// A connection's I/O (TLS, the upgrade, reads, writes, its timers) runs on the connection's own
// strand; what it reads goes to the logic's turn and the answer comes back. A frame is read only
// once the one before it is answered, so requests are handled in the order they arrive.
class LocalBackend::Impl::WsSession : public std::enable_shared_from_this<WsSession> {
public:
    // Made in the logic's turn, by the accept loop.
    WsSession(Impl& server, tcp::socket socket)
        : server_(server), ws_(std::move(socket), server.tls), authDeadline_(ws_.get_executor()) {
        // nextSession needs no lock, as sessions are made in the logic's turn. The number makes
        // the id unique within this server and the four random bytes add 8 hex digits, giving ids
        // such as "s7-1f09ac3e".
        logic_.sessionId = "s" + std::to_string(server.nextSession++) + "-" + randomHex(4);
        ++server_.openConnections;
    }
    ~WsSession() { --server_.openConnections; }
    WsSession(const WsSession&) = delete;
    WsSession& operator=(const WsSession&) = delete;

    void start() {
        // Not part of the constructor, since shared_from_this() needs a shared_ptr that already
        // owns the session. From here on each pending read or write holds `self`, and the session
        // ends when the last handler lets go of it.
        asio::dispatch(ws_.get_executor(), [self = shared_from_this()] { self->handshake(); });
    }

    // In the logic's turn only.
    const ServerLogic::Session& logicSession() const { return logic_; }

    // From any thread: the text goes out after whatever was queued before it.
    void sendText(std::string text) {
        asio::post(ws_.get_executor(), [self = shared_from_this(), text = std::move(text)]() mutable {
            self->queue(std::move(text));
        });
    }

    // From any thread.
    void drop() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] { self->close(); });
    }

private:
    template <class Work> void onOwnStrand(Work&& work) {
        asio::post(ws_.get_executor(), std::forward<Work>(work));
    }

    void handshake() {
        auto self = shared_from_this();
        // The whole way to a proven connection (TLS, upgrade, proof) has one deadline.
        authDeadline_.expires_after(std::chrono::milliseconds(server_.settings.authenticationTimeoutMs));
        // The wait holds only a weak pointer, so the timer does not prolong a session that ended
        // early: after a failed TLS handshake no handler holds the session any longer, and its
        // destructor closes the socket.
        authDeadline_.async_wait([weak = weak_from_this()](const boost::system::error_code& ec) {
            if (ec) return; // cancelled: authenticated, or the session ended
            // authenticated_ is looked at again, since the timer may have expired just before
            // cancel() was called: then `ec` is clear although the proof was accepted.
            if (auto session = weak.lock(); session && !session->authenticated_) session->close();
        });
        // This second limit covers the TLS handshake and the reading of the upgrade together;
        // acceptUpgrade() lifts it.
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
        ws_.next_layer().async_handshake(ssl::stream_base::server,
                                         [self](const boost::system::error_code& ec) {
                                             if (!ec) self->readUpgrade();
                                         });
    }

    void readUpgrade() {
        auto self = shared_from_this();
        // next_layer() is the TLS stream: the upgrade is read as ordinary HTTP first so that its
        // path can be checked, and the parsed request is then given to async_accept().
        http::async_read(ws_.next_layer(), buffer_, upgrade_,
                         [self](const boost::system::error_code& ec, std::size_t) {
                             if (!ec) self->onUpgrade();
                         });
    }

    void respondAndClose(http::status status, const std::string& text) {
        auto response = std::make_shared<Response>(makeResponse(upgrade_, status, text, "text/plain"));
        response->keep_alive(false);
        auto self = shared_from_this();
        http::async_write(ws_.next_layer(), *response,
                          [self, response](const boost::system::error_code&, std::size_t) { self->close(); });
    }

    void onUpgrade() {
        if (!websocket::is_upgrade(upgrade_))
            return respondAndClose(http::status::bad_request, "WebSocket only");
        // The API key is part of the path; a wrong key and a wrong path get the same 404 answer.
        if (std::string(upgrade_.target()) != "/ws/" + server_.settings.apiKey)
            return respondAndClose(http::status::not_found, "unknown path");
        // refuseConnections belongs to the logic's turn and the stream to the connection's strand,
        // so the decision is taken there and carried back as a plain bool.
        server_.onLogic([self = shared_from_this()] {
            bool refused = false;
            if (self->server_.refuseConnections > 0) {
                --self->server_.refuseConnections;
                refused = true;
            }
            self->onOwnStrand([self, refused] {
                if (refused)
                    return self->respondAndClose(http::status::service_unavailable,
                                                 "refused by test control");
                self->acceptUpgrade();
            });
        });
    }

    void acceptUpgrade() {
        // The socket's own timer goes off before the WebSocket timeouts are set, as those take
        // over from here. Left on, it would cut a healthy connection ten seconds after its TLS
        // handshake began.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(kFrameBeforeLogin.maxBytes);
        auto self = shared_from_this();
        ws_.async_accept(upgrade_, [self](const boost::system::error_code& ec) {
            if (!ec) self->server_.onLogic([self] { self->greetOnLogic(); });
        });
    }

    // The first frame: a nonce to prove the secret on, or what the test control asks for instead.
    void greetOnLogic() {
        server_.sessions.push_back(weak_from_this());
        Object hello{{"@class", ".AuthenticatedConnectResponse"}};
        std::string text;
        // The counters are tried in this order, one per connection: with one garble and one
        // redirect pending, the first client gets the broken text and the second the redirect. In
        // these cases nonce_ stays empty, so handshakeOnLogic() turns down whatever such a client
        // sends.
        if (server_.garbleHandshakes > 0) {
            --server_.garbleHandshakes;
            text = "\x01garbled{not json";
        } else if (server_.rejectHandshakes > 0) {
            --server_.rejectHandshakes;
            hello["error"] = Object{{"connection", "REFUSED"}};
            text = hello.dump();
        } else if (server_.redirects > 0) {
            --server_.redirects;
            hello["connectUrl"] = server_.redirectUrl;
            text = hello.dump();
        } else {
            nonce_ = randomHex(16);
            hello["nonce"] = nonce_;
            text = hello.dump();
        }
        onOwnStrand([self = shared_from_this(), text = std::move(text)]() mutable {
            self->queue(std::move(text));
            self->readNext();
        });
    }

    void readNext() {
        if (closed_) return;
        auto self = shared_from_this();
        ws_.async_read(readBuffer_, [self](const boost::system::error_code& ec, std::size_t) {
            if (ec) {
                // Closed by the peer, or failed (a frame over the cap): the socket goes too, so
                // that the rest of an oversized frame is not left to the peer's socket buffers.
                self->close();
                return;
            }
            // The frame is read where it lies (the buffer is contiguous), then let go.
            const auto data = self->readBuffer_.data();
            const std::string_view text(static_cast<const char*>(data.data()), data.size());
            const bool binary = self->ws_.got_binary();
            std::optional<Object> request;
            // An exception leaving a handler would pass through io.run() and out of its thread, so
            // it is caught here and costs this connection only.
            try {
                if (!binary) request = self->parse(text);
            } catch (const std::exception& e) {
                platform::host::log::error(kTag, std::string("dropping a session after: ") + e.what());
                return self->close();
            }
            // `text` points into the buffer, so the bytes may go only after parsing; the parsed
            // request holds its own copies.
            self->readBuffer_.consume(self->readBuffer_.size());
            if (binary) {
                self->onBinary();
            } else if (!request) {
                // Unparsable text is answered and reading goes on, also before the proof, where
                // the deadline still bounds how long this can last.
                self->queue(
                    Object{{"@class", ".ErrorResponse"}, {"error", {{"request", "MALFORMED"}}}}.dump());
                self->readNext();
            } else {
                // authenticated_ is copied here, on the connection's strand, because the logic's
                // turn may not read it.
                self->server_.onLogic([self, request = std::move(*request), proven = self->authenticated_] {
                    self->handleOnLogic(request, proven);
                });
            }
        });
    }

    std::optional<Object> parse(std::string_view text) const {
        ParseResult parsed = parseUntrusted(text, authenticated_ ? kFrame : kFrameBeforeLogin);
        return std::move(parsed.value);
    }

    // The protocol's frames are text; a binary one before the proof ends the connection, after
    // it gets a refusal.
    void onBinary() {
        if (!authenticated_) return close();
        queue(Object{{"@class", ".ErrorResponse"}, {"error", {{"request", "NOT_TEXT"}}}}.dump());
        readNext();
    }

    // `proven`: whether the connection had proved the secret when the frame was read.
    void handleOnLogic(const Object& request, bool proven) {
        // Nothing one peer sends may end the server: whatever escapes is that peer's loss.
        try {
            server_.logRequest(logic_, request);
            // Until the secret is proved a frame can only be the proof; it does not reach
            // ServerLogic::handle().
            if (!proven) return handshakeOnLogic(request);
            ServerLogic::Result result = server_.logic->handle(logic_, request);
            server_.logReply(result.reply);
            const auto delay = server_.replyDelayFor(request);
            // The reply is posted before the pushes, and a strand runs such posts in order, so
            // this client gets an undelayed reply ahead of any push its own request caused.
            onOwnStrand([self = shared_from_this(), reply = std::move(result.reply), delay] {
                self->reply(reply, delay);
            });
            for (const auto& push : result.pushes)
                server_.push(push.playerId, push.message);
        } catch (const std::exception& e) {
            platform::host::log::error(kTag, std::string("dropping a session after: ") + e.what());
            drop();
        }
    }

    void reply(const Object& reply, std::chrono::milliseconds delay) {
        // A delayed reply is queued by a timer that its own handler keeps alive, while readNext()
        // below resumes at once. So with a delay of 500 ms the client can send further requests
        // meanwhile, and pushes or undelayed replies may overtake this one.
        if (delay.count() > 0) {
            auto timer = std::make_shared<asio::steady_timer>(ws_.get_executor(), delay);
            timer->async_wait([self = shared_from_this(), timer,
                               text = reply.dump()](const boost::system::error_code&) { self->queue(text); });
        } else {
            queue(reply.dump());
        }
        readNext();
    }

    void handshakeOnLogic(const Object& request) {
        // Only the proof of the application is accepted here; a wrong proof, or anything else,
        // ends the connection without an answer.
        const auto cls = request.is_object() ? stringField(request, "@class") : std::nullopt;
        const auto proof = request.is_object() ? stringField(request, "hmac") : std::nullopt;
        // An empty nonce means that a test control greeting was sent, so there is nothing to
        // prove. Otherwise the proof must be the Base64 HMAC-SHA256 of the nonce under the secret,
        // compared in constant time so that the time taken does not tell how much of it matched.
        if (nonce_.empty() || cls != ".AuthenticatedConnectRequest" || !proof ||
            !platform::backends::native::constantTimeEquals(
                *proof, platform::host::hmacSha256Base64(server_.hmac, server_.settings.secret, nonce_))) {
            drop();
            return;
        }
        // The token is optional; without it the connection is proven but playerId is left as it
        // was.
        if (auto token = stringField(request, "authToken"))
            logic_.playerId = server_.logic->playerForToken(*token);
        std::string hello =
            Object{{"@class", ".AuthenticatedConnectResponse"}, {"sessionId", logic_.sessionId}}.dump();
        onOwnStrand([self = shared_from_this(), hello = std::move(hello)]() mutable {
            if (self->closed_) return; // the deadline came first
            // authenticated_, the timer and the read limit belong to the connection's strand. All
            // are changed before readNext(), so the next frame is read under kFrame and taken as
            // proven.
            self->authenticated_ = true;
            self->authDeadline_.cancel();
            self->ws_.read_message_max(kFrame.maxBytes);
            self->queue(std::move(hello));
            self->readNext();
        });
    }

    void queue(std::string text) {
        if (closed_) return;
        outbox_.push_back(std::move(text));
        writeNext();
    }

    void writeNext() {
        // Beast allows one write at a time on a stream, so writing_ holds the others back: with
        // three texts queued the first is sent, and its handler removes it and starts the second.
        if (writing_ || outbox_.empty() || closed_) return;
        writing_ = true;
        auto self = shared_from_this();
        ws_.text(true);
        // The buffer refers to the string inside the deque. push_back on a deque leaves references
        // to its elements valid, so texts may be queued during a write, but the front may be
        // popped only in the handler.
        ws_.async_write(asio::buffer(outbox_.front()),
                        [self](const boost::system::error_code& ec, std::size_t) {
                            self->writing_ = false;
                            if (ec) {
                                self->close();
                                return;
                            }
                            self->outbox_.pop_front();
                            self->writeNext();
                        });
    }

    void close() {
        // Reached from the timer, reads, writes and drop(), in no fixed order; the first call does
        // the work. Closing the socket makes pending operations end with an error, and their
        // handlers then let go of the session.
        if (closed_) return;
        closed_ = true;
        authDeadline_.cancel();
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).close();
    }

    Impl& server_;
    // The connection's own, on its strand:
    websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws_;
    beast::flat_buffer buffer_;
    beast::flat_buffer readBuffer_;
    Request upgrade_;
    std::deque<std::string> outbox_;
    asio::steady_timer authDeadline_;
    bool authenticated_ = false;
    bool writing_ = false;
    bool closed_ = false;
    // The logic's, in its turn:
    ServerLogic::Session logic_;
    std::string nonce_;
};

// --- HTTPS sessions ---------------------------------------------------------------------------

// The stream's I/O runs on the connection's strand; each request is answered in the logic's turn.
class LocalBackend::Impl::HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    // Made in the logic's turn, by the accept loop.
    HttpSession(Impl& server, tcp::socket socket, HttpHandler handler)
        : server_(server), stream_(std::move(socket), server.tls), handler_(std::move(handler)) {
        ++server_.openConnections;
    }
    ~HttpSession() { --server_.openConnections; }
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    void start() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            beast::get_lowest_layer(self->stream_).expires_after(std::chrono::seconds(10));
            self->stream_.async_handshake(ssl::stream_base::server,
                                          [self](const boost::system::error_code& ec) {
                                              if (!ec) self->readNext();
                                          });
        });
    }

private:
    void readNext() {
        // A Beast parser serves one message, so each request gets a new one; buffer_ is kept,
        // since it may already hold the start of the next request.
        parser_.emplace();
        parser_->body_limit(kControlCommand.maxBytes);
        // One allowance for waiting, reading, answering and writing: it is renewed only when the
        // next request is awaited, so an idle kept-alive connection is closed after 30 seconds.
        beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(30));
        auto self = shared_from_this();
        http::async_read(stream_, buffer_, *parser_,
                         [self](const boost::system::error_code& ec, std::size_t) {
                             if (ec) return self->close();
                             // The request is moved out of the parser into the handler, so the
                             // logic's turn does not depend on parser_.
                             self->server_.onLogic([self, request = self->parser_->release()] {
                                 self->respondOnLogic(request);
                             });
                         });
    }

    void respondOnLogic(const Request& request) {
        auto response = std::make_shared<Response>();
        // A failing handler turns into a 500 answer, so the client is not left waiting and the
        // exception does not reach io.run().
        try {
            *response = handler_(request);
        } catch (const std::exception& e) {
            platform::host::log::error(kTag, std::string("HTTP handler failed: ") + e.what());
            *response = makeResponse(request, http::status::internal_server_error, R"({"error":"internal"})");
        }
        asio::post(stream_.get_executor(), [self = shared_from_this(), response] { self->write(response); });
    }

    void write(const std::shared_ptr<Response>& response) {
        http::async_write(
            stream_, *response,
            [self = shared_from_this(), response](const boost::system::error_code& ec, std::size_t) {
                // `response` is captured to keep the message alive during the write. A further
                // request is read only now, so responses leave in the order of the requests.
                if (ec || !response->keep_alive()) return self->close();
                self->readNext();
            });
    }

    void close() {
        boost::system::error_code ignored;
        beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(stream_).close();
    }

    Impl& server_;
    beast::ssl_stream<beast::tcp_stream> stream_;
    HttpHandler handler_; // called in the logic's turn
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

// --- Server -----------------------------------------------------------------------------------

LocalBackend::Impl::Impl(LocalBackendSettings s) : settings(std::move(s)) {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(settings.bindAddress, ec);
    if (ec || !isLoopback(address))
        throw std::runtime_error("the local backend binds to loopback addresses only, not '" +
                                 settings.bindAddress + "'");
    if (settings.apiKey.size() != 12) throw std::runtime_error("the API key must have 12 characters");
    if (settings.secret.size() != 32) throw std::runtime_error("the secret must have 32 characters");
    if (!settings.seed.is_object()) throw std::runtime_error("no seed data");
    try {
        tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                        ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        tls.use_certificate_chain_file(settings.certificateFile);
        tls.use_private_key_file(settings.privateKeyFile, ssl::context::pem);
    } catch (const boost::system::system_error& e) {
        throw std::runtime_error("cannot load the server certificate or key (" + settings.certificateFile +
                                 "): " + e.what());
    }
    // Only a warning, as serveContentFile() looks for the folder at each request and it may be
    // created later.
    if (!settings.contentDir.empty() && !fs::is_directory(settings.contentDir))
        platform::host::log::warn(kTag, "content folder " + settings.contentDir + " does not exist yet");
    store = std::make_unique<Store>(settings.database);
}

void LocalBackend::Impl::bindAll() {
    if (bound) return;
    const auto address = asio::ip::make_address(settings.bindAddress);
    // Opens one listener and returns the port it really got, which matters when the setting is 0
    // and the system chooses. The acceptor is made on logicStrand, which is what puts the accept
    // handlers in the logic's turn.
    auto open = [&](std::optional<tcp::acceptor>& acceptor, std::uint16_t port) -> std::uint16_t {
        acceptor.emplace(logicStrand);
        tcp::endpoint endpoint(address, port);
        acceptor->open(endpoint.protocol());
        // Lets the server come back on the same port at once while old connections are still in
        // TIME_WAIT.
        acceptor->set_option(asio::socket_base::reuse_address(true));
        acceptor->bind(endpoint);
        acceptor->listen(asio::socket_base::max_listen_connections);
        return acceptor->local_endpoint().port();
    };
    try {
        boundPorts.backend = open(backendAcceptor, settings.backendPort);
        if (!settings.contentDir.empty()) boundPorts.content = open(contentAcceptor, settings.contentPort);
        boundPorts.analytics = open(analyticsAcceptor, settings.analyticsPort);
        if (settings.control) boundPorts.control = open(controlAcceptor, settings.controlPort);
    } catch (const boost::system::system_error& e) {
        throw std::runtime_error(std::string("cannot listen: ") + e.what());
    }
    // The content port must be known here, so the listeners come first: with port 0 in the
    // settings this origin holds the real one.
    const std::string origin = "https://" + settings.bindAddress + ":" + std::to_string(boundPorts.content);
    std::uint32_t seed = settings.randomSeed;
    if (seed == 0) seed = std::random_device{}();
    logic = std::make_unique<ServerLogic>(
        *store, settings.seed, [this] { return systemNowMs() + clockOffset.load(); }, origin, seed);
    social = std::make_unique<SocialNetwork>(
        settings.seed, [this] { return systemNowMs() + clockOffset.load(); }, origin);
    logic->setSocialTokenCheck([this](const std::string& token) { return social->userOfToken(token); });

    // The loops start after `logic` and `social` exist, as the sessions they create use both
    // without checking.
    accept(*backendAcceptor, [this](tcp::socket socket) {
        if (!roomForConnection(socket)) return;
        // Replies are small and answer one request each: they go out at once, not coalesced.
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<WsSession>(*this, std::move(socket))->start();
    });
    if (contentAcceptor)
        accept(*contentAcceptor, [this](tcp::socket socket) {
            if (!roomForConnection(socket)) return;
            std::make_shared<HttpSession>(*this, std::move(socket), [this](const Request& r) {
                return serveContent(r);
            })->start();
        });
    accept(*analyticsAcceptor, [this](tcp::socket socket) {
        if (!roomForConnection(socket)) return;
        std::make_shared<HttpSession>(*this, std::move(socket), [this](const Request& r) {
            return receiveAnalytics(r);
        })->start();
    });
    if (controlAcceptor)
        accept(*controlAcceptor, [this](tcp::socket socket) {
            boost::system::error_code ec;
            const auto remote = socket.remote_endpoint(ec);
            // The peer's address is checked as well as the one bound; a socket refused for it is
            // closed by its destructor when the handler returns.
            if (ec || !isLoopback(remote.address()) || !roomForConnection(socket)) return;
            std::make_shared<HttpSession>(*this, std::move(socket), [this](const Request& r) {
                return serveControl(r);
            })->start();
        });
    bound = true;
    platform::host::log::info(
        kTag, "listening on " + settings.bindAddress + ": backend " + std::to_string(boundPorts.backend) +
                  ", content " + std::to_string(boundPorts.content) + ", analytics " +
                  std::to_string(boundPorts.analytics) +
                  (settings.control ? ", control " + std::to_string(boundPorts.control) : ""));
}

void LocalBackend::Impl::accept(tcp::acceptor& acceptor, const std::function<void(tcp::socket)>& onSocket,
                                std::chrono::milliseconds backoff) {
    // Refers to the acceptor, which lives in Impl, but copies onSocket, since the function
    // bindAll() passes is a temporary that is gone before the first connection comes.
    auto onAccepted = [this, &acceptor, onSocket, backoff](const boost::system::error_code& ec,
                                                           tcp::socket socket) {
        // In the logic's turn (the acceptor's executor); the socket has a strand of its own.
        if (ec == asio::error::operation_aborted) return;
        // Success starts the next accept without a backoff, so the next failure waits the shortest
        // time again.
        if (!ec) {
            onSocket(std::move(socket));
            return accept(acceptor, onSocket);
        }
        // Out of descriptors (or another failure that the next try would meet at once): wait
        // before trying again, longer each time, rather than spin.
        if (acceptFailures++ == 0 || backoff == kAcceptBackoffLongest)
            platform::host::log::warn(kTag, "cannot accept a connection: " + ec.message());
        // From a backoff of 0 the waits are 10, 20, 40, 80, 160, 320, 640 and then 1000 ms, where
        // they stay. A warning is logged for the very first failure and then only for those that
        // follow the longest wait, so a lasting shortage does not flood the log.
        const auto wait = std::min(kAcceptBackoffLongest, std::max(kAcceptBackoffFirst, backoff * 2));
        auto timer = std::make_shared<asio::steady_timer>(logicStrand, wait);
        timer->async_wait([this, timer, &acceptor, onSocket, wait](const boost::system::error_code& waited) {
            if (!waited) accept(acceptor, onSocket, wait);
        });
    };
    // Test control: the attempt fails at once, without a connection waiting (as accept does
    // while the process has no descriptor free).
    if (failAccepts > 0) {
        // An accept that is already waiting is not affected; the count applies from the next
        // attempt on.
        --failAccepts;
        onLogic([this, onAccepted] { onAccepted(asio::error::no_descriptors, tcp::socket(io)); });
        return;
    }
    // Gives the new socket its own strand, on which the session built from it does its I/O.
    acceptor.async_accept(asio::make_strand(io), onAccepted);
}

bool LocalBackend::Impl::roomForConnection(tcp::socket& socket) {
    // Checked and counted up in the same turn, so two sockets cannot both take the last place; a
    // socket too many is closed before any TLS work is done.
    if (openConnections < settings.maxConnections) return true;
    boost::system::error_code ignored;
    socket.close(ignored);
    return false;
}

void LocalBackend::Impl::stopIo() {
    io.stop();
}

std::size_t LocalBackend::Impl::ioThreadCount() const {
    if (settings.ioThreads > 0) return settings.ioThreads;
    // hardware_concurrency() may return 0 when the number is unknown; the clamp then gives 1, and
    // a large machine gets 4. The result is at least 1, which run() relies on when it subtracts
    // its own thread.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

// Pages of the browser build (served from another origin) may read the content and post analytics,
// as they may from the hosted services: the content is public and analytics batches are signed.
Response allowingPages(Response response) {
    response.set(http::field::access_control_allow_origin, "*");
    return response;
}

Response LocalBackend::Impl::serveContent(const Request& request) const {
    if (request.target().starts_with("/social/")) {
        // The page's preflight for its POSTs with the access token in a header.
        if (request.method() == http::verb::options) {
            // A preflight carries no access token, so it is answered before serveSocial() is
            // asked.
            Response response = allowingPages(makeResponse(request, http::status::no_content, ""));
            response.set(http::field::access_control_allow_methods, "GET, POST");
            response.set(http::field::access_control_allow_headers, "Authorization, Content-Type");
            response.set(http::field::access_control_max_age, "600");
            return response;
        }
        return allowingPages(serveSocial(request));
    }
    return allowingPages(serveContentFile(request));
}

// The local social network, under "/social/" on the content port (see SocialNetwork.h).
Response LocalBackend::Impl::serveSocial(const Request& request) const {
    std::string route(request.target().substr(std::string_view("/social/").size()));
    // Query and fragment are cut off, so "/social/me?x=1" gives the route "me".
    route = route.substr(0, route.find_first_of("?#"));
    std::string bearer;
    if (const auto header = request.find(http::field::authorization); header != request.end()) {
        const std::string value(header->value());
        if (value.starts_with("Bearer ")) bearer = value.substr(7);
    }
    const auto reply = social->handle(std::string(request.method_string()), route, bearer, request.body());
    if (!reply.file.empty()) {
        // A file named by the social network is served as if it had been asked for directly,
        // through the same path checks; the copy keeps the request's method and version.
        Request file = request;
        file.target("/" + reply.file);
        return serveContentFile(file);
    }
    return makeResponse(request, http::status(reply.status),
                        reply.raw.empty() ? reply.body.dump() : reply.raw);
}

Response LocalBackend::Impl::serveContentFile(const Request& request) const {
    if (request.method() != http::verb::get && request.method() != http::verb::head)
        return makeResponse(request, http::status::method_not_allowed, R"({"error":"method"})");
    std::string target(request.target());
    // Cut before decoding, so that an encoded "%3F" stays part of the file name instead of
    // starting a query.
    target = target.substr(0, target.find_first_of("?#"));
    const auto decoded = percentDecode(target);
    auto refused = [&] { return makeResponse(request, http::status::forbidden, R"({"error":"forbidden"})"); };
    if (!decoded || decoded->empty() || (*decoded)[0] != '/' || decoded->find('\\') != std::string::npos)
        return refused();
    fs::path relative;
    std::stringstream parts(decoded->substr(1));
    std::string part;
    while (std::getline(parts, part, '/')) {
        // The parts are those of the decoded text, so "%2e%2e" is seen as ".." here. Empty parts
        // and "." are skipped: "/a//./b.png" becomes a/b.png.
        if (part == "..") return refused();
        if (part.empty() || part == ".") continue;
        relative /= part;
    }
    std::error_code ec;
    // canonical() resolves links in the root itself, so that the comparison below sets two
    // resolved paths side by side. It fails if the folder is missing, which gives a 404.
    const fs::path root = fs::canonical(settings.contentDir, ec);
    if (ec) return makeResponse(request, http::status::not_found, R"({"error":"no content"})");
    // weakly_canonical() accepts a path whose end does not exist, so a missing file gets as far as
    // the 404 below.
    const fs::path file = fs::weakly_canonical(root / relative, ec);
    // Symbolic links may not lead out of the folder either.
    const auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    // Inside means that all of root's components were matched. Comparing components and not
    // characters keeps a sibling out: with the root /srv/content, the file /srv/content-old/a.png
    // differs at "content-old" and is refused.
    if (ec || rootEnd != root.end()) return refused();
    if (!fs::is_regular_file(file, ec))
        return makeResponse(request, http::status::not_found, R"({"error":"not found"})");
    Response response = makeResponse(request, http::status::ok, readFile(file), contentType(file));
    if (request.method() == http::verb::head) {
        // The body was read to learn its length: HEAD reports the Content-Length that GET would,
        // with no body.
        const auto size = response.body().size();
        response.body().clear();
        response.content_length(size);
    }
    return response;
}

Response LocalBackend::Impl::receiveAnalytics(const Request& request) {
    // A page's preflight for its signed POST.
    if (request.method() == http::verb::options) {
        // The browser sends the preflight without the signature, so it must be answered before
        // receiveAnalyticsBatch() looks for one.
        Response response = allowingPages(makeResponse(request, http::status::no_content, ""));
        response.set(http::field::access_control_allow_methods, "POST");
        response.set(http::field::access_control_allow_headers, "Authorization, Content-Type");
        response.set(http::field::access_control_max_age, "600");
        return response;
    }
    return allowingPages(receiveAnalyticsBatch(request));
}

Response LocalBackend::Impl::receiveAnalyticsBatch(const Request& request) {
    if (request.method() != http::verb::post)
        return makeResponse(request, http::status::method_not_allowed, R"({"error":"method"})");
    if (!settings.analyticsSecret.empty()) {
        // The signature covers the bytes as received, so it is checked before parsing; a batch
        // dumped again could differ in spacing and fail.
        const std::string expected =
            platform::host::hmacSha256Base64(hmac, settings.analyticsSecret, request.body());
        const auto header = request.find(http::field::authorization);
        if (header == request.end() ||
            !platform::backends::native::constantTimeEquals(std::string(header->value()), expected))
            return makeResponse(request, http::status::unauthorized, R"({"error":"signature"})");
    }
    const ParseResult parsed = parseUntrusted(request.body(), kBatch);
    // A refused body becomes null, for which tokenField() gives nullopt, so it ends in the 400
    // below.
    const Object batch = parsed.value.value_or(Object());
    const auto gameKey = tokenField(batch, "gameKey");
    if (!gameKey || !batch.contains("events") || !batch["events"].is_array())
        return makeResponse(request, http::status::bad_request, R"({"error":"malformed batch"})");
    const std::size_t events = batch["events"].size();
    if (events == 0) return makeResponse(request, http::status::bad_request, R"({"error":"empty batch"})");
    if (events > kMaxBatchEvents)
        return makeResponse(request, http::status::payload_too_large, R"({"error":"batch too large"})");
    const std::int64_t now = systemNowMs() + clockOffset.load();
    if (!withinAnalyticsQuota(*gameKey, events, now))
        return makeResponse(request, http::status::too_many_requests, R"({"error":"quota"})");
    // The quota was charged last, so a batch refused for its form or size uses none of it. The
    // body is stored as received, not as parsed.
    store->addAnalyticsBatch(request.body(), now);
    return makeResponse(request, http::status::ok, Object{{"status", "ok"}, {"received", events}}.dump());
}

// One game key stores at most its quota of events in a calendar minute of the server's clock.
bool LocalBackend::Impl::withinAnalyticsQuota(const std::string& gameKey, std::size_t events,
                                              std::int64_t nowMs) {
    const std::int64_t minute = nowMs / 60000;
    // A new key starts at {0, 0} and so looks like one from an old minute, which is reset at once.
    // Minutes are those of the clock, not a sliding window: 59999 ms is in minute 0 and 60000 ms
    // in minute 1.
    auto& [usedMinute, used] = analyticsUse[gameKey];
    if (usedMinute != minute) {
        usedMinute = minute;
        used = 0;
    }
    // A batch is taken whole or not at all, and a refused one is not counted: with 90 of 100 used,
    // 20 events are refused but 10 still fit.
    if (used + events > settings.analyticsEventsPerKeyPerMinute) return false;
    used += events;
    return true;
}

Response LocalBackend::Impl::serveControl(const Request& request) {
    if (request.method() != http::verb::post || request.target() != "/control")
        return makeResponse(request, http::status::not_found, R"({"error":"POST /control"})");
    const ParseResult parsed = parseUntrusted(request.body(), kControlCommand);
    if (!parsed.value || !parsed.value->is_object())
        return makeResponse(request, http::status::bad_request, R"({"error":"malformed command"})");
    const Object& command = *parsed.value;
    const Object result = controlOnLogic(command);
    return makeResponse(request, result.contains("error") ? http::status::bad_request : http::status::ok,
                        result.dump());
}

void LocalBackend::Impl::logRequest(const ServerLogic::Session& session, const Object& request) {
    if (!settings.control) return; // the log exists for tests only
    // The index counts from the server's first logged request, not from the front of the deque.
    // When entry 50001 comes the first is dropped and requestLogFirst becomes 1, so the next entry
    // gets 1 + 50000 = 50001.
    requestLog.push_back(Object{{"index", requestLogFirst + requestLog.size()},
                                {"sessionId", session.sessionId},
                                {"playerId", session.playerId ? Object(*session.playerId) : Object()},
                                {"request", request}});
    if (requestLog.size() > kRequestLogLimit) {
        requestLog.pop_front();
        ++requestLogFirst;
    }
}

// The reply to the request logged last (requests are handled one at a time, in the logic's turn).
void LocalBackend::Impl::logReply(const Object& reply) {
    if (!settings.control || requestLog.empty()) return;
    requestLog.back()["reply"] = reply;
}

void LocalBackend::Impl::push(const std::string& playerId, const Object& message) {
    const std::string text = message.dump();
    for (auto it = sessions.begin(); it != sessions.end();) {
        auto session = it->lock();
        if (!session) {
            it = sessions.erase(it);
            continue;
        }
        if (playerId.empty() || session->logicSession().playerId == playerId) session->sendText(text);
        ++it;
    }
}

std::chrono::milliseconds LocalBackend::Impl::replyDelayFor(const Object& request) const {
    if (replyDelay.count() <= 0) return std::chrono::milliseconds(0);
    if (replyDelayMatch.empty() || stringField(request, "@class") == replyDelayMatch ||
        stringField(request, "eventKey") == replyDelayMatch)
        return replyDelay;
    return std::chrono::milliseconds(0);
}

Object LocalBackend::Impl::control(const Object& command) {
    if (!settings.control) throw std::logic_error("the control interface is off in these settings");
    // Runs the command in place when no thread is serving, since nothing would take it from the
    // queue, and when the caller is already in the logic's turn, since waiting there for itself
    // would never end.
    if (!bound || !serving || logicStrand.running_in_this_thread()) return controlOnLogic(command);
    std::promise<Object> promise;
    auto future = promise.get_future();
    // References are enough for the captures because the caller waits for the result. A command
    // that throws still answers, as controlOnLogic() turns the exception into an "error" member.
    onLogic([&] { promise.set_value(controlOnLogic(command)); });
    return future.get();
}

Object LocalBackend::Impl::controlOnLogic(const Object& command) {
    const std::string name = stringField(command, "command").value_or("");
    // Numbers are range-checked before they are converted; a missing or unusable one is 1.
    constexpr std::int64_t kLongest = 24LL * 3600 * 1000 * 366 * 100; // a century of milliseconds
    auto count = [&](const char* key) { return int(integerField(command, key, 0, 1'000'000).value_or(1)); };
    // Here a missing or unusable value counts as 0, not 1. A negative `low` lets advanceClock go
    // back.
    auto milliseconds = [&](const char* key, std::int64_t low) {
        return integerField(command, key, low, kLongest).value_or(0);
    };
    try {
        if (name == "refuseConnections") {
            refuseConnections = count("count");
        } else if (name == "failAccepts") {
            failAccepts = std::uint64_t(integerField(command, "count", 0, 1'000'000).value_or(1));
            return Object{{"failAccepts", failAccepts}};
        } else if (name == "garbleHandshakes") {
            garbleHandshakes = count("count");
        } else if (name == "rejectHandshakes") {
            rejectHandshakes = count("count");
        } else if (name == "redirect") {
            redirectUrl = stringField(command, "url").value_or("");
            redirects = count("count");
        } else if (name == "dropConnections") {
            int dropped = 0;
            for (auto& weak : sessions)
                if (auto session = weak.lock()) {
                    session->drop();
                    ++dropped;
                }
            sessions.clear();
            return Object{{"dropped", dropped}};
        } else if (name == "push") {
            const auto message = command.find("message");
            if (message == command.end() || !message->is_object())
                return Object{{"error", "push needs a message object"}};
            push(stringField(command, "playerId").value_or(""), *message);
        } else if (name == "sendRaw") {
            const auto text = stringField(command, "text");
            if (!text) return Object{{"error", "sendRaw needs a text"}};
            const std::string playerId = stringField(command, "playerId").value_or("");
            for (auto& weak : sessions)
                if (auto session = weak.lock())
                    if (playerId.empty() || session->logicSession().playerId == playerId)
                        session->sendText(*text);
        } else if (name == "delayReplies") {
            replyDelay = std::chrono::milliseconds(milliseconds("ms", 0));
            replyDelayMatch = stringField(command, "match").value_or("");
        } else if (name == "requestLog") {
            const auto since = std::uint64_t(
                integerField(command, "since", 0, std::numeric_limits<std::int64_t>::max()).value_or(0));
            Object entries = Object::array();
            for (const auto& entry : requestLog)
                if (entry["index"].get<std::uint64_t>() >= since) entries.push_back(entry);
            // `next` is the index the coming request will get; passed as `since` it yields just
            // what is new. With no `since` all entries held are returned.
            return Object{{"entries", entries}, {"next", requestLogFirst + requestLog.size()}};
        } else if (name == "clearRequestLog") {
            // Moves the base on by the number removed, so that no index is given twice: after
            // clearing entries 0 to 2, the next one is 3.
            requestLogFirst += requestLog.size();
            requestLog.clear();
        } else if (name == "advanceClock") {
            // Adds to the offset, so two steps of 1000 ms make 2000. The connections' deadlines
            // run on steady timers and do not move with it.
            clockOffset += milliseconds("ms", -kLongest);
        } else if (name == "setPromotions") {
            logic->setPromotions(command.value("promotions", Object::array()));
        } else if (name == "setAccount") {
            if (!logic->setAccount(stringField(command, "playerId").value_or(""),
                                   command.value("fields", Object::object())))
                return Object{{"error", "unknown player"}};
        } else if (name == "social") {
            return social->control(command);
        } else if (name == "account") {
            Object account = logic->accountDetails(stringField(command, "playerId").value_or(""));
            if (account.is_null()) return Object{{"error", "unknown player"}};
            return account;
        } else if (name == "analyticsBatches") {
            Object list = Object::array();
            for (const auto& body : store->analyticsBatches())
                list.push_back(Object::parse(body, nullptr, false));
            return Object{{"batches", list}};
        } else if (name == "connections") {
            return Object{{"open", openConnections.load()},
                          {"acceptFailures", acceptFailures},
                          {"failAccepts", failAccepts}};
        } else if (name == "sessions") {
            Object list = Object::array();
            for (auto& weak : sessions)
                if (auto session = weak.lock())
                    list.push_back(Object{{"sessionId", session->logicSession().sessionId},
                                          {"playerId", session->logicSession().playerId
                                                           ? Object(*session->logicSession().playerId)
                                                           : Object()}});
            return Object{{"sessions", list}};
        } else {
            return Object{{"error", "unknown command '" + name + "'"}};
        }
    } catch (const std::exception& e) {
        return Object{{"error", std::string("command failed: ") + e.what()}};
    }
    return Object{{"ok", true}};
}

// --- Public face ------------------------------------------------------------------------------

LocalBackend::LocalBackend(LocalBackendSettings settings)
    : impl_(std::make_unique<Impl>(std::move(settings))) {}

LocalBackend::~LocalBackend() {
    // Joins start()'s threads before the members they use are destroyed.
    stop();
}

namespace {

// Threads that run `io` until it is stopped.
std::vector<std::thread> ioThreads(asio::io_context& io, std::size_t count) {
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        threads.emplace_back([&io] {
            // Keeps run() from returning while nothing is pending, so the thread lives until
            // io.stop().
            auto guard = asio::make_work_guard(io);
            io.run();
        });
    return threads;
}

} // namespace

void LocalBackend::start() {
    std::lock_guard lock(impl_->lifecycle);
    // A second start() does nothing while the threads are there; after stop() it serves again on
    // the same ports, since bindAll() has kept its listeners.
    if (!impl_->threads.empty()) return;
    impl_->bindAll();
    // After a stop() the context stays stopped and run() would return at once; restart() clears
    // that. It must not be called while a thread runs io, hence its place before the threads are
    // made.
    impl_->io.restart();
    // Set before the threads exist, so that a control() from now on is posted to the logic's turn
    // instead of running beside it.
    impl_->serving = true;
    impl_->threads = ioThreads(impl_->io, impl_->ioThreadCount());
}

void LocalBackend::run() {
    impl_->bindAll();
    asio::signal_set signals(impl_->io, SIGINT, SIGTERM);
    signals.async_wait([this](const boost::system::error_code& ec, int) {
        if (!ec) {
            platform::host::log::info(kTag, "stopping");
            impl_->stopIo();
        }
    });
    impl_->serving = true;
    // The calling thread is one of the pool.
    auto others = ioThreads(impl_->io, impl_->ioThreadCount() - 1);
    // Returns when stopIo() is called; the other threads then return as well and are joined before
    // `serving` is cleared, so control() does not run a command in place while handlers may still
    // be at work.
    impl_->io.run();
    for (auto& thread : others)
        thread.join();
    impl_->serving = false;
}

void LocalBackend::stop() {
    std::lock_guard lock(impl_->lifecycle);
    // Called even when start() made no threads, as it is also how run() is ended from outside.
    // stop() must not be called from one of start()'s threads, which would then have to join
    // itself.
    impl_->stopIo();
    if (impl_->threads.empty()) return; // not started, or run() (which joins its own threads)
    for (auto& thread : impl_->threads)
        thread.join();
    impl_->threads.clear();
    impl_->serving = false;
}

LocalBackend::Ports LocalBackend::ports() const {
    return impl_->boundPorts;
}

Object LocalBackend::control(const Object& command) {
    return impl_->control(command);
}

// --- Settings ---------------------------------------------------------------------------------

LocalBackendSettings loadSettings(const std::string& path) {
    // The last argument turns parse exceptions off: broken JSON gives a discarded value, which the
    // next test reports with the file's name.
    const Object json = Object::parse(readFile(path), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw std::runtime_error("settings file " + path + " is not a JSON object");
    const fs::path base = fs::absolute(path).parent_path();
    auto text = [&](const char* key, bool required) -> std::string {
        auto value = stringField(json, key);
        if (!value && required) throw std::runtime_error(std::string("settings: missing text '") + key + "'");
        return value.value_or("");
    };
    auto pathOf = [&](const char* key, bool required) -> std::string {
        std::string value = text(key, required);
        if (value.empty() || value == ":memory:") return value;
        // A relative path is taken from the folder of the settings file, not from the working
        // directory: "../content" in /srv/game/settings.json means /srv/content. ":memory:" is no
        // path, so it was returned unchanged above.
        return fs::path(value).is_absolute() ? value : (base / value).lexically_normal().string();
    };
    auto port = [&](const char* key) -> std::uint16_t {
        // A missing or non-numeric port counts as 0, which lets the system choose; 80.5 and 65536
        // are refused below, before the conversion could alter them.
        const double value = numberField(json, key).value_or(0);
        if (value < 0 || value > 65535 || std::floor(value) != value)
            throw std::runtime_error(std::string("settings: bad port '") + key + "'");
        return std::uint16_t(value);
    };
    LocalBackendSettings s;
    s.bindAddress = stringField(json, "bindAddress").value_or("127.0.0.1");
    s.backendPort = port("backendPort");
    s.contentPort = port("contentPort");
    s.analyticsPort = port("analyticsPort");
    s.controlPort = port("controlPort");
    s.certificateFile = pathOf("certificateFile", true);
    s.privateKeyFile = pathOf("privateKeyFile", true);
    s.contentDir = pathOf("contentDir", false);
    s.apiKey = text("apiKey", true);
    s.secret = text("secret", true);
    s.analyticsSecret = text("analyticsSecret", false);
    s.database = pathOf("database", false);
    if (s.database.empty()) s.database = ":memory:";
    // value() uses the default only for a missing key; a text here, for example, makes nlohmann
    // throw a type error.
    s.control = json.value("control", false);
    s.randomSeed = json.value("randomSeed", 0u);
    const std::string seedFile = pathOf("seedFile", true);
    s.seed = Object::parse(readFile(seedFile), nullptr, false);
    if (s.seed.is_discarded() || !s.seed.is_object())
        throw std::runtime_error("seed file " + seedFile + " is not a JSON object");
    return s;
}

} // namespace localbackend
