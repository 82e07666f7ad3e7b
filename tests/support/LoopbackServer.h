/*
 * Generates a throwaway certificate in memory and runs a socket loop on a worker thread, so that
 * loader code can be tested against a real connection. The constructor sets up TLS, binds and
 * listens before it starts the thread, which means the port and URL are ready when it returns.
 * From then on the worker waits for a connection, accepts it, parses the request, calls the
 * handler and writes the reply. Handlers therefore run on the worker thread and must guard
 * whatever they share with the test. The two sides share an atomic stop flag and an atomic request
 * counter; the other fields are set before the thread starts.
 */
#pragma once
// A tiny HTTP(S) server on 127.0.0.1 for loader tests: one thread, one connection at a time,
// answers each request with what the handler returns and closes the connection. With a
// certificate it speaks TLS (OpenSSL). Stops by itself when destroyed.

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace test_support {

struct TestCertificate {
    std::string certPem;
    std::string keyPem;
};

/// A throwaway self-signed certificate (EC P-256, valid for an hour) naming `ip` as its address.
inline TestCertificate makeSelfSignedCertificate(const std::string& ip = "127.0.0.1") {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The version field counts from zero, so 2 means X.509 v3, the version that may carry the
    // extensions added below.
    X509_set_version(cert, 2);
    // The mask keeps 31 bits, so the random serial is never negative.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), long(std::random_device{}() & 0x7fffffff));
    // Starting a minute in the past keeps the certificate valid for a reader whose clock runs
    // slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("loopback test"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // Clients that connect to a literal IP address match it against an IP entry in the alternative
    // names, so a DNS entry would not do.
    const std::string san = "IP:" + ip;
    // The CA constraint and the keyCertSign usage let a client load this same certificate as its
    // trusted root.
    for (auto [nid, value] :
         {std::pair{NID_subject_alt_name, san.c_str()}, std::pair{NID_basic_constraints, "critical,CA:TRUE"},
          std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers the names, dates and extensions; changing
    // one of them afterwards would invalidate it.
    X509_sign(cert, key, EVP_sha256());
    auto toPem = [](auto write) {
        BIO* bio = BIO_new(BIO_s_mem());
        write(bio);
        char* data = nullptr;
        // The pointer leads into the BIO's own buffer, so the bytes are copied into a string
        // before the BIO is freed.
        const long n = BIO_get_mem_data(bio, &data);
        std::string out(data, std::size_t(n));
        BIO_free(bio);
        return out;
    };
    TestCertificate out;
    out.certPem = toPem([&](BIO* b) { PEM_write_bio_X509(b, cert); });
    out.keyPem =
        toPem([&](BIO* b) { PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr); });
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

class LoopbackServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string headers; ///< raw header block
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        std::vector<std::string> headers; ///< extra "Name: value" lines
        /// A slow line: the body goes out in parts of this many bytes (0: at once), and
        /// `beforePart(sentBytes)` runs before each part but the first; it may wait as long as the
        /// line should stall. A part that cannot be sent (the client gave up) ends the reply.
        std::size_t partBytes = 0;
        std::function<void(std::size_t sentBytes)> beforePart = {};
    };
    using Handler = std::function<Reply(const Request&)>;

    /// Plain HTTP when `certificate` is null.
    explicit LoopbackServer(Handler handler, const TestCertificate* certificate = nullptr)
        : handler_(std::move(handler)) {
        // The context takes its own references to the certificate and key, so the local ones are
        // freed here and the caller's `TestCertificate` need not outlive the constructor.
        if (certificate) {
            tls_ = SSL_CTX_new(TLS_server_method());
            BIO* cb = BIO_new_mem_buf(certificate->certPem.data(), int(certificate->certPem.size()));
            X509* cert = PEM_read_bio_X509(cb, nullptr, nullptr, nullptr);
            BIO* kb = BIO_new_mem_buf(certificate->keyPem.data(), int(certificate->keyPem.size()));
            EVP_PKEY* key = PEM_read_bio_PrivateKey(kb, nullptr, nullptr, nullptr);
            SSL_CTX_use_certificate(tls_, cert);
            SSL_CTX_use_PrivateKey(tls_, key);
            X509_free(cert);
            EVP_PKEY_free(key);
            BIO_free(cb);
            BIO_free(kb);
        }
        // A client that hangs up while a reply or a TLS close goes out makes the write fail with
        // EPIPE rather than end the whole test program (SSL_write has no MSG_NOSIGNAL).
        ::signal(SIGPIPE, SIG_IGN);
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which is read back below with getsockname, so
        // test programs running side by side do not collide.
        addr.sin_port = 0;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 8) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    // The flag is set before the join, and the listener and TLS context are released after it,
    // because the worker uses both until it ends. An idle worker notices the flag within about 50
    // ms; a handler or `beforePart` that is still waiting holds the destructor up.
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
        if (tls_) SSL_CTX_free(tls_);
    }
    // The worker thread captures `this`, so the object must stay at one address.
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string url(const std::string& path) const {
        return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    /// Requests answered (TLS handshakes that failed are not requests).
    [[nodiscard]] int requestCount() const { return requests_; }

private:
    void run() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            // Five seconds bounds each blocking read or write, including those of the TLS
            // handshake, so a silent client cannot hold the single thread for good.
            timeval tv{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
            serve(fd);
            ::close(fd);
        }
    }

    void serve(int fd) {
        SSL* ssl = nullptr;
        if (tls_) {
            ssl = SSL_new(tls_);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) != 1) {
                // Clearing the thread's OpenSSL error queue keeps this failure from being mistaken
                // for one on a later connection.
                ERR_clear_error();
                SSL_free(ssl);
                return;
            }
        }
        auto readSome = [&](char* buf, int n) -> int {
            return ssl ? SSL_read(ssl, buf, n) : int(::recv(fd, buf, std::size_t(n), 0));
        };
        auto writeAll = [&](std::string_view data) {
            std::size_t done = 0;
            while (done < data.size()) {
                const int n = ssl ? SSL_write(ssl, data.data() + done, int(data.size() - done))
                                  : int(::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL));
                if (n <= 0) return false;
                done += std::size_t(n);
            }
            return true;
        };
        std::string in;
        char buf[4096];
        std::size_t headerEnd = std::string::npos;
        // The whole buffer is searched after each read, since the blank line may be split between
        // two reads. If the client closes or times out first, no reply is sent.
        while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
            const int n = readSome(buf, sizeof buf);
            if (n <= 0) break;
            in.append(buf, std::size_t(n));
        }
        if (headerEnd != std::string::npos) {
            Request req;
            const auto lineEnd = in.find("\r\n");
            const std::string line = in.substr(0, lineEnd);
            // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the method is the first 3
            // characters and the path is the 2 characters from 4, "/a".
            const auto sp1 = line.find(' '), sp2 = line.find(' ', sp1 + 1);
            req.method = line.substr(0, sp1);
            req.path = line.substr(sp1 + 1, sp2 - sp1 - 1);
            req.headers = in.substr(lineEnd + 2, headerEnd - lineEnd - 2);
            std::size_t length = 0;
            for (const char* key : {"Content-Length: ", "content-length: "}) {
                const auto at = req.headers.find(key);
                if (at != std::string::npos) length = std::stoul(req.headers.substr(at + std::strlen(key)));
            }
            // Part of the body may have arrived together with the headers; the loop below reads
            // what is still due by Content-Length.
            req.body = in.substr(headerEnd + 4);
            while (req.body.size() < length) {
                const int n = readSome(buf, sizeof buf);
                if (n <= 0) break;
                req.body.append(buf, std::size_t(n));
            }
            const Reply reply = handler_(req);
            // Counted before the first byte goes out, so a test that has received the reply
            // already sees it in `requestCount`.
            ++requests_;
            std::string out =
                "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: " + reply.contentType +
                "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
            for (const auto& h : reply.headers)
                out += h + "\r\n";
            out += "\r\n";
            const std::string_view body = reply.body;
            // An empty body makes the step 0, which is harmless because the loop below then never
            // runs.
            const std::size_t part = reply.partBytes > 0 ? reply.partBytes : body.size();
            bool sent = writeAll(out);
            // A 10-byte body in parts of 4 goes out as 4, 4 and 2 bytes, with `beforePart(4)` and
            // `beforePart(8)` in between. Content-Length has already announced all 10, so a client
            // can tell when stopping cut the reply short.
            for (std::size_t at = 0; sent && at < body.size() && !stop_; at += part) {
                if (at > 0 && reply.beforePart) reply.beforePart(at);
                sent = writeAll(body.substr(at, part));
            }
        }
        if (ssl) {
            // Sends the TLS close notice while the socket is still open; `run` closes the
            // descriptor after `serve` returns.
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
    }

    Handler handler_;
    SSL_CTX* tls_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

} // namespace test_support
