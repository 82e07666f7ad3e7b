#pragma once
// Test helpers around the local backend, shared by its own tests and the backend client's:
// throwaway certificates and settings made by scripts/dev-certs.sh in a temporary folder, a
// server started in-process on free loopback ports with the control interface on, and a bounded
// polling loop (no fixed sleeps).

#include "tests/support/TempFolder.h"
#include "tools/localbackend/LocalBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace test_support {

namespace fs = std::filesystem;
using Object = localbackend::Object;

inline Object readJson(const fs::path& path) {
    std::ifstream in(path);
    return Object::parse(in);
}

/// Certificates and settings as the development set-up makes them, in a folder of their own.
/// `san` overrides the server certificate's names (to test host-name checks).
class DevCerts {
public:
    explicit DevCerts(const std::string& san = "") {
        fs::create_directories(dir_.path() / "content");
        std::string command = "QM_BACKEND_PORT=0 QM_CONTENT_PORT=0 QM_ANALYTICS_PORT=0 ";
        if (!san.empty()) command += "QM_DEV_CERT_SAN='" + san + "' ";
        command += "bash '" + std::string(QM_SOURCE_DIR) + "/scripts/dev-certs.sh' '" + dir_.path().string() +
                   "' '" + (dir_.path() / "content").string() + "' > /dev/null";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("scripts/dev-certs.sh failed");
    }
    [[nodiscard]] const fs::path& dir() const { return dir_.path(); }
    [[nodiscard]] fs::path caFile() const { return dir() / "ca.pem"; }
    [[nodiscard]] fs::path contentDir() const { return dir() / "content"; }
    [[nodiscard]] Object gameSettings() const { return readJson(dir() / "game-settings.json"); }

    /// The local backend's settings from the generated file, made fit for a test: free ports,
    /// a private in-memory database, control on, a fixed random seed.
    [[nodiscard]] localbackend::LocalBackendSettings serverSettings() const {
        auto settings = localbackend::loadSettings((dir() / "localbackend.json").string());
        settings.backendPort = settings.contentPort = settings.analyticsPort = settings.controlPort = 0;
        settings.database = ":memory:";
        settings.control = true;
        settings.randomSeed = 1234;
        return settings;
    }

private:
    TempFolder dir_;
};

/// Made once per test program: the openssl runs take a moment.
inline const DevCerts& sharedCerts() {
    static DevCerts certs;
    return certs;
}

/// Polls `step` until `done` holds or `limit` passes; true when done.
inline bool pollUntil(const std::function<void()>& step, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        step();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

/// A local backend serving in-process on free loopback ports.
class RunningBackend {
public:
    explicit RunningBackend(localbackend::LocalBackendSettings settings)
        : server_(std::make_unique<localbackend::LocalBackend>(std::move(settings))) {
        server_->start();
    }
    RunningBackend() : RunningBackend(sharedCerts().serverSettings()) {}

    localbackend::LocalBackend& server() { return *server_; }
    [[nodiscard]] localbackend::LocalBackend::Ports ports() const { return server_->ports(); }
    [[nodiscard]] std::string backendEndpoint() const {
        return "wss://127.0.0.1:" + std::to_string(ports().backend);
    }
    Object control(Object command) { return server_->control(command); }

    /// The requests the server received since `since` (log indices).
    Object requests(std::uint64_t since = 0) {
        return control(Object{{"command", "requestLog"}, {"since", since}})["entries"];
    }
    std::uint64_t logMark() {
        return control(Object{{"command", "requestLog"}})["next"].get<std::uint64_t>();
    }

private:
    std::unique_ptr<localbackend::LocalBackend> server_;
};

} // namespace test_support
