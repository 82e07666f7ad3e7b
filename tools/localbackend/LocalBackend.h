#pragma once
// The local backend: one process that plays the game's remote peers on this machine, on loopback
// ports only:
//   - the backend protocol, a WebSocket over TLS at /ws/<API key> (ServerLogic answers);
//   - the content folder over HTTPS (GET and HEAD of files inside the folder, nothing outside);
//   - the analytics sink (HTTPS POST of event batches, signature-checked, stored);
//   - optionally, a test control interface (HTTPS POST /control), off unless the settings turn
//     it on: refuse connections, garble or refuse handshakes, redirect, drop connections, push
//     messages or raw frames, delay replies, move the server's clock, read the request log.
//
// The network's work (TLS, HTTP, WebSocket reads, writes and framing) runs on a small pool of
// threads, each connection on a strand of its own; every request's logic, every access to the
// store and all the control state run in one strand's turn, one at a time. start() runs the pool
// in the background (tests, the benchmark), run() with the calling thread as one of it (the
// executable).

#include "tools/localbackend/Json.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace localbackend {

struct LocalBackendSettings {
    std::string bindAddress = "127.0.0.1"; // must be a loopback address
    std::uint16_t backendPort = 0;         ///< 0: any free port (see ports())
    std::uint16_t contentPort = 0;
    std::uint16_t analyticsPort = 0;
    std::uint16_t controlPort = 0;
    std::string certificateFile; ///< PEM chain of the server certificate
    std::string privateKeyFile;  ///< PEM key
    std::string contentDir;      ///< served over HTTPS; empty: no content server
    std::string apiKey;          ///< 12 characters; the WebSocket path is /ws/<apiKey>
    std::string secret;          ///< 32 characters; the connect handshake's HMAC key
    std::string analyticsSecret; ///< signs analytics batches; empty: signatures not checked
    std::string database = ":memory:";
    Object seed;                  ///< the seed document (seed.json)
    bool control = false;         ///< the test control interface
    std::uint32_t randomSeed = 0; ///< 0: seeded from the system
    /// Connections (WebSocket and HTTPS) served at once; more are closed as they arrive.
    std::size_t maxConnections = 1024;
    /// A WebSocket that has not proved the application's secret by then is closed.
    std::int64_t authenticationTimeoutMs = 5000;
    /// Analytics events one game key may store in a minute; more are refused (429).
    std::size_t analyticsEventsPerKeyPerMinute = 2000;
    /// Threads for the network's work; 0: as many as the machine has, at most 4.
    std::size_t ioThreads = 0;
};

/// Reads a settings file. Relative paths in it are taken from the file's folder; "seedFile" names
/// the seed document. Throws std::runtime_error with a clear message on any problem (never
/// printing the key or the secret).
LocalBackendSettings loadSettings(const std::string& path);

class LocalBackend {
public:
    struct Ports {
        std::uint16_t backend = 0;
        std::uint16_t content = 0;
        std::uint16_t analytics = 0;
        std::uint16_t control = 0;
    };

    /// Checks the settings and opens the database; throws std::runtime_error when they are unusable.
    explicit LocalBackend(LocalBackendSettings settings);
    ~LocalBackend(); ///< stops

    LocalBackend(const LocalBackend&) = delete;
    LocalBackend& operator=(const LocalBackend&) = delete;

    /// Binds every listener (so ports() is known when it returns) and serves on a thread of its own.
    void start();
    /// Binds and serves on the calling thread until stop() or SIGINT/SIGTERM.
    void run();
    /// Stops serving and joins the thread. Safe to call twice.
    void stop();

    [[nodiscard]] Ports ports() const;

    /// One command of the control interface, from any thread: {"command": name, ...arguments}.
    /// Returns the command's result; {"error": text} for an unknown or malformed command.
    /// Throws std::logic_error when the settings did not turn control on.
    Object control(const Object& command);

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace localbackend
