#pragma once
// Throwaway certificates and settings for the benchmarks that run the local backend: the
// development set-up script writes them into a fresh temporary folder (free ports).

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace qm::bench {

/// A fresh folder holding the development CA, a server certificate, "localbackend.json" and
/// "game-settings.json". The caller removes it.
inline std::filesystem::path makeDevCertificates() {
    std::string folder = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) throw std::runtime_error("mkdtemp failed");
    const std::string command = "QM_BACKEND_PORT=0 QM_CONTENT_PORT=0 QM_ANALYTICS_PORT=0 bash '" +
                                std::string(QM_SOURCE_DIR) + "/scripts/dev-certs.sh' '" + folder + "' '" +
                                folder + "' > /dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("scripts/dev-certs.sh failed");
    return folder;
}

} // namespace qm::bench
