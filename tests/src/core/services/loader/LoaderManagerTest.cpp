/*
 * Drives LoaderManager end to end against two loopback servers, one with a certificate and one
 * without, and a temporary application folder. Most tests follow one path: `load` is given a
 * callback that fills an Answer, `settle` pumps the headless host until the results are delivered,
 * and the test then compares the Answer, the recorded reports and the paths the servers saw. A
 * callback that ran before `settle` shows an answer given inside `load`, which is how cache hits
 * are told from fetches. The last test uses no fixture and reads the generated content folder
 * instead.
 */
#include "core/services/loader/LoaderManager.h"
#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "platform/animation/Juggler.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/backends/native/PngWriter.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/host/Files.h"
#include "platform/movie/MoviePackage.h"
#include "platform/movie/MoviePackageWriter.h"
#include "platform/movie/TimelineMovie.h"

#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace game::core;
using namespace game::core::services;
using test_support::LoopbackServer;

namespace {

// The range constructor keeps zero bytes, which binary pictures and packages contain.
std::string bytesText(const std::vector<std::uint8_t>& b) {
    return {b.begin(), b.end()};
}

// Four bytes for each pixel, all with the value 90. The tests look at the size, not the colours:
// the served 6 by 4 picture must come back with a texture width of 6.
std::vector<std::uint8_t> png(int w, int h) {
    platform::host::Bitmap b{w, h, std::vector<std::uint8_t>(std::size_t(w * h * 4), 90)};
    return *platform::backends::native::encodePng(b);
}

// A package with a bundle class and a timeline class (the one a type-1 load shows).
std::vector<std::uint8_t> movie() {
    platform::movie::MoviePackageWriter w;
    EXPECT_TRUE(w.addConstant("GamePlaySounds", "texture_icon", "img/icon.png", png(4, 4)));
    EXPECT_TRUE(w.addConstant("Intro", "texture_bg", "img/bg.png", png(8, 8)));
    // The instance names `texture_bg`, which has to be a constant of the same class. The two
    // frames are what a later test reads back through `totalFrames`.
    w.setTimeline("Intro",
                  platform::Object{
                      {"width", 8},
                      {"height", 8},
                      {"frames", 2},
                      {"instances", platform::Object::array({platform::Object{
                                        {"name", "bg"}, {"type", "picture"}, {"texture", "texture_bg"}}})}});
    w.setMain("Intro");
    auto bytes = w.finish();
    EXPECT_TRUE(bytes) << bytes.error();
    return *bytes;
}

// Serves a few files and records the paths it was asked for.
class ContentServer {
public:
    // The fixture passes a certificate for its https server and none for its http one. The pointer
    // is handed on to the server, so callers keep the certificate alive beside it.
    explicit ContentServer(const test_support::TestCertificate* certificate = nullptr)
        : server_([this](const LoopbackServer::Request& r) { return route(r); }, certificate) {}

    [[nodiscard]] std::string url(const std::string& path) const { return server_.url(path); }
    [[nodiscard]] std::vector<std::string> paths() const {
        // The copy is made under the lock, so a test can walk the list while the server is still
        // recording requests.
        std::lock_guard lock(mutex_);
        return paths_;
    }
    // Recorded paths keep their query, so a prefix such as "/doc.json" counts both
    // "/doc.json?nf=..." and "/doc.json?v=2", and "/" counts every request.
    [[nodiscard]] int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& p : paths())
            if (p.rfind(prefix, 0) == 0) ++n;
        return n;
    }

private:
    LoopbackServer::Reply route(const LoopbackServer::Request& r) {
        {
            // The full path is recorded before the query is cut off and before the reply is
            // chosen, so requests that end in 404 are counted too. The lock is released before the
            // reply is built.
            std::lock_guard lock(mutex_);
            paths_.push_back(r.path);
        }
        // Without a '?' `find` returns npos, and `substr` then keeps the whole path.
        const std::string path = r.path.substr(0, r.path.find('?'));
        // Both bodies are built once, on the first request to any ContentServer, and reused
        // afterwards.
        static const std::string picture = bytesText(png(6, 4));
        static const std::string package = bytesText(movie());
        if (path == "/doc.json") return {200, R"({"a":1})", "application/json", {}};
        if (path == "/empty.txt") return {200, "", "text/plain", {}};
        if (path == "/pic.png") return {200, picture, "image/png", {}};
        // Thirty bytes hold the 8-byte PNG signature but stop inside the header chunk, which ends
        // at byte 33. The data looks like a PNG yet cannot be decoded.
        if (path == "/cut.png") return {200, picture.substr(0, 30), "image/png", {}};
        // The same package is served under a movie path and under an address without extension, so
        // a test can offer a movie where a picture is expected.
        if (path == "/movies/Pack.qmv" || path == "/profile")
            return {200, package, "application/octet-stream", {}};
        return {404, "no such file", "text/plain", {}};
    }

    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
    // Declared last so that it starts after the mutex and the list its handler uses, and is
    // destroyed before them.
    LoopbackServer server_;
};

// `calls` separates "not answered yet" (0) from "answered with a null result" (1 with
// `result.isNull()`), and catches a callback that runs twice.
struct Answer {
    int calls = 0;
    LoaderResult result;
    std::any data;
};

// Member order carries the lifetimes. The folder and certificate come before what uses them, and
// destruction runs backwards: loader, scope, runtime, host, then the servers. Each test gets a new
// fixture, so it starts with an empty cache and no reports.
struct LoaderManagerTest : ::testing::Test {
    test_support::TempFolder dir;
    test_support::TestCertificate cert = test_support::makeSelfSignedCertificate();
    ContentServer https{&cert};
    ContentServer http;
    std::unique_ptr<platform::backends::headless::HeadlessHost> host;
    std::unique_ptr<bootstrap::Runtime> runtime;
    std::unique_ptr<bootstrap::RuntimeScope> scope;
    LoaderManager loader;
    std::vector<std::string> reports;

    void SetUp() override {
        // The certificate file is written before the host that is given its path. It holds only
        // this fixture's certificate, so a server with another one is not accepted.
        platform::host::files::writeAtomically(dir / "ca.pem", std::string_view(cert.certPem));
        platform::host::files::writeAtomically(dir / "app/local.txt", std::string_view("local text"));
        const auto pkg = movie();
        platform::host::files::writeAtomically(
            dir / "app/movies/Intro.qmv",
            std::string_view(reinterpret_cast<const char*>(pkg.data()), pkg.size()));
        platform::backends::headless::HeadlessHostOptions o;
        o.appFolder = dir / "app";
        o.dataFolder = dir / "data";
        o.caFile = (dir / "ca.pem").string();
        host = std::make_unique<platform::backends::headless::HeadlessHost>(o);
        runtime = std::make_unique<bootstrap::Runtime>(*host, platform::display::Stage::create(1500, 844),
                                                       platform::display::Stage::create(1500, 844),
                                                       std::make_shared<platform::animation::Juggler>());
        scope = std::make_unique<bootstrap::RuntimeScope>(*runtime);
        // Makes the https server the game's own content origin. The http server stays foreign, and
        // the refusal cases depend on that difference.
        preferences::Preferences::CONTENT_SERVER_URL = https.url("/");
        // Joins the three parts with '|' so that a whole report compares as one string; `notFound`
        // builds the same form.
        loader.setAnalyticsSender(
            [this](const std::string& type, const std::string& id, const std::string& value) {
                reports.push_back(type + "|" + id + "|" + value);
            });
    }

    // Lets every load in flight finish and deliver.
    void settle() {
        // Several rounds are run because a delivered result may lead to more work. A failed ASSERT
        // here returns only from `settle`, and the calling test goes on.
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(host->waitForLoads());
            host->pump();
        }
    }
    // The callback keeps a reference, so the Answer must stay in place until the load is
    // delivered. A second delivery overwrites `result` and `data` but adds to `calls`.
    LoaderManager::Callback into(Answer& a) {
        return [&a](const LoaderResult& r, const std::any& data) {
            ++a.calls;
            a.result = r;
            a.data = data;
        };
    }
    // Tests call this after `settle` and compare it with a URL built during `load`, so it matches
    // only while the headless wall clock shows the same time at both moments.
    std::string stamp() const { return "?nf=" + std::to_string(host->clock().wallMs()); }
    std::string notFound(const std::string& url) const {
        return "error|Loader URL not found. Url: " + url + "|warning";
    }
};

} // namespace

TEST_F(LoaderManagerTest, AFetchAnswersLaterWithATimeStampUnlessTheUrlHasAQuery) {
    Answer plain, queried;
    EXPECT_TRUE(loader.load(LoaderManager::TEXT_BINARY_RESOURCE, https.url("/doc.json"), into(plain),
                            {.callbackData = std::string("d")}));
    EXPECT_TRUE(loader.load(LoaderManager::TEXT_BINARY_RESOURCE, https.url("/doc.json?v=2"), into(queried)));
    EXPECT_EQ(plain.calls, 0); // never inside load
    settle();
    ASSERT_EQ(plain.calls, 1);
    EXPECT_EQ(plain.result.text(), R"({"a":1})");
    EXPECT_EQ(std::any_cast<std::string>(plain.data), "d");
    ASSERT_EQ(queried.calls, 1);
    EXPECT_FALSE(queried.data.has_value());
    auto paths = https.paths();
    // Both requests are in flight together and may reach the server in either order. Sorted,
    // "?nf=" comes before "?v=".
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/doc.json?nf=" + std::to_string(host->clock().wallMs()),
                                               "/doc.json?v=2"}));
    EXPECT_TRUE(loader.loaders.empty()); // nothing cached without `cache`
    EXPECT_TRUE(reports.empty());
}

TEST_F(LoaderManagerTest, ACachedResultAnswersAtOnceWithTheSameObjectAndTheNewData) {
    Answer first, second;
    loader.load(LoaderManager::SWF_IMAGE_RESOURCE, https.url("/pic.png"), into(first),
                {.callbackData = std::string("one"), .cache = true});
    settle();
    ASSERT_EQ(first.calls, 1);
    auto image = std::dynamic_pointer_cast<platform::display::Image>(first.result.displayObject());
    ASSERT_TRUE(image);
    EXPECT_EQ(first.result.texture()->width(), 6);
    EXPECT_EQ(loader.loaders.count(https.url("/pic.png")), 1u); // keyed by the caller's URL

    // Whatever the second request's own `cache` flag says.
    EXPECT_TRUE(loader.load(LoaderManager::SWF_IMAGE_RESOURCE, https.url("/pic.png"), into(second),
                            {.callbackData = std::string("two")}));
    // There is no `settle` since the second `load`, so this answer came from inside the call. Both
    // callers now hold the same Image, and the server saw one request.
    ASSERT_EQ(second.calls, 1);
    EXPECT_EQ(second.result.displayObject(), image);
    EXPECT_EQ(std::any_cast<std::string>(second.data), "two");
    EXPECT_EQ(https.count("/pic.png"), 1);
}

// The second request finds an entry without a result, so it neither waits for the first nor shares
// its fetch. It replaces the entry, and the first loader's later result must not put the old one
// back.
TEST_F(LoaderManagerTest, TwoCachedRequestsInFlightBothFetchAndTheSecondStaysCached) {
    Answer a, b;
    const auto url = https.url("/doc.json");
    loader.load(LoaderManager::TEXT_BINARY_RESOURCE, url, into(a), {.cache = true});
    auto firstLoader = loader.loaders.at(url);
    loader.load(LoaderManager::TEXT_BINARY_RESOURCE, url, into(b), {.cache = true});
    EXPECT_NE(loader.loaders.at(url), firstLoader);
    auto secondLoader = loader.loaders.at(url);
    settle();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(https.count("/doc.json"), 2);
    EXPECT_EQ(loader.loaders.at(url), secondLoader);
    // A URL requested twice takes one place in the order list, in step with its one entry in the
    // map.
    EXPECT_EQ(loader.loadersOrder.size(), 1u);
}

TEST_F(LoaderManagerTest, AnHttpErrorReportsStatusThenFailureAndIsFetchedAgain) {
    Answer a, b;
    const auto url = https.url("/missing");
    loader.load(LoaderManager::SWF_IMAGE_RESOURCE, url, into(a),
                {.callbackData = std::string("data"), .cache = true});
    // The extension is added before the time stamp: "/missing" is requested as
    // "/missing.qmv?nf=<ms>". Both reports name this final address, while the cache key stays the
    // caller's URL.
    const std::string requested =
        url + ".qmv" + stamp(); // an own location: a path without extension is a movie
    settle();
    ASSERT_EQ(a.calls, 1);
    EXPECT_TRUE(a.result.isNull());
    EXPECT_EQ(std::any_cast<std::string>(a.data), "data");
    EXPECT_EQ(reports, (std::vector<std::string>{"error|<HTTP-ERROR>: 404 y datos: " + requested + "|warning",
                                                 notFound(requested)}));

    // The cached entry holds no result: the next request fetches again.
    loader.load(LoaderManager::SWF_IMAGE_RESOURCE, url, into(b), {.cache = true});
    EXPECT_EQ(b.calls, 0);
    settle();
    EXPECT_EQ(b.calls, 1);
    // The prefix also matches "/missing.qmv?nf=...", so this counts the two real fetches.
    EXPECT_EQ(https.count("/missing"), 2);
}

// An empty text is a valid answer for the caller, with `isText()` true and no report, but it does
// not count as a stored result when the cache is looked up.
TEST_F(LoaderManagerTest, ACachedEmptyTextIsFetchedAgain) {
    Answer a, b, c;
    const auto empty = https.url("/empty.txt");
    const auto doc = https.url("/doc.json");
    loader.load(LoaderManager::TEXT_BINARY_RESOURCE, empty, into(a), {.cache = true});
    loader.load(LoaderManager::TEXT_BINARY_RESOURCE, doc, into(c), {.cache = true});
    settle();
    ASSERT_EQ(a.calls, 1);
    EXPECT_TRUE(a.result.isText());
    EXPECT_EQ(a.result.text(), "");

    loader.load(LoaderManager::TEXT_BINARY_RESOURCE, empty, into(b), {.cache = true});
    EXPECT_EQ(b.calls, 0); // not answered from the cache
    settle();
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(https.count("/empty.txt"), 2);

    // A text that is not empty still comes from the cache.
    loader.load(LoaderManager::TEXT_BINARY_RESOURCE, doc, into(c), {.cache = true});
    // The first of these two calls came from the fetch settled above. The second came without a
    // `settle`, so the cache gave it.
    EXPECT_EQ(c.calls, 2);
    EXPECT_EQ(c.result.text(), R"({"a":1})");
    EXPECT_EQ(https.count("/doc.json"), 1);
    EXPECT_TRUE(reports.empty());
}

TEST_F(LoaderManagerTest, EveryClassOfALoadedMovieIsFoundByNameAfterwards) {
    struct Case {
        const char* what;
        LoaderManager::ResourceType type;
        std::string url;
        std::optional<std::string> className;
    };
    const std::vector<Case> cases = {
        {"type 4 asking for one class", LoaderManager::SWF_EMBEDDED_RESOURCE, https.url("/movies/Pack"),
         "GamePlaySounds"},
        {"type 4 asking for a class the movie lacks", LoaderManager::SWF_EMBEDDED_RESOURCE,
         https.url("/movies/Pack"), "LevelData"},
        {"type 1 showing the movie", LoaderManager::SWF_IMAGE_RESOURCE, "movies/Intro", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager for each case, so that classes found in an earlier movie cannot satisfy
        // the lookup. The check before the load confirms that it starts without them.
        LoaderManager fresh;
        fresh.setAnalyticsSender([](const std::string&, const std::string&, const std::string&) {});
        EXPECT_EQ(fresh.getDefinition("Intro"), nullptr);
        Answer answer;
        fresh.load(c.type, c.url, into(answer), {.className = c.className});
        settle();
        ASSERT_EQ(answer.calls, 1);
        // Both classes must be found whichever one was asked for, even when the requested class is
        // not in the movie.
        for (const char* name : {"Intro", "GamePlaySounds"}) {
            auto found = fresh.getDefinition(name);
            ASSERT_NE(found, nullptr) << name;
            EXPECT_EQ(found->name(), name);
        }
        EXPECT_EQ(fresh.getDefinition("LevelData"), nullptr);
    }
    // A picture brings no classes.
    Answer picture;
    loader.load(LoaderManager::SWF_IMAGE_RESOURCE, https.url("/pic.png"), into(picture));
    settle();
    EXPECT_EQ(loader.getDefinition("Intro"), nullptr);
}

TEST_F(LoaderManagerTest, TheFiftyFirstCachedUrlPushesOutTheFirst) {
    for (int i = 0; i <= 50; ++i)
        platform::host::files::writeAtomically(dir / ("app/f" + std::to_string(i) + ".txt"),
                                               std::string_view("x"));
    // Sized up front because each callback keeps a reference to its element; growing the vector
    // later would leave those references dangling.
    std::vector<Answer> answers(51);
    for (int i = 0; i <= 50; ++i)
        loader.load(LoaderManager::TEXT_BINARY_RESOURCE, "f" + std::to_string(i) + ".txt", into(answers[i]),
                    {.cache = true});
    settle();
    // Every request is answered once, including f0, whose entry is pushed out.
    for (const auto& a : answers)
        EXPECT_EQ(a.calls, 1);
    // The 51 URLs f0 to f50 exceed the limit by one. Adding f50 drops f0, so f1 becomes the
    // oldest.
    ASSERT_EQ(loader.loadersOrder.size(), LoaderManager::MAX_LOADERS);
    EXPECT_EQ(loader.loadersOrder.front(), "f1.txt");
    EXPECT_EQ(loader.loaders.count("f0.txt"), 0u);

    Answer last, first;
    // Neither of these two requests sets `cache`, so looking up f50 and f0 stores nothing new.
    loader.load(LoaderManager::TEXT_BINARY_RESOURCE, "f50.txt", into(last));
    EXPECT_EQ(last.calls, 1); // still cached
    loader.load(LoaderManager::TEXT_BINARY_RESOURCE, "f0.txt", into(first));
    EXPECT_EQ(first.calls, 0); // fetched again
    settle();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.result.text(), "x");
}

TEST_F(LoaderManagerTest, BadInputAnswersNullWithOneReport) {
    struct Case {
        LoaderManager::ResourceType type;
        std::string url;
        // The address without its time stamp, which the check adds. It differs from `url` where
        // ".qmv" is appended, as for "/movies/Pack".
        std::string requested; // as reported
    };
    const std::vector<Case> cases = {
        {LoaderManager::TEXT_BINARY_RESOURCE, "missing.json", "missing.json"}, // a missing file
        {LoaderManager::SWF_IMAGE_RESOURCE, https.url("/cut.png"),
         https.url("/cut.png")},                                       // a truncated picture
        {LoaderManager::SWF_IMAGE_RESOURCE, "local.txt", "local.txt"}, // neither picture nor movie
        {LoaderManager::SOUND_RESOURCE, https.url("/doc.json"), https.url("/doc.json")}, // not a sound
        {LoaderManager::SWF_EMBEDDED_RESOURCE, "local.txt", "local.txt"}, // not a movie package
        {LoaderManager::SWF_EMBEDDED_RESOURCE, http.url("/movies/Pack"),
         http.url("/movies/Pack.qmv")},                                                  // refused origin
        {LoaderManager::SWF_IMAGE_RESOURCE, http.url("/profile"), http.url("/profile")}, // a foreign movie
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the comparison below proves exactly one report per bad input.
        reports.clear();
        Answer a;
        // `load` returns true even here: the request is accepted and the failure arrives through
        // the callback. The class name matters to the type-4 cases, which would otherwise be
        // answered at once without looking at the URL.
        EXPECT_TRUE(loader.load(c.type, c.url, into(a), {.className = "GamePlaySounds"}));
        settle();
        EXPECT_EQ(a.calls, 1) << c.url;
        EXPECT_TRUE(a.result.isNull()) << c.url;
        EXPECT_EQ(reports, std::vector<std::string>{notFound(c.requested + stamp())}) << c.url;
    }
    // The refused type-4 movie was never fetched; the foreign profile picture address was.
    EXPECT_EQ(http.count("/movies"), 0);
    EXPECT_EQ(http.count("/profile"), 1);
}

TEST_F(LoaderManagerTest, MoviesLoadFromTheGamesOwnLocations) {
    Answer cls, absent, nameless, timeline, profilePicture;
    loader.load(LoaderManager::SWF_EMBEDDED_RESOURCE, https.url("/movies/Pack"), into(cls),
                {.className = "GamePlaySounds"});
    loader.load(LoaderManager::SWF_EMBEDDED_RESOURCE, https.url("/movies/Pack"), into(absent),
                {.className = "LevelData"});
    loader.load(LoaderManager::SWF_EMBEDDED_RESOURCE, https.url("/movies/Pack"), into(nameless));
    EXPECT_EQ(nameless.calls, 1); // nothing to look for: answered null at once
    loader.load(LoaderManager::SWF_IMAGE_RESOURCE, "movies/Intro", into(timeline));
    loader.load(LoaderManager::SWF_IMAGE_RESOURCE, http.url("/pic.png"), into(profilePicture));
    settle();

    ASSERT_TRUE(cls.result.movieClass());
    EXPECT_EQ(cls.result.movieClass()->name(), "GamePlaySounds");
    // Of the three requests for this movie two were fetched, since nothing was cached. The one
    // without a class name never reached the server.
    EXPECT_EQ(https.count("/movies/Pack.qmv?nf="), 2);
    EXPECT_EQ(absent.calls, 1);
    EXPECT_TRUE(absent.result.isNull());
    EXPECT_TRUE(nameless.result.isNull());
    auto movieRoot =
        std::dynamic_pointer_cast<platform::movie::TimelineMovie>(timeline.result.displayObject());
    ASSERT_TRUE(movieRoot);
    // The frame count matches the timeline built by `movie()`, so the local package was really
    // read.
    EXPECT_EQ(movieRoot->totalFrames(), 2);
    EXPECT_NE(profilePicture.result.texture(), nullptr); // a picture from anywhere is fine
    EXPECT_TRUE(reports.empty());                        // a missing class is not a failure
}

TEST_F(LoaderManagerTest, ReportsGoToAnalyticsByDefault) {
    // A separate manager is needed because the fixture's own has a recording sender in place of
    // the default.
    LoaderManager plain;
    Answer a;
    plain.load(LoaderManager::TEXT_BINARY_RESOURCE, "missing.json", into(a));
    settle();
    EXPECT_EQ(a.calls, 1);
    // The comparison covers the whole list, so no other held event may be present when this test
    // runs.
    EXPECT_EQ(Analytics::heldEvents(),
              (std::vector<Analytics::HeldEvent>{
                  {"error", "Loader URL not found. Url: missing.json" + stamp(), "warning"}}));
}

// The outcome depends on the resource type: a picture from an unaccepted server gives null without
// a report, a document gives null with one. The picture goes first so that the empty report list
// can be checked before the document adds to it.
TEST_F(LoaderManagerTest, AnUntrustedCertificateRefusesPicturesQuietlyAndFailsDocuments) {
    auto otherCert = test_support::makeSelfSignedCertificate();
    ContentServer untrusted{&otherCert};
    Answer picture, document;
    loader.load(LoaderManager::SWF_IMAGE_RESOURCE, untrusted.url("/pic.png"), into(picture));
    settle();
    EXPECT_EQ(picture.calls, 1); // answered, not left waiting
    EXPECT_TRUE(picture.result.isNull());
    EXPECT_TRUE(reports.empty());

    loader.load(LoaderManager::TEXT_BINARY_RESOURCE, untrusted.url("/doc.json"), into(document));
    settle();
    EXPECT_EQ(document.calls, 1);
    EXPECT_TRUE(document.result.isNull());
    EXPECT_EQ(reports, std::vector<std::string>{notFound(untrusted.url("/doc.json") + stamp())});
    // The prefix "/" matches every path, so zero means that the server recorded no request at all.
    EXPECT_EQ(untrusted.count("/"), 0); // no request went past the handshake
}

// A URL with its own query gets no time stamp, and the reports cut that query off. Both therefore
// end at "/missing", with neither the token nor "?nf=".
TEST_F(LoaderManagerTest, ReportsLeaveOutTheCallersOwnQuery) {
    Answer a;
    loader.load(LoaderManager::TEXT_BINARY_RESOURCE, https.url("/missing?token=secret"), into(a));
    settle();
    EXPECT_EQ(reports, (std::vector<std::string>{"error|<HTTP-ERROR>: 404 y datos: " + https.url("/missing") +
                                                     "|warning",
                                                 notFound(https.url("/missing"))}));
}

// An empty URL or a null callback returns false and calls nobody. An unknown type is accepted,
// returns true and is answered with null inside `load`.
TEST_F(LoaderManagerTest, RequestsWithoutUrlCallbackOrKnownTypeNeverHang) {
    Answer a;
    EXPECT_FALSE(loader.load(LoaderManager::TEXT_BINARY_RESOURCE, "", into(a)));
    EXPECT_FALSE(loader.load(LoaderManager::TEXT_BINARY_RESOURCE, "local.txt", nullptr));
    EXPECT_EQ(a.calls, 0);
    EXPECT_TRUE(loader.load(LoaderManager::ResourceType(7), "local.txt", into(a)));
    EXPECT_EQ(a.calls, 1);
    EXPECT_TRUE(a.result.isNull());
}

TEST_F(LoaderManagerTest, AListCallsBackOnceWhenEveryEntryIsDone) {
    int calls = 0;
    std::shared_ptr<ResourceList> got;
    // One callback serves all three lists, so `calls` is a running total: 1 after the empty list,
    // 2 after the mixed one, 3 after the cached one.
    auto cb = [&](const std::shared_ptr<ResourceList>& list, const std::any&) {
        ++calls;
        got = list;
    };

    auto empty = std::make_shared<ResourceList>();
    loader.loadResources(empty, cb);
    EXPECT_EQ(calls, 1); // at once
    EXPECT_EQ(got, empty);

    auto list = std::make_shared<ResourceList>(ResourceList{
        {LoaderManager::TEXT_BINARY_RESOURCE, std::nullopt, std::nullopt, std::nullopt}, // no url: not valid
        {LoaderManager::SWF_IMAGE_RESOURCE, https.url("/pic.png"), std::string(""), std::nullopt},
        {LoaderManager::SWF_IMAGE_RESOURCE, https.url("/pic.png"), std::nullopt, std::nullopt},
        {LoaderManager::TEXT_BINARY_RESOURCE, "missing.json", std::nullopt, std::nullopt},
        {std::nullopt, "local.txt", std::nullopt, std::nullopt}, // no type: not valid
    });
    loader.loadResources(list, cb, {.cache = true});
    // Still the one call from the empty list: the valid entries are in flight, and the list is not
    // reported until they finish.
    EXPECT_EQ(calls, 1);
    settle();
    ASSERT_EQ(calls, 2);
    EXPECT_EQ(got, list);
    const auto& l = *list;
    EXPECT_FALSE(l[0].content.has_value());
    EXPECT_FALSE(l[1].className.has_value()); // an empty class name becomes none
    ASSERT_TRUE(l[1].content && l[2].content);
    EXPECT_NE(l[1].content->displayObject(), nullptr);
    // Two entries with the same URL end up with one shared display object.
    EXPECT_EQ(l[1].content->displayObject(), l[2].content->displayObject());
    // A failed load sets `content` to a null result, while an entry that is not valid leaves it
    // unset, so a caller can tell the two apart.
    ASSERT_TRUE(l[3].content.has_value());
    EXPECT_TRUE(l[3].content->isNull()); // done, with nothing
    EXPECT_FALSE(l[4].content.has_value());

    // Every URL cached: answered inside the call, with what the cache holds (the second of the
    // two fetches of that URL, whose result arrived after the entries were filled).
    auto cached = std::make_shared<ResourceList>(
        ResourceList{{LoaderManager::SWF_IMAGE_RESOURCE, https.url("/pic.png"), std::nullopt, std::nullopt}});
    loader.loadResources(cached, cb, {.callbackData = std::string("data")});
    // No `settle` is needed, and the callback runs even though this call did not set `cache`: an
    // entry stored earlier is enough.
    EXPECT_EQ(calls, 3);
    ASSERT_TRUE((*cached)[0].content);
    EXPECT_NE((*cached)[0].content->displayObject(), nullptr);
    EXPECT_EQ((*cached)[0].content->displayObject(),
              loader.loaders.at(https.url("/pic.png"))->resourceContent.displayObject());
}

TEST_F(LoaderManagerTest, UnloadDropsTheEntryAndDisposesWhatItShowed) {
    Answer a, b;
    loader.load(LoaderManager::SWF_IMAGE_RESOURCE, "movies/Intro", into(a), {.cache = true});
    settle();
    ASSERT_TRUE(a.result.displayObject());
    // The key is the URL as the caller wrote it, without the ".qmv" of the file. Unloading an
    // unknown URL, as on the next line, does nothing.
    loader.unLoad("movies/Intro");
    loader.unLoad("never/loaded");
    // The map and the order list have to shrink together; a URL left in only one of them would
    // upset the count of cached entries.
    EXPECT_TRUE(loader.loaders.empty());
    EXPECT_TRUE(loader.loadersOrder.empty());
    loader.load(LoaderManager::SWF_IMAGE_RESOURCE, "movies/Intro", into(b));
    // Not answered inside `load`, so the unloaded movie is read again, and it loads a second time
    // without trouble.
    EXPECT_EQ(b.calls, 0);
    settle();
    EXPECT_EQ(b.calls, 1);
}

// The generated content folder, read the way the game reads it: through the path the game names
// (no extension, "atlas/../sound"), with the application folder beside it.
TEST(LoaderManagerContent, TheGeneratedGameSoundsLoad) {
    const std::filesystem::path game = std::filesystem::path(QM_BINARY_DIR) / "game";
    // Content generation is a separate step, so a build without it skips the test.
    if (!std::filesystem::exists(game / "global/ui/gameplay/sound/GamePlaySounds.qmv"))
        GTEST_SKIP() << "no generated content in " << game;
    platform::backends::headless::HeadlessHostOptions o;
    // Paths start from `app`, so the leading ".." in the load below climbs to `game`. With
    // "atlas/../" folded away and ".qmv" added, it reaches the same file that was checked above.
    o.appFolder = game / "app";
    platform::backends::headless::HeadlessHost host(o);
    bootstrap::Runtime runtime(host, platform::display::Stage::create(1500, 844),
                               platform::display::Stage::create(1500, 844),
                               std::make_shared<platform::animation::Juggler>());
    bootstrap::RuntimeScope scope(runtime);
    LoaderManager loader;
    std::vector<std::string> reports;
    loader.setAnalyticsSender(
        [&](const std::string&, const std::string& id, const std::string&) { reports.push_back(id); });

    // Stays a null result if the callback never runs, and the `movieClass` check below then fails.
    LoaderResult sounds;
    loader.load(LoaderManager::SWF_EMBEDDED_RESOURCE, "../global/ui/gameplay/atlas/../sound/GamePlaySounds",
                [&](const LoaderResult& r, const std::any&) { sounds = r; },
                {.className = "GamePlaySounds", .cache = true});
    for (int i = 0; i < 3; ++i) {
        // Unlike in `settle`, this ASSERT stands in the test body, so a timeout ends the test
        // here.
        ASSERT_TRUE(host.waitForLoads());
        host.pump();
    }
    EXPECT_TRUE(reports.empty());
    ASSERT_TRUE(sounds.movieClass());
    // Pins the number of sounds in the generated package. Adding or removing one in the content
    // means changing this 32 as well.
    EXPECT_EQ(sounds.movieClass()->constantsOfKind("sound").size(), 32u);
}
