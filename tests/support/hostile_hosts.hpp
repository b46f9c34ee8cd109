#pragma once

#include <array>

// Hosts a page may put in an about, blob or data address it opens, each
// with the text its "child window created" line must hold: a forged start
// banner, a carriage return, ESC and BEL, NUL, the line and next-line
// separators, a right-to-left override that would show "exe.gnp" as
// "png.exe", and a byte that is not UTF-8.
namespace tavlin::testing {

struct HostileHost {
    const char* host;  // as the page's address carries it
    const char* logged;
};

inline constexpr std::array<HostileHost, 8> HOSTILE_HOSTS{{
    {"x%0A%5B1700000000%5D%20===%20tavlin%20start%20v0.1.43%20===", R"(x\n[1700000000] === tavlin start v0.1.43 ===)"},
    {"x%0Dy", R"(x\ry)"},
    {"x%1B%5B2J%07y", R"(x\u{1b}[2J\u{7}y)"},
    {"x%00y", R"(x\u{0}y)"},
    {"x%E2%80%A8y", R"(x\u{2028}y)"},
    {"x%C2%85y", R"(x\u{85}y)"},
    {"%E2%80%AEexe.gnp", R"(\u{202e}exe.gnp)"},
    {"x%FFy", "x\xEF\xBF\xBDy"},
}};

// The schemes whose addresses with a host become popups.
inline constexpr std::array<const char*, 3> HOSTILE_SCHEMES{"about", "blob", "data"};

}  // namespace tavlin::testing
