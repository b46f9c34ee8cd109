#pragma once

#include <cstddef>
#include <string>

namespace tavlin::window_shell {

// A size as a refusal names it: "16 MiB", "64 KiB", or the bytes where
// neither fits whole. Pure.
inline std::string size_text(std::size_t bytes) {
    constexpr std::size_t KIB = 1024;
    if (bytes != 0 && bytes % (KIB * KIB) == 0) return std::to_string(bytes / (KIB * KIB)) + " MiB";
    if (bytes != 0 && bytes % KIB == 0) return std::to_string(bytes / KIB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace tavlin::window_shell
