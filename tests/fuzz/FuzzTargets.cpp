/*
 * Feeds raw bytes to the parsers, decoders and clients of the program, one small function for
 * each, and lists these functions by name in a table. A target drops its results: an input that is
 * refused counts as normal, and only a crash, a sanitizer report or an escaping exception is a
 * fault. The functions take the same span of bytes and build their objects anew on each run, so
 * that an input behaves alike whenever it is replayed. Callers reach them through targets, for the
 * whole table, or findTarget, for one name.
 */
#include "tests/fuzz/FuzzTargets.h"

#include "core/di/ServiceContainerBuilder.h"
#include "core/di/ServiceContainerError.h"
#include "core/settings/Settings.h"
#include "platform/backends/native/SdlImageDecoder.h"
#include "platform/backends/web/WebImageDecoder.h"
#include "platform/display/ParticleSystem.h"
#include "platform/host/Clock.h"
#include "platform/host/KeyValueStore.h"
#include "platform/host/Log.h"
#include "platform/host/Object.h"
#include "platform/host/Random.h"
#include "platform/host/Sha256.h"
#include "platform/host/Xml.h"
#include "platform/movie/MoviePackage.h"
#include "platform/movie/ZipArchive.h"
#include "platform/sdk/BackendClient.h"
#include "tests/support/FakeWebSocket.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace qm_fuzz {

namespace {

using Input = std::span<const std::uint8_t>;

// A view and not a copy: it is valid only as long as the input, may hold zero bytes and has no
// terminator.
std::string_view textOf(Input input) {
    return {reinterpret_cast<const char*>(input.data()), input.size()};
}

// Errors are expected on almost every input: they are kept from the console.
struct Quiet {
    // Works for as long as the Quiet object lives, so a target keeps it as a named local for its
    // whole run.
    platform::host::log::Capture capture;
};

// Reads the data of each listed entry too, so that the contents are covered and not only the list.
void zip(Input input) {
    Quiet quiet;
    auto archive = platform::movie::ZipArchive::fromMemory({input.begin(), input.end()});
    if (!archive) return;
    for (const auto& entry : archive->entries())
        (void)archive->data(entry);
}

void movie(Input input) {
    Quiet quiet;
    auto package = platform::movie::MoviePackage::loadFromMemory(input);
    if (package) (void)package->mainClass();
}

void xml(Input input) {
    (void)platform::host::XmlDocument::parse(textOf(input));
}

void particles(Input input) {
    Quiet quiet;
    auto system = platform::display::ParticleSystem::fromXml(textOf(input), nullptr, "fuzz");
    // A fixed seed makes the same input give the same particles on each run.
    system->setRandomSeed(1);
    system->start(platform::display::ParticleSystem::FOREVER);
    // An ordinary frame, a long stall and an absurdly long step, so that large times are covered
    // as well.
    for (double frame : {1.0 / 60, 0.5, 1e9})
        system->advanceTime(frame);
}

void settings(Input input) {
    Quiet quiet;
    const auto read = game::core::settings::Settings::fromText(textOf(input), "fuzz", nullptr);
    // One plain key, one nested key and one longer name, to try lookups of different shapes on
    // whatever was read.
    for (const char* key : {"a", "a.b", "content.server_url"})
        (void)read.getString(key);
}

// Storage objects are read from their file: the input is written to one first.
void storage(Input input) {
    Quiet quiet;
    // The process id keeps fuzzers running side by side from writing over each other's file.
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qm-fuzz-storage-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the store reads it. Truncation leaves no tail of a longer earlier input.
    std::ofstream(folder / "fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
    platform::host::KeyValueStore store(folder);
    auto object = store.object("fuzz");
    if (!object) return;
    // Walks the keys found in the file and reads each one back through the object's own getter.
    for (const auto& [key, value] : object->data().items())
        (void)object->get(key).dump();
}

// A services document whose every class name is known, so that the whole check and creation run.
void services(Input input) {
    Quiet quiet;
    using namespace game::core::di;
    const auto text = textOf(input);
    if (platform::jsonNestsDeeperThan(text)) return; // refused before parsing, as every reader does
    auto document = platform::Object::parse(text, nullptr, /*allow_exceptions*/ false);
    if (document.is_discarded()) return;
    // Filled from the document itself, so this must happen before the document is moved into the
    // builder. Each factory ignores its arguments and returns a bare Service.
    ServiceClassRegistry classes;
    if (document.is_array())
        for (const auto& entry : document)
            if (entry.is_object() && entry.contains("className") && entry["className"].is_string())
                classes[entry["className"].get<std::string>()] = [](const std::vector<ArgumentValue>&) {
                    return std::make_shared<Service>();
                };
    auto builder = std::make_shared<ServiceContainerBuilder>();
    builder->setClasses(std::move(classes));
    builder->setServicesData(std::move(document));
    builder->setParametersData(platform::Object::object());
    builder->setSettings(
        std::make_shared<game::core::settings::Settings>(platform::Object::object(), nullptr));
    // These two errors are the accepted ways to refuse a document. An exception of another type
    // leaves the target and shows up as a fault.
    try {
        builder->init();
    } catch (const ServiceContainerError&) {
    } catch (const ServiceClassNotFoundError&) {
    }
}

// The decoder is made anew for each input, so nothing is carried over from the last picture.
void nativePicture(Input input) {
    Quiet quiet;
    (void)platform::backends::native::SdlImageDecoder().decode(input, "fuzz");
}

void browserPicture(Input input) {
    Quiet quiet;
    (void)platform::backends::web::WebImageDecoder().decode(input, "fuzz");
}

// What the backend client reads from the server. The input is the server's frames, one a line;
// "@ID" in a frame stands for the requestId of the first request sent, so that replies can
// reach their request. Each input plays twice: from the first frame (the connect handshake
// reads it), and after a handshake the server completed with two requests under way.
void backendReply(Input input) {
    Quiet quiet;
    std::vector<std::string> frames;
    // Splits at line ends: "a\n\nb" gives "a", an empty frame and "b", while a single line end
    // after the last frame adds nothing.
    for (std::string_view rest = textOf(input); !rest.empty();) {
        const auto end = rest.find('\n');
        frames.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    // Shared by both plays, so the second one starts at the time the first one reached; the random
    // source and the client are new for each.
    platform::host::ManualClock clock;
    platform::host::PortableHmac hmac;
    platform::sdk::BackendSettings settings;
    settings.endpoint = "wss://127.0.0.1:9";
    settings.apiKey = "fuzzfuzzfuzz";
    settings.secret = "0123456789abcdefghijABCDEFGHIJkl";
    for (const bool handshaken : {false, true}) {
        platform::host::SeededRandom random(1);
        auto socket = std::make_shared<test_support::FakeWebSocket>();
        platform::sdk::BackendClient client(socket, hmac, clock, random);
        // Dumping walks the whole object, so a damaged value inside a message is touched too.
        auto read = [](const platform::Object& object) { (void)object.dump(); };
        client.setMessageHandler(read);
        client.init(settings, [](bool) {});
        socket->serverAccepts();
        // Without a handshake no request has been sent, so "@ID" becomes this word and matches no
        // request.
        std::string id = "none";
        if (handshaken) {
            // The handshake takes two replies, first the nonce and then the session id; only then
            // are the two requests sent.
            socket->serverSends(R"({"@class":".AuthenticatedConnectResponse","nonce":"n0"})");
            socket->serverSends(R"({"@class":".AuthenticatedConnectResponse","sessionId":"s0"})");
            id = client.send(platform::Object{{"@class", ".AccountDetailsRequest"}}, read);
            client.send(platform::Object{{"@class", ".LogEventRequest"}, {"eventKey", "GET_GAMEVARIABLES"}},
                        read);
        }
        // A copy on purpose: the stored frame keeps its "@ID" for the second play, where the id
        // differs.
        for (std::string frame : frames) {
            // The search goes on behind the inserted id, so the loop ends even if an id should
            // contain "@ID" itself.
            for (auto at = frame.find("@ID"); at != std::string::npos; at = frame.find("@ID", at + id.size()))
                frame.replace(at, 3, id);
            socket->serverSends(frame);
            client.update();
            // Time passes between frames, so an input with many lines also moves the client's
            // clock far ahead.
            clock.advance(250);
        }
    }
}

// A name is also the folder of the target's kept inputs under tests/fuzz/corpus. A new entry needs
// such a folder with at least one file, and a folder without an entry fails the corpus test.
constexpr Target kTargets[] = {
    {"zip", zip},
    {"movie", movie},
    {"xml", xml},
    {"particles", particles},
    {"settings", settings},
    {"storage", storage},
    {"services", services},
    {"native-picture", nativePicture},
    {"browser-picture", browserPicture},
    {"backend-reply", backendReply},
};

} // namespace

// The span points into a constant table, so it stays valid for the whole run of the program.
std::span<const Target> targets() {
    return kTargets;
}

// Needs the exact name, hyphens included, and gives null for an unknown one.
const Target* findTarget(std::string_view name) {
    for (const auto& target : kTargets)
        if (target.name == name) return &target;
    return nullptr;
}

} // namespace qm_fuzz
