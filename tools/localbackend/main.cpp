// localbackend: serves the game's backend protocol, content folder and analytics sink on
// loopback ports, from a settings file (scripts/dev-certs.sh writes a development one).
//
//   localbackend --settings build/dev/localbackend.json

#include "platform/host/Log.h"
#include "tools/localbackend/LocalBackend.h"

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    std::string settingsPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc)
            settingsPath = argv[++i];
        else if (std::strcmp(argv[i], "--verbose") == 0)
            platform::host::log::setLevel(platform::host::log::Level::Debug);
        else {
            std::cerr << "usage: localbackend --settings <file.json> [--verbose]\n";
            return 2;
        }
    }
    if (settingsPath.empty()) {
        std::cerr << "usage: localbackend --settings <file.json> [--verbose]\n";
        return 2;
    }
    try {
        localbackend::LocalBackend server(localbackend::loadSettings(settingsPath));
        server.run();
    } catch (const std::exception& e) {
        platform::host::log::error("localbackend", e.what());
        return 1;
    }
    return 0;
}
