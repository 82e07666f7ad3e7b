#pragma once
// The host's URL loader in the browser, on the page's fetch().
//
// Addresses:
//   "https://host/x", "http://host/x"   fetched (the page's CORS rules apply)
//   "relative/x", "../global/x.png"     fetched, resolved by the browser against the page's address
//                                       ("../global/x.png" from a page in /bin/ is /global/x.png)
//   "app-storage:a/b"                   read from the AppStorage files (the IndexedDB-backed folder,
//                                       already in memory once the host is prepared)
//   "file://...", "/absolute/path"      refused with an Io error: a page has no file system
//
// How the asynchronous browser meets the synchronous interface: load() starts a fetch() in the
// page and returns. The page's promise handlers only record the result (in JavaScript, per
// loader); pump() collects the finished results and runs their completions on the frame thread.
// Results that need no fetch (app-storage files, refused addresses) wait for the next pump() in
// the same way, so a completion never runs inside load(). Cancelling a handle, the owner's expiry
// and destroying the loader drop the completion (the fetch is aborted when it is still running).
//
// Streaming: a request with `onData` gets the parts of a successful body as the page's stream
// (ReadableStream) delivers them, copied out at each pump() before the completion; a request with
// a `stallLimit` is ended only when no part came for that long (its whole-transfer limit is not
// used). `maxBytes` counts a streamed body too.
//
// Errors: a reply outside 200..299 is an Http error with its status and body. Any failure to get
// a reply at all (refused connection, unknown host, a CORS refusal, a certificate or other TLS
// failure) is an Io error: fetch() reports them all as one TypeError and does not tell TLS
// failures apart, so this loader never gives a Security error for the network (it does for an
// app-storage path that leaves its root, as natively). A time-out and a reply over `maxBytes` are
// Io errors too. Request headers the browser forbids (User-Agent, Host, ...) are dropped by it.

#include "platform/host/UrlLoader.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::backends::web {

struct FetchUrlLoaderOptions {
    /// The root of "app-storage:" addresses; empty: such addresses are refused.
    std::filesystem::path appStorageRoot;
    /// Default limit for a whole transfer (a request may set its own).
    std::chrono::milliseconds timeout{60000};
    /// Limit for each address of fetchWithProgress (the program's own large download).
    std::chrono::milliseconds downloadTimeout{600000};
    /// Replies and files larger than this fail with an Io error.
    std::size_t maxBytes = std::size_t(256) << 20;
};

class FetchUrlLoader final : public host::UrlLoader {
public:
    explicit FetchUrlLoader(FetchUrlLoaderOptions options = {});
    ~FetchUrlLoader() override;
    FetchUrlLoader(const FetchUrlLoader&) = delete;
    FetchUrlLoader& operator=(const FetchUrlLoader&) = delete;

    host::LoadHandle load(host::UrlRequest request, const events::Owner& owner, Completion done) override;
    void pump() override;
    [[nodiscard]] std::size_t pendingCount() const override;

    /// Fetches every address at once; progress(bytesLoaded, bytesTotal) summed over all of them
    /// (total grows as sizes become known) as data arrives, then done(responses in the order of
    /// `urls`). Callbacks inside pump(). The handle cancels the whole group.
    /// Both callbacks are dropped once `owner` has expired.
    host::LoadHandle fetchWithProgress(std::vector<std::string> urls, const events::Owner& owner,
                                       std::function<void(std::uint64_t, std::uint64_t)> progress,
                                       std::function<void(std::vector<host::UrlResponse>)> done);

    [[nodiscard]] const FetchUrlLoaderOptions& options() const { return options_; }

    /// How an address is served (exposed for tests).
    struct Address {
        enum class Kind { Fetch, File, Refused } kind = Kind::Refused;
        std::filesystem::path file; ///< Kind::File
        host::LoadError error = host::LoadError::None;
        std::string errorText;
    };
    [[nodiscard]] static Address classify(const std::string& url, const FetchUrlLoaderOptions& options);

private:
    // One load() or one fetchWithProgress() group: its transfers (one per address) and who hears.
    struct Load {
        std::shared_ptr<host::LoadHandle::State> state;
        events::Owner owner = events::Owner::none();
        Completion done;                                           // a single load
        std::function<void(std::span<const std::uint8_t>)> onData; // a single streaming load
        std::vector<std::uint8_t> parts; // a streaming body's bytes taken from the page, to hand out
        std::function<void(std::uint64_t, std::uint64_t)> progress;    // a group
        std::function<void(std::vector<host::UrlResponse>)> groupDone; // a group
        bool group = false;
        std::vector<std::string> urls; // as requested
        std::vector<int> transfers;    // JavaScript ids, 0 when none
        std::vector<std::optional<host::UrlResponse>> results;
        std::size_t remaining = 0;
        std::uint64_t reportedLoaded = 0;
        std::uint64_t reportedTotal = 0;
        bool reportedOnce = false;
    };
    struct Ready {
        std::uint64_t load;
        std::size_t index;
        host::UrlResponse response;
    };

    std::uint64_t begin(Load load);
    // Starts the transfer of one address of load `id` (or queues its immediate result).
    void startTransfer(std::uint64_t id, std::size_t index, const host::UrlRequest& request);
    [[nodiscard]] host::UrlResponse takeResult(int transfer, const std::string& url);
    // Moves the body parts the page holds for `transfer` to the end of `load.parts`.
    static void takeParts(Load& load, int transfer);
    [[nodiscard]] bool dropped(const Load& load) const;
    void abortTransfers(Load& load);

    FetchUrlLoaderOptions options_;
    int jsLoader_;                                                    // this loader's number in the glue
    std::map<std::uint64_t, Load> loads_;                             // in start order
    std::map<int, std::pair<std::uint64_t, std::size_t>> transferOf_; // JavaScript id -> (load, index)
    std::vector<Ready> immediate_;                                    // results that wait for the next pump
    std::uint64_t nextLoad_ = 1;
};

} // namespace platform::backends::web
