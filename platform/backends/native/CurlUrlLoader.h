#pragma once
// The host's URL loader on libcurl, for the native and headless hosts.
//
// One worker thread runs every transfer (a curl multi handle) and reads local files; results wait
// in a queue until pump() runs their completions on the frame thread. Completions are never
// moved to the worker: they (and whatever they capture) are made, called and destroyed on the
// frame thread only.
//
// HTTPS always verifies the peer's certificate chain and its name (CURLOPT_SSL_VERIFYPEER and
// VERIFYHOST on; there is no switch to turn them off). `caFile` adds the certificate authorities
// of a PEM file to the system's trusted ones (the local backend's test CA); an unreadable or
// empty CA file is reported and ignored. Only http and https are allowed, also for redirects.

#include "platform/host/UrlLoader.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

namespace platform::backends::native {

struct CurlUrlLoaderOptions {
    /// Relative file paths are taken against this folder (the application folder).
    std::filesystem::path baseFolder = ".";
    /// The root of "app-storage:" addresses; empty: such addresses are refused.
    std::filesystem::path appStorageRoot;
    /// Extra trusted certificate authorities (PEM). Empty: the system's store only.
    std::string caFile;
    std::chrono::milliseconds connectTimeout{10000};
    /// Default limit for a whole transfer (a request may set its own).
    std::chrono::milliseconds timeout{60000};
    long maxRedirects = 5;
    /// Replies and files larger than this fail with an Io error.
    std::size_t maxBytes = std::size_t(256) << 20;
    std::string userAgent = "quillmark/0.1";
};

class CurlUrlLoader final : public host::UrlLoader {
public:
    explicit CurlUrlLoader(CurlUrlLoaderOptions options = {});
    ~CurlUrlLoader() override;
    CurlUrlLoader(const CurlUrlLoader&) = delete;
    CurlUrlLoader& operator=(const CurlUrlLoader&) = delete;

    host::LoadHandle load(host::UrlRequest request, const events::Owner& owner, Completion done) override;
    void pump() override;
    [[nodiscard]] std::size_t pendingCount() const override;

    /// Blocks until every load started so far has finished its transfer (its completion then
    /// runs at the next pump()), or until `limit` passed. True when nothing is in flight. For
    /// tests and headless runs that must wait for the network; the game never calls it.
    bool waitUntilReady(std::chrono::milliseconds limit);

    [[nodiscard]] const CurlUrlLoaderOptions& options() const { return options_; }

    struct Shared;

private:
    struct Waiting {
        Completion done;
        std::function<void(std::span<const std::uint8_t>)> onData; // streaming loads only
        events::Owner owner;
        std::shared_ptr<host::LoadHandle::State> state;
    };

    CurlUrlLoaderOptions options_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    std::unordered_map<std::uint64_t, Waiting> waiting_; // frame thread only
    std::uint64_t nextId_ = 1;
};

/// How an address is read: over the network, or as a local file (with its place on disk). An
/// address that cannot be read gives `error` (Io for an unsupported scheme, Security for an
/// app-storage path that leaves its root). Exposed for tests.
struct ResolvedAddress {
    enum class Kind { Network, File, Invalid } kind = Kind::Invalid;
    std::filesystem::path file;
    host::LoadError error = host::LoadError::None;
    std::string errorText;
};
[[nodiscard]] ResolvedAddress resolveAddress(const std::string& url, const CurlUrlLoaderOptions& options);

} // namespace platform::backends::native
