// The browser's URL loader against the page's own server (the test page is bin/web_tests.html).
#include "WebTestSupport.h"

#include "platform/backends/web/FetchUrlLoader.h"
#include "platform/host/AppStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using platform::backends::web::FetchUrlLoader;
using platform::backends::web::FetchUrlLoaderOptions;
using platform::events::Owner;
using platform::host::LoadError;
using platform::host::UrlRequest;
using platform::host::UrlResponse;

// Pumps `loader` until `count` responses arrived (or 10 s passed).
bool pumpUntil(FetchUrlLoader& loader, const std::vector<UrlResponse>& got, std::size_t count) {
    // Completions run inside pump(), so the wait has to pump between checks or `got` would never
    // grow. It is a reference to the vector the callbacks fill. Returns false when time runs out,
    // which is why callers assert on it before they index into the results.
    return webtest::waitUntil([&] { return got.size() >= count; }, 10000, [&] { loader.pump(); });
}

TEST(FetchUrlLoader, RelativeAddressesAreTheServedFolderSeenFromThePage) {
    FetchUrlLoader loader;
    std::vector<UrlResponse> got;
    // Three spellings of one file: the page lives in bin/, so going up and back into bin/ reaches
    // it again, and the query does not change what is served.
    for (const char* url : {"web_tests.html", "../bin/web_tests.html", "./web_tests.html?x=1"})
        loader.load(url, Owner::none(), [&](UrlResponse r) { got.push_back(std::move(r)); });
    EXPECT_TRUE(got.empty()); // never inside load()
    EXPECT_EQ(loader.pendingCount(), 3u);
    ASSERT_TRUE(pumpUntil(loader, got, 3));
    // Each response carries the address exactly as it was asked for, not the absolute one the
    // browser resolves it to.
    const std::vector<std::string> expected = {"web_tests.html", "../bin/web_tests.html",
                                               "./web_tests.html?x=1"};
    // The three fetches may finish in any order, so each address is looked up among the expected
    // ones instead of being compared by index.
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(got[i].url);
        EXPECT_TRUE(got[i].ok()) << got[i].errorText;
        EXPECT_EQ(got[i].status, 200);
        EXPECT_NE(got[i].text().find("Quillmark browser tests"), std::string::npos);
        EXPECT_NE(got[i].contentType.find("text/html"), std::string::npos);
        EXPECT_NE(std::find(expected.begin(), expected.end(), got[i].url), expected.end());
    }
    EXPECT_EQ(loader.pendingCount(), 0u);
}

TEST(FetchUrlLoader, AStatusOutside2xxIsAnHttpErrorWithItsBody) {
    FetchUrlLoader loader;
    std::vector<UrlResponse> got;
    loader.load("no-such-file.txt", Owner::none(), [&](UrlResponse r) { got.push_back(std::move(r)); });
    // The page's server answers only GET: a POST is sent as one (with its body) and refused.
    UrlRequest post("web_tests.html");
    // Method, headers and body all travel with the request; the 405 below comes from the server,
    // so it also shows that the method was not quietly turned into GET.
    post.method = "POST";
    post.headers = {{"Content-Type", "application/json"}, {"X-Quillmark-Test", "1"}};
    post.body = R"({"a":1})";
    loader.load(post, Owner::none(), [&](UrlResponse r) { got.push_back(std::move(r)); });
    ASSERT_TRUE(pumpUntil(loader, got, 2));
    // The two replies race each other. Sorting by status puts the 404 at index 0 and the 405 at
    // index 1 whichever came first.
    std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.status < b.status; });
    EXPECT_EQ(got[0].error, LoadError::Http);
    EXPECT_EQ(got[0].status, 404);
    // An error status does not discard the body: the server's own text is still there to read next
    // to LoadError::Http.
    EXPECT_EQ(got[0].text(), "not found\n");
    EXPECT_EQ(got[1].error, LoadError::Http);
    EXPECT_EQ(got[1].status, 405);
    EXPECT_EQ(got[1].text(), "method not allowed\n");
}

TEST(FetchUrlLoader, NoReplyIsAnIoError) {
    FetchUrlLoader loader;
    std::vector<UrlResponse> got;
    // The .invalid top-level domain is reserved and never resolves. The 8 s limit is shorter than
    // the 10 s that pumpUntil waits, so even a lookup that hangs ends as a response within the
    // wait.
    UrlRequest missingHost("http://missing-host.invalid/x.png");
    missingHost.timeout = std::chrono::milliseconds(8000);
    loader.load(missingHost, Owner::none(), [&](UrlResponse r) { got.push_back(std::move(r)); });
    loader.load("http://127.0.0.1:9/refused", Owner::none(),
                [&](UrlResponse r) { got.push_back(std::move(r)); });
    ASSERT_TRUE(pumpUntil(loader, got, 2));
    for (const auto& r : got) {
        SCOPED_TRACE(r.url);
        EXPECT_EQ(r.error, LoadError::Io);
        // Status 0 means that no HTTP reply came at all, which sets these failures apart from the
        // 404 and 405 of an answering server.
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(r.errorText.empty());
        EXPECT_TRUE(r.body.empty());
    }
}

TEST(FetchUrlLoader, AddressesAPageCannotReadFailAtTheNextPump) {
    FetchUrlLoaderOptions options;
    // A root is set so that the two app-storage cases are refused for their paths. Without one,
    // any app-storage address already ends in LoadError::Security, and the cases would pass for
    // the wrong reason.
    options.appStorageRoot = "/qm-loader-refusals/storage";
    FetchUrlLoader loader(options);
    const struct {
        const char* url;
        LoadError error;
    } cases[] = {
        {"file:///etc/passwd", LoadError::Io},
        {"FILE://localhost/etc/hosts", LoadError::Io},
        {"/etc/passwd", LoadError::Io},
        {"ftp://example.org/x", LoadError::Io},
        {"", LoadError::Io},
        {"app-storage:../outside", LoadError::Security},
        {"app-storage:/absolute", LoadError::Security},
    };
    std::vector<UrlResponse> got;
    for (const auto& c : cases)
        loader.load(c.url, Owner::none(), [&](UrlResponse r) { got.push_back(std::move(r)); });
    EXPECT_TRUE(got.empty());
    // A single pump is enough because these addresses are refused without asking the browser. The
    // results come out in the order of the load() calls, so index i below matches cases[i].
    loader.pump();
    ASSERT_EQ(got.size(), std::size(cases));
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].url, cases[i].url);
        EXPECT_EQ(got[i].error, cases[i].error) << cases[i].url;
        EXPECT_FALSE(got[i].errorText.empty()) << cases[i].url;
    }
    // Relative paths and http(s) are left to the browser.
    using Kind = FetchUrlLoader::Address::Kind;
    EXPECT_EQ(FetchUrlLoader::classify("../global/x.png", options).kind, Kind::Fetch);
    EXPECT_EQ(FetchUrlLoader::classify("HTTPS://example.org/a", options).kind, Kind::Fetch);
    // The query is cut off and the rest is joined to the storage root, so "a/b.qmm?t=1" names the
    // file a/b.qmm under it.
    EXPECT_EQ(FetchUrlLoader::classify("app-storage:a/b.qmm?t=1", options).file,
              std::filesystem::path("/qm-loader-refusals/storage/a/b.qmm"));
}

TEST(FetchUrlLoader, AppStorageFilesRoundTrip) {
    platform::host::AppStorage storage("/qm-loader-test/storage");
    // Zeros at the start and in the middle, and a 255, would be lost or altered if the body were
    // ever handled as a C string or as UTF-8 text.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255, 0, 'q', 'm'};
    ASSERT_TRUE(storage.write("levels/01/level.qmm", bytes));
    FetchUrlLoaderOptions options;
    options.appStorageRoot = storage.root();
    FetchUrlLoader loader(options);
    std::vector<UrlResponse> got;
    // The ?t=123 is not part of the file name: the load must find the file written above without
    // it.
    loader.load("app-storage:levels/01/level.qmm?t=123", Owner::none(),
                [&](UrlResponse r) { got.push_back(std::move(r)); });
    loader.load("app-storage:levels/01/missing.qmm", Owner::none(),
                [&](UrlResponse r) { got.push_back(std::move(r)); });
    EXPECT_TRUE(got.empty());
    // Stored files need no network, so one pump delivers both results, in the order they were
    // asked for.
    loader.pump();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].ok()) << got[0].errorText;
    EXPECT_EQ(got[0].status, 200);
    EXPECT_EQ(got[0].body, bytes);
    EXPECT_EQ(got[1].error, LoadError::Io);
    // A missing stored file is an Io failure with status 0, not an imitation 404, although a
    // stored file that is found does report 200.
    EXPECT_EQ(got[1].status, 0);
}

TEST(FetchUrlLoader, CancelledExpiredAndDestroyedLoadsNeverComplete) {
    auto loader = std::make_unique<FetchUrlLoader>();
    int cancelledRuns = 0, expiredRuns = 0, destroyedRuns = 0, storedCancelledRuns = 0;
    std::vector<UrlResponse> control;
    auto cancelled = loader->load("web_tests.html", Owner::none(), [&](UrlResponse) { ++cancelledRuns; });
    // The loader must not keep this object alive: the test holds the sole strong reference, and
    // resetting it below is what makes the load expire.
    auto owner = std::make_shared<int>(1);
    auto expired = loader->load("web_tests.html", owner, [&](UrlResponse) { ++expiredRuns; });
    auto refused = loader->load("/absolute", Owner::none(), [&](UrlResponse) { ++storedCancelledRuns; });
    // The control load starts last and asks for the same page, so once it has arrived the dropped
    // ones would have had a fair chance to arrive too.
    loader->load("web_tests.html", Owner::none(), [&](UrlResponse r) { control.push_back(std::move(r)); });
    EXPECT_TRUE(cancelled.pending());
    cancelled.cancel();
    refused.cancel(); // dropped even though its result was ready at once
    owner.reset();
    EXPECT_FALSE(cancelled.pending());
    // Dropped loads leave the count at once, without a pump: of the four started, two were
    // cancelled and one lost its owner, which leaves the control.
    EXPECT_EQ(loader->pendingCount(), 1u);
    ASSERT_TRUE(pumpUntil(*loader, control, 1));
    // Give the dropped fetches time to have answered, had they not been aborted.
    webtest::waitUntil([] { return false; }, 300, [&] { loader->pump(); });
    EXPECT_EQ(cancelledRuns, 0);
    EXPECT_EQ(expiredRuns, 0);
    EXPECT_EQ(storedCancelledRuns, 0);
    EXPECT_FALSE(expired.pending());
    EXPECT_EQ(loader->pendingCount(), 0u);

    auto lost = loader->load("web_tests.html", Owner::none(), [&](UrlResponse) { ++destroyedRuns; });
    // Destroys the loader while a fetch is under way. The handle outlives it and must still
    // answer, reporting that nothing is pending.
    loader.reset();
    EXPECT_FALSE(lost.pending());
    // There is no loader left to pump; the wait just gives the browser time to deliver a late
    // reply, which must not reach the callback.
    webtest::waitUntil([] { return false; }, 300);
    EXPECT_EQ(destroyedRuns, 0);
}

TEST(FetchUrlLoader, ACompletionMayStartTheNextLoad) {
    FetchUrlLoader loader;
    std::vector<UrlResponse> got;
    bool secondStartedInsideFirst = false;
    loader.load("web_tests.html", Owner::none(), [&](UrlResponse r) {
        got.push_back(std::move(r));
        // Starts a load from inside pump(), so the loader's list of loads changes while it is
        // being worked through. This address is refused without the network, so its result is
        // ready at once and would show up in the same pump if new loads were not held over.
        loader.load("app-storage:none", Owner::none(), [&](UrlResponse r2) { got.push_back(std::move(r2)); });
        secondStartedInsideFirst = true;
    });
    ASSERT_TRUE(pumpUntil(loader, got, 1));
    EXPECT_TRUE(secondStartedInsideFirst);
    EXPECT_EQ(got.size(), 1u); // the second completes in a later pump
    loader.pump();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].error, LoadError::Security); // this loader has no application storage
}

TEST(FetchUrlLoader, FetchWithProgressReportsTheSumThenEveryResponseInOrder) {
    FetchUrlLoader loader;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    std::vector<UrlResponse> responses;
    int doneCalls = 0;
    loader.fetchWithProgress(
        {"web_tests.wasm", "web_tests.html", "missing.bin"}, Owner::none(),
        [&](std::uint64_t loaded, std::uint64_t total) { progress.emplace_back(loaded, total); },
        [&](std::vector<UrlResponse> r) {
            ++doneCalls;
            responses = std::move(r);
        });
    EXPECT_TRUE(progress.empty());
    ASSERT_TRUE(webtest::waitUntil([&] { return doneCalls > 0; }, 20000, [&] { loader.pump(); }));
    // Further pumps after the end would expose a completion that runs twice.
    for (int i = 0; i < 3; ++i)
        loader.pump();
    EXPECT_EQ(doneCalls, 1);
    // Responses keep the order of the request list, not the order of arrival, and a failed member
    // takes its place like the others instead of ending the group.
    ASSERT_EQ(responses.size(), 3u);
    EXPECT_EQ(responses[0].url, "web_tests.wasm");
    EXPECT_TRUE(responses[0].ok());
    EXPECT_GT(responses[0].body.size(), 100000u);
    EXPECT_EQ(responses[0].body[0], 0); // "\0asm"
    EXPECT_EQ(responses[0].body[1], 'a');
    EXPECT_EQ(responses[1].url, "web_tests.html");
    EXPECT_TRUE(responses[1].ok());
    EXPECT_EQ(responses[2].error, LoadError::Http);
    EXPECT_EQ(responses[2].status, 404);

    ASSERT_FALSE(progress.empty());
    // The body of the 404 counts towards the sum as well, so the last report must equal the sizes
    // of all three bodies.
    const std::uint64_t all = responses[0].body.size() + responses[1].body.size() + responses[2].body.size();
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_LE(progress[i].first, progress[i].second) << i;
        if (i > 0) {
            EXPECT_GE(progress[i].first, progress[i - 1].first) << i;
            // Neighbouring reports must differ in at least one number: (10, 50) followed by (10,
            // 80) is news, (10, 50) twice is not. The loaded sum may stand still but never fall.
            EXPECT_NE(progress[i], progress[i - 1]) << "a report without news at " << i;
        }
    }
    EXPECT_EQ(progress.back(), std::make_pair(all, all));
}

TEST(FetchUrlLoader, ACancelledGroupReportsNothingMore) {
    FetchUrlLoader loader;
    int progressCalls = 0, doneCalls = 0;
    auto handle = loader.fetchWithProgress(
        {"web_tests.wasm", "web_tests.html"}, Owner::none(),
        [&](std::uint64_t, std::uint64_t) { ++progressCalls; },
        [&](std::vector<UrlResponse>) { ++doneCalls; });
    handle.cancel();
    // The condition is never true, so this pumps for the full 500 ms, long enough for a fetch that
    // was still running to report something.
    webtest::waitUntil([] { return false; }, 500, [&] { loader.pump(); });
    EXPECT_EQ(progressCalls, 0);
    EXPECT_EQ(doneCalls, 0);
    EXPECT_EQ(loader.pendingCount(), 0u);

    // An empty group completes (with nothing) at the next pump.
    std::vector<UrlResponse> none = {UrlResponse{}};
    // `none` starts with one element, so finding it empty proves that the completion ran. The
    // progress callback is left empty here, which the loader has to accept.
    loader.fetchWithProgress({}, Owner::none(), {}, [&](std::vector<UrlResponse> r) { none = std::move(r); });
    loader.pump();
    EXPECT_TRUE(none.empty());
}

} // namespace

// A streaming load against the runner's slow server (16 KiB/s, several seconds): the body's parts
// come as they arrive and before the completion, the whole-transfer limit does not cut it, and
// only a line that goes quiet for the stall limit ends it. A 404 body still comes whole; a
// stored file comes as one part.
TEST(FetchUrlLoader, AStreamingLoadHandsOutItsPartsAndEndsOnlyWhenItStalls) {
    const std::string server = webtest::pageGlobal("QM_TEST_SLOW_MUSIC");
    if (server.empty()) GTEST_SKIP() << "the page names no slow server (window.QM_TEST_SLOW_MUSIC)";
    platform::host::AppStorage storage("/qm-loader-stream-test/storage");
    const std::vector<std::uint8_t> stored = {'I', 'D', '3', 4, 0, 7};
    ASSERT_TRUE(storage.write("music/short.mp3", stored));
    // The 1500 ms limit is deliberately shorter than the slow transfer, so a streaming load that
    // was still bound by it would fail below.
    FetchUrlLoader loader({.appStorageRoot = storage.root(), .timeout = std::chrono::milliseconds(1500)});

    // One record per load, filled by both of its callbacks; partAfterCompletion stays true once a
    // part has come too late.
    struct Seen {
        std::vector<std::uint8_t> parts;
        int count = 0;
        bool completed = false;
        bool partAfterCompletion = false;
        double firstPartAt = 0;
        double completedAt = 0;
        UrlResponse response;
    };
    // Sized once and never resized, because the callbacks keep references to its elements until
    // the loads end.
    std::vector<Seen> seen(4);
    // The null entry stands for the stored file, which has a full address of its own and needs no
    // server prefix.
    const char* addresses[] = {"/music/slow.mp3", "/music/stall.mp3", "/music/none.mp3", nullptr};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        UrlRequest request(addresses[i] ? server + addresses[i] : std::string("app-storage:music/short.mp3"));
        request.stallLimit = std::chrono::milliseconds(1000);
        Seen& s = seen[i];
        request.onData = [&s](std::span<const std::uint8_t> part) {
            if (s.count++ == 0) s.firstPartAt = emscripten_get_now();
            s.partAfterCompletion = s.partAfterCompletion || s.completed;
            s.parts.insert(s.parts.end(), part.begin(), part.end());
        };
        loader.load(request, Owner::none(), [&s](UrlResponse r) {
            s.completed = true;
            s.completedAt = emscripten_get_now();
            s.response = std::move(r);
        });
    }
    ASSERT_TRUE(
        webtest::waitUntil([&] { return loader.pendingCount() == 0; }, 20000, [&] { loader.pump(); }));

    const Seen& slow = seen[0];
    EXPECT_TRUE(slow.response.ok()) << slow.response.errorText;
    EXPECT_TRUE(slow.response.body.empty()); // it came in parts
    EXPECT_GT(slow.count, 3);
    EXPECT_GT(slow.parts.size(), 64u * 1024);
    EXPECT_FALSE(slow.partAfterCompletion);
    // At 16 KiB/s, more than 64 KiB takes over 4 s, so a gap above 2000 ms between first part and
    // completion is well past the 1500 ms limit.
    EXPECT_GT(slow.completedAt - slow.firstPartAt, 2000); // longer than the whole-transfer limit

    const Seen& stalled = seen[1];
    EXPECT_EQ(stalled.response.error, LoadError::Io);
    EXPECT_NE(stalled.response.errorText.find("stalled"), std::string::npos) << stalled.response.errorText;
    // Parts already handed out are not taken back when the load fails, so a receiver must be ready
    // for an incomplete body followed by an error.
    EXPECT_EQ(stalled.parts.size(), 32u * 1024); // what came before it went quiet

    const Seen& missing = seen[2];
    EXPECT_EQ(missing.response.error, LoadError::Http);
    EXPECT_EQ(missing.response.status, 404);
    EXPECT_EQ(missing.response.text(), "not here");
    // The text of an error reply goes into the response body and never through onData, so a
    // receiver of parts cannot take it for the data it asked for.
    EXPECT_EQ(missing.count, 0);

    const Seen& file = seen[3];
    EXPECT_TRUE(file.response.ok()) << file.response.errorText;
    EXPECT_EQ(file.parts, stored);
    EXPECT_EQ(file.count, 1);
    EXPECT_TRUE(file.response.body.empty());
}
