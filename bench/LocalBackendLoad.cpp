// Load on the local backend: 200 clients (our backend client over real TLS on loopback) log in as
// guests and each send 200 requests one after the other (account reads, game variables, progress
// writes, leaderboards). Reports the throughput, the 99th-percentile reply time and the number of
// requests that got no proper reply (which must be 0), and the server's processor time per
// request (the process's less the client threads'), which the machine's other load does not
// change as much as the reply times. Bounded: it gives up after two minutes.
//
// The clients are shared among a few threads, each with its own I/O context that it waits on
// between rounds, so that the time measured is the server's: one thread polling 200 connections
// in turn, without ever waiting, added its round to every reply and took a processor of its own.

#include "bench/BenchRun.h"
#include "bench/DevCertificates.h"
#include "platform/backends/native/BeastWebSocket.h"
#include "platform/backends/native/OpenSslHmac.h"
#include "platform/host/Clock.h"
#include "platform/host/Log.h"
#include "platform/host/Random.h"
#include "platform/sdk/BackendClient.h"
#include "tools/localbackend/LocalBackend.h"

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::Object;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 200;
constexpr int kRequestsPerClient = 200;
constexpr int kClientThreads = 4;
constexpr auto kLimit = std::chrono::minutes(2);

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

Object requestFor(int n) {
    switch (n % 4) {
    case 0:
        return Object{{"@class", ".AccountDetailsRequest"}};
    case 1:
        return Object{{"@class", ".LogEventRequest"}, {"eventKey", "GET_GAMEVARIABLES"}};
    case 2:
        return Object{{"@class", ".LogEventRequest"},
                      {"eventKey", "FINISH_TUTORIAL"},
                      {"TUTORIAL_ID", "bench_" + std::to_string(n % 16)}};
    default:
        return Object{{"@class", ".LeaderboardDataRequest"},
                      {"challengeInstanceId", nullptr},
                      {"entryCount", 10},
                      {"friendIds", nullptr},
                      {"leaderboardShortCode", "00_01"},
                      {"offset", 0},
                      {"social", false}};
    }
}

struct LoadClient {
    std::shared_ptr<platform::backends::native::BeastWebSocket> socket;
    std::unique_ptr<platform::sdk::BackendClient> client;
    bool loggedIn = false;
    bool waiting = false;
    int sent = 0;
    int answered = 0;
    int failed = 0;
    Clock::time_point sentAt;
};

void BM_LocalBackendLoad(benchmark::State& state) {
    platform::host::log::setLevel(platform::host::log::Level::Error);
    const fs::path certs = qm::bench::makeDevCertificates();
    auto serverSettings = localbackend::loadSettings((certs / "localbackend.json").string());
    serverSettings.backendPort = serverSettings.contentPort = serverSettings.analyticsPort = 0;
    serverSettings.contentDir.clear();
    serverSettings.database = ":memory:";
    localbackend::LocalBackend server(serverSettings);
    server.start();

    std::ifstream in(certs / "game-settings.json");
    Object backendJson = Object::parse(in)["backend"];
    backendJson["endpoint"] = "wss://127.0.0.1:" + std::to_string(server.ports().backend);
    const auto settings = platform::sdk::backendSettingsFromObject(backendJson);

    platform::host::SystemClock clock;
    platform::backends::native::OpenSslHmac hmac;

    std::vector<double> latenciesMs;
    latenciesMs.reserve(std::size_t(kClients) * kRequestsPerClient);
    int lost = 0;
    double seconds = 0;
    double serverCpuUsPerRequest = 0;

    for (auto _ : state) {
        struct Group {
            std::vector<LoadClient> clients;
            std::vector<double> latenciesMs;
            double cpuSeconds = 0; // the thread's own
        };
        std::vector<Group> groups(kClientThreads);
        const auto start = Clock::now();
        const double processCpuAtStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        auto runGroup = [&](Group& group, int first, int count, std::uint32_t seed) {
            platform::host::SeededRandom random(seed);
            auto io = std::make_shared<boost::asio::io_context>();
            group.clients.resize(std::size_t(count));
            group.latenciesMs.reserve(std::size_t(count) * kRequestsPerClient);
            for (int i = 0; i < count; ++i) {
                auto& c = group.clients[std::size_t(i)];
                c.socket = std::make_shared<platform::backends::native::BeastWebSocket>(io);
                c.client = std::make_unique<platform::sdk::BackendClient>(c.socket, hmac, clock, random);
                c.client->init(settings, [](bool) {});
                c.client->send(Object{{"@class", ".DeviceAuthenticationRequest"},
                                      {"deviceId", "bench-" + std::to_string(first + i)},
                                      {"deviceModel", "ANDROID"},
                                      {"deviceName", ""},
                                      {"deviceOS", "ANDROID"},
                                      {"deviceType", ""},
                                      {"operatingSystem", ""}},
                               [&c](const Object& reply) {
                                   c.loggedIn = !reply.contains("error");
                                   if (!c.loggedIn) c.failed = kRequestsPerClient;
                               });
            }
            auto finished = [&] {
                return std::all_of(group.clients.begin(), group.clients.end(), [](const LoadClient& c) {
                    return c.answered + c.failed >= kRequestsPerClient;
                });
            };
            auto& latencies = group.latenciesMs;
            while (!finished() && Clock::now() - start < kLimit) {
                // Waits for the next completion (a reply, a write done) rather than spinning, so
                // that the client threads leave the processors to the server.
                if (io->stopped()) io->restart();
                io->run_one_for(std::chrono::milliseconds(1));
                for (auto& c : group.clients) {
                    c.socket->poll();
                    c.client->update();
                    if (!c.loggedIn || c.waiting || c.sent >= kRequestsPerClient) continue;
                    c.waiting = true;
                    c.sentAt = Clock::now();
                    c.client->send(requestFor(c.sent++), [&c, &latencies](const Object& reply) {
                        c.waiting = false;
                        if (reply.contains("error")) {
                            ++c.failed;
                            return;
                        }
                        ++c.answered;
                        latencies.push_back(
                            std::chrono::duration<double, std::milli>(Clock::now() - c.sentAt).count());
                    });
                }
            }
            // The clients go on this thread, with the context they use.
            group.clients.clear();
            group.cpuSeconds = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        };
        std::vector<std::thread> threads;
        int first = 0;
        for (int t = 0; t < kClientThreads; ++t) {
            const int count = kClients / kClientThreads + (t < kClients % kClientThreads ? 1 : 0);
            threads.emplace_back(runGroup, std::ref(groups[std::size_t(t)]), first, count,
                                 std::uint32_t(11 + t));
            first += count;
        }
        for (auto& thread : threads)
            thread.join();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        double serverCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuAtStart;
        std::size_t answered = 0;
        for (auto& group : groups) {
            serverCpu -= group.cpuSeconds;
            answered += group.latenciesMs.size();
            latenciesMs.insert(latenciesMs.end(), group.latenciesMs.begin(), group.latenciesMs.end());
        }
        lost += kClients * kRequestsPerClient - int(answered);
        serverCpuUsPerRequest = answered ? serverCpu * 1e6 / double(answered) : 0;
        state.SetIterationTime(seconds);
    }
    server.stop();
    std::error_code ignored;
    fs::remove_all(certs, ignored);

    std::sort(latenciesMs.begin(), latenciesMs.end());
    const double p99 =
        latenciesMs.empty() ? 0 : latenciesMs[std::size_t(double(latenciesMs.size() - 1) * 0.99)];
    const double p50 = latenciesMs.empty() ? 0 : latenciesMs[latenciesMs.size() / 2];
    state.counters["requests"] = double(latenciesMs.size());
    state.counters["requests_per_s"] = seconds > 0 ? double(latenciesMs.size()) / seconds : 0;
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["lost"] = lost;
    state.counters["server_cpu_us"] = serverCpuUsPerRequest;
    if (lost > 0) state.SkipWithError("requests were lost");
}

} // namespace

BENCHMARK(BM_LocalBackendLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return qm::bench::runAll(argc, argv);
}
