/*
 * Checks the curl-based loader against files in a temporary folder and against small HTTP and
 * HTTPS servers on the loopback. A load is started with load(), finishes on a worker, and hands
 * over its result when the test calls pump(). Most cases therefore go through loadOne, which
 * starts, waits and pumps in that order; tests about delivery, dropping and streaming do these
 * steps themselves. Failures come back as an error kind in the response, and the cases pin down
 * which kind belongs to which failure.
 */
#include "platform/backends/native/CurlUrlLoader.h"
#include "platform/host/Files.h"
#include "platform/host/Log.h"

#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <span>
#include <thread>

using namespace platform;
using host::LoadError;
using host::UrlResponse;
using platform::backends::native::CurlUrlLoader;
using platform::backends::native::CurlUrlLoaderOptions;
using platform::events::Owner;
using test_support::LoopbackServer;
using test_support::TempFolder;

namespace {

// The longest wait for a worker, not a fixed pause. It is far above the 500 and 800 ms limits set
// in these tests, so a load's own limit ends it first.
constexpr std::chrono::seconds kWait{20};

// Loads one address and returns what its completion received.
UrlResponse loadOne(CurlUrlLoader& loader, host::UrlRequest request) {
    // The optional tells a completion that never ran from one that received an empty response. The
    // completion writes to this local, so it has to run in the pump below, before the function
    // returns.
    std::optional<UrlResponse> got;
    loader.load(std::move(request), Owner::none(), [&](UrlResponse r) { got = std::move(r); });
    EXPECT_TRUE(loader.waitUntilReady(kWait));
    loader.pump();
    EXPECT_TRUE(got.has_value());
    // If the completion did not run, the expectation above has already failed, and an empty
    // response lets the caller's comparisons go on.
    return got.value_or(UrlResponse{});
}

LoopbackServer::Reply reply(int status, std::string body, std::string type = "text/plain",
                            std::vector<std::string> headers = {}) {
    return {status, std::move(body), std::move(type), std::move(headers)};
}

// Shared by the plain and the TLS servers. One redirect leads to a file address, which the loader
// must refuse; the other has a relative Location, which it must resolve against the address it
// asked for. Other paths give a 404 with a body.
LoopbackServer::Reply route(const LoopbackServer::Request& req) {
    if (req.path == "/hello") return reply(200, "hello over the loopback");
    if (req.path == "/echo") return reply(200, req.method + ":" + req.body, "application/json");
    if (req.path == "/to-file") return reply(302, "", "text/plain", {"Location: file:///etc/hostname"});
    if (req.path == "/to-hello") return reply(301, "", "text/plain", {"Location: /hello"});
    return reply(404, "no such page");
}

// The layout matters: "app" is the base folder, "content" lies beside it and is reached through
// "..", and secret.txt lies just outside the storage root. As that file exists, a refusal to read
// it cannot be mistaken for a missing file.
struct CurlUrlLoaderTest : ::testing::Test {
    TempFolder dir;
    CurlUrlLoaderOptions options() {
        CurlUrlLoaderOptions o;
        o.baseFolder = dir / "app";
        o.appStorageRoot = dir / "storage";
        return o;
    }
    void SetUp() override {
        host::files::writeAtomically(dir / "app/../content/doc.json", std::string_view("{\"a\":1}"));
        host::files::writeAtomically(dir / "app/bin.dat", std::string_view("\x01\x02\x03", 3));
        host::files::writeAtomically(dir / "storage/data/level.qmm", std::string_view("stored"));
        host::files::writeAtomically(dir / "secret.txt", std::string_view("outside"));
    }
};

} // namespace

TEST_F(CurlUrlLoaderTest, LocalAddressesOfEveryForm) {
    CurlUrlLoader loader(options());
    struct Case {
        std::string url;
        LoadError error;
        std::string body;
    };
    // Leaving the storage root, through ".." or with an absolute path, is a Security error. A
    // missing file, a folder, an unsupported scheme and an empty address are Io errors. An
    // absolute path or a file address given directly is allowed, even outside the base folder.
    const std::vector<Case> cases = {
        {"../content/doc.json", LoadError::None, "{\"a\":1}"},
        {"../content/doc.json?nf=1700000000000", LoadError::None, "{\"a\":1}"}, // cache-buster ignored
        {"bin.dat", LoadError::None, std::string("\x01\x02\x03", 3)},
        {"file://" + (dir / "app/bin.dat").string(), LoadError::None, std::string("\x01\x02\x03", 3)},
        {(dir / "content/doc.json").string(), LoadError::None, "{\"a\":1}"},
        {"app-storage:data/level.qmm", LoadError::None, "stored"},
        {"app-storage:../secret.txt", LoadError::Security, ""},
        {"app-storage:/etc/hostname", LoadError::Security, ""},
        {"missing.png", LoadError::Io, ""},
        {"../content", LoadError::Io, ""}, // a folder
        {"ftp://127.0.0.1/x", LoadError::Io, ""},
        {"javascript:alert(1)", LoadError::Io, ""},
        {"", LoadError::Io, ""},
    };
    host::log::Capture quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const UrlResponse r = loadOne(loader, c.url);
        EXPECT_EQ(r.error, c.error) << r.errorText;
        // The response carries the address as it was asked for, query included, and not the path
        // it was resolved to.
        EXPECT_EQ(r.url, c.url);
        if (c.error == LoadError::None) {
            // A local file that was read reports 200, so callers can treat it like a successful
            // HTTP reply.
            EXPECT_EQ(r.status, 200);
            EXPECT_EQ(r.text(), c.body);
        } else {
            EXPECT_FALSE(r.errorText.empty());
        }
    }
}

TEST_F(CurlUrlLoaderTest, CompletionsRunOnlyInsidePump) {
    CurlUrlLoader loader(options());
    int calls = 0;
    loader.load("bin.dat", Owner::none(), [&](const UrlResponse& r) {
        EXPECT_TRUE(r.ok());
        ++calls;
        // A load started from a completion completes in a later pump, not in this one.
        loader.load("bin.dat", Owner::none(), [&](const UrlResponse&) { ++calls; });
    });
    EXPECT_EQ(loader.pendingCount(), 1u);
    ASSERT_TRUE(loader.waitUntilReady(kWait));
    EXPECT_EQ(calls, 0); // finished on the worker, not delivered
    loader.pump();
    EXPECT_EQ(calls, 1);
    // The load started inside the completion is the pending one now and needs its own wait and
    // pump. The count goes from 1 to 2, and the third pump finds nothing left to deliver.
    ASSERT_TRUE(loader.waitUntilReady(kWait));
    loader.pump();
    EXPECT_EQ(calls, 2);
    loader.pump();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(loader.pendingCount(), 0u);
}

TEST_F(CurlUrlLoaderTest, DroppedWhenOwnerIsGoneOrCancelled) {
    CurlUrlLoader loader(options());
    int calls = 0;
    auto owner = std::make_shared<int>(1);
    auto keptOwner = std::make_shared<int>(2);
    loader.load("bin.dat", owner, [&](const UrlResponse&) { ++calls; });
    auto handle = loader.load("bin.dat", Owner::none(), [&](const UrlResponse&) { ++calls; });
    // This completion adds 100 and the other two add 1, so the final sum tells them apart: 100
    // means only this one ran, while 101 or 102 would mean a dropped one did too.
    loader.load("bin.dat", keptOwner, [&](const UrlResponse&) { calls += 100; });
    EXPECT_TRUE(handle.pending());
    // This releases the test's last reference to the owner. The pending count falls to 1 before
    // any pump, so the loader neither keeps the owner alive nor goes on counting its load.
    owner.reset();
    handle.cancel();
    EXPECT_FALSE(handle.pending());
    EXPECT_EQ(loader.pendingCount(), 1u);
    ASSERT_TRUE(loader.waitUntilReady(kWait));
    loader.pump();
    EXPECT_EQ(calls, 100);
}

TEST(LoaderHttp, StatusBodiesAndMethods) {
    LoopbackServer server(route);
    CurlUrlLoader loader;
    host::log::Capture quiet;

    UrlResponse ok = loadOne(loader, server.url("/hello"));
    EXPECT_EQ(ok.error, LoadError::None) << ok.errorText;
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.text(), "hello over the loopback");
    EXPECT_EQ(ok.contentType, "text/plain");

    // A 404 is an error of its own kind, but the status and the page the server sent are still
    // passed on.
    UrlResponse missing = loadOne(loader, server.url("/nothing"));
    EXPECT_EQ(missing.error, LoadError::Http);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.text(), "no such page");

    host::UrlRequest post(server.url("/echo"));
    post.method = "POST";
    post.body = "{\"x\":1}";
    post.headers = {{"Content-Type", "application/json"}};
    UrlResponse echoed = loadOne(loader, post);
    EXPECT_TRUE(echoed.ok());
    EXPECT_EQ(echoed.text(), "POST:{\"x\":1}");

    // The 301 is followed without the caller's help, and the response is that of the final page.
    UrlResponse redirected = loadOne(loader, server.url("/to-hello"));
    EXPECT_TRUE(redirected.ok());
    EXPECT_EQ(redirected.text(), "hello over the loopback");

    // A server may not send the loader to the local disk.
    UrlResponse toFile = loadOne(loader, server.url("/to-file"));
    EXPECT_EQ(toFile.error, LoadError::Security) << toFile.errorText;
    EXPECT_TRUE(toFile.body.empty());
}

// A load that takes its body in parts: the parts in order, all before the completion (whose body
// is then empty); a file as one part; an error reply's body whole with its completion.
TEST(LoaderHttp, AStreamingLoadHandsItsBodyOutInPartsBeforeItsCompletion) {
    // Running numbers ("0,1,2,...") make a lost, repeated or swapped part visible, which a single
    // repeated letter would not. The text ends just above 100000 bytes, so the server sends it in
    // about a hundred parts of 1000.
    std::string big;
    for (int i = 0; big.size() < 100000; ++i)
        big += std::to_string(i) + ",";
    LoopbackServer server([&](const LoopbackServer::Request& req) {
        if (req.path != "/big") return reply(404, "no such page");
        auto r = reply(200, big);
        r.partBytes = 1000;
        return r;
    });
    TempFolder dir;
    host::files::writeAtomically(dir / "music.mp3", std::string_view("stored bytes"));
    CurlUrlLoader loader;
    struct Case {
        std::string url;
        LoadError error;
        std::string parts;
        std::string body;
    };
    for (const auto& c :
         std::vector<Case>{{server.url("/big"), LoadError::None, big, ""},
                           {server.url("/missing"), LoadError::Http, "", "no such page"},
                           {(dir / "music.mp3").string(), LoadError::None, "stored bytes", ""}}) {
        SCOPED_TRACE(c.url);
        std::string parts;
        int count = 0;
        bool afterCompletion = false;
        std::optional<UrlResponse> got;
        host::UrlRequest request(c.url);
        request.onData = [&](std::span<const std::uint8_t> part) {
            // Once set, the flag stays set: a part that arrives when the response is already there
            // marks the whole load as wrong, whatever follows.
            afterCompletion = afterCompletion || got.has_value();
            parts.append(part.begin(), part.end());
            ++count;
        };
        loader.load(std::move(request), Owner::none(), [&](UrlResponse r) { got = std::move(r); });
        ASSERT_TRUE(loader.waitUntilReady(kWait));
        // One pump has to deliver both the waiting parts and the completion, as there is no second
        // one.
        loader.pump();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->error, c.error);
        EXPECT_EQ(got->text(), c.body);
        EXPECT_EQ(parts, c.parts);
        EXPECT_FALSE(afterCompletion);
        // The number of parts is not fixed, because the network may join or split what the server
        // wrote. More than one is enough to show that the body was not held back until the end.
        if (c.url.ends_with("/big")) {
            EXPECT_GT(count, 1);
        }
    }
}

// With a stall limit, a transfer may take longer than the whole-transfer limit while bytes keep
// coming, and ends (an Io error that says so) once none came for that long.
TEST(LoaderHttp, AStallLimitReplacesTheWholeTransferLimit) {
    // 4000 bytes in parts of 500 make eight parts. With 150 ms before each, the steady transfer
    // takes about 1200 ms: over the 500 ms limit for a whole transfer, but with gaps well under
    // the 800 ms stall limit.
    const std::string body(4000, 'm');
    LoopbackServer server([&](const LoopbackServer::Request& req) {
        auto r = reply(200, body);
        r.partBytes = 500;
        const bool stalls = req.path == "/stalls";
        // The flag is captured by value because this hook runs after the handler has returned and
        // its locals are gone.
        r.beforePart = [stalls](std::size_t) {
            std::this_thread::sleep_for(std::chrono::milliseconds(stalls ? 1500 : 150));
        };
        return r;
    });
    CurlUrlLoaderOptions options;
    options.timeout = std::chrono::milliseconds(500); // the eight parts take over a second
    CurlUrlLoader loader(options);
    auto load = [&](const std::string& path, std::chrono::milliseconds stall) {
        host::UrlRequest request(server.url(path));
        request.stallLimit = stall;
        return loadOne(loader, std::move(request));
    };
    const UrlResponse steady = load("/steady", std::chrono::milliseconds(800));
    EXPECT_EQ(steady.error, LoadError::None) << steady.errorText;
    EXPECT_EQ(steady.text(), body);
    // A stall limit of 0 means none, so the 500 ms limit applies again and cuts off the same
    // transfer that succeeded above.
    const UrlResponse cut = load("/steady", std::chrono::milliseconds(0)); // the usual limit
    EXPECT_EQ(cut.error, LoadError::Io);
    // A pause of 1500 ms exceeds the 800 ms allowed without data, and the error text names the
    // limit that was hit.
    const UrlResponse stalled = load("/stalls", std::chrono::milliseconds(800));
    EXPECT_EQ(stalled.error, LoadError::Io);
    EXPECT_EQ(stalled.errorText, "stalled: no data for 800 ms");
}

TEST(LoaderHttp, RefusedConnectionIsAnIoError) {
    int port = 0;
    {
        LoopbackServer closed(route);
        // The port is read while the server still holds it; the server's end then leaves an
        // address that refuses connections.
        port = closed.port();
    } // nothing listens there any more
    CurlUrlLoader loader;
    host::log::Capture quiet;
    UrlResponse r = loadOne(loader, "http://127.0.0.1:" + std::to_string(port) + "/hello");
    EXPECT_EQ(r.error, LoadError::Io);
    // No HTTP reply was ever received, so the status stays 0.
    EXPECT_EQ(r.status, 0);
}

// HTTPS: trusted through the CA file only; an unknown certificate, a wrong address in the
// certificate or no CA file at all are Security errors and never reach the server's handler.
TEST(LoaderHttps, CertificateIsVerified) {
    TempFolder dir;
    const auto good = test_support::makeSelfSignedCertificate("127.0.0.1");
    // Made for the same address as the first certificate, so in the "another CA" case the name
    // matches and only the missing trust can cause the refusal.
    const auto other = test_support::makeSelfSignedCertificate("127.0.0.1");
    const auto wrongHost = test_support::makeSelfSignedCertificate("127.0.0.2");
    host::files::writeAtomically(dir / "good.pem", std::string_view(good.certPem));
    host::files::writeAtomically(dir / "other.pem", std::string_view(other.certPem));
    host::files::writeAtomically(dir / "wrong-host.pem", std::string_view(wrongHost.certPem));

    LoopbackServer server(route, &good);
    // This server's own certificate is given as the CA file in its case, so trust is established
    // and only the address in the certificate is wrong.
    LoopbackServer misnamed(route, &wrongHost);
    struct Case {
        std::string what;
        std::string caFile;
        std::string url;
        LoadError error;
    };
    const std::vector<Case> cases = {
        {"trusted through the CA file", (dir / "good.pem").string(), server.url("/hello"), LoadError::None},
        {"system store only", "", server.url("/hello"), LoadError::Security},
        {"another CA", (dir / "other.pem").string(), server.url("/hello"), LoadError::Security},
        {"certificate for another address", (dir / "wrong-host.pem").string(), misnamed.url("/hello"),
         LoadError::Security},
    };
    host::log::Capture quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CurlUrlLoaderOptions o;
        o.caFile = c.caFile;
        // The CA file is an option given at construction, so each case needs a loader of its own.
        CurlUrlLoader loader(o);
        const UrlResponse r = loadOne(loader, c.url);
        EXPECT_EQ(r.error, c.error) << r.errorText;
        if (c.error == LoadError::None)
            EXPECT_EQ(r.text(), "hello over the loopback");
        else
            EXPECT_TRUE(r.body.empty());
    }
    // Four loads were made but just the trusted one reached a handler. The others ended during the
    // TLS handshake, before a request was sent.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(misnamed.requestCount(), 0);
}

TEST(LoaderHttps, UnreadableCaFileIsReportedAndIgnored) {
    // The capture comes before the loader because the error is logged by the constructor, before
    // any load is made. Construction still succeeds, and the unreadable file is reported once.
    host::log::Capture logs;
    CurlUrlLoaderOptions o;
    o.caFile = "/nonexistent/ca.pem";
    CurlUrlLoader loader(o);
    EXPECT_EQ(logs.count(host::log::Level::Error), 1u);
    EXPECT_TRUE(logs.contains("CA file"));
}
