#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace tavlin::testing {

// A field of /proc/<pid>/status in KiB (VmRSS, VmHWM, ...); 0 when missing.
inline long status_kib(const std::string& field, const std::string& pid = "self") {
    std::ifstream status("/proc/" + pid + "/status");
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with(field + ":")) continue;
        std::istringstream value(line.substr(field.size() + 1));
        long kib = 0;
        value >> kib;
        return kib;
    }
    return 0;
}

// Sets a process's peak resident size back to its current one; whether
// the system allowed it.
inline bool reset_peak(const std::string& pid = "self") {
    std::ofstream clear("/proc/" + pid + "/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

}  // namespace tavlin::testing
