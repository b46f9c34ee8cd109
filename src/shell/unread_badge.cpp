#include "shell/unread_badge.hpp"

#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "browsing/web_view_profiles.hpp"
#include "common/white_space.hpp"

namespace tavlin {

namespace {

// The title whose count the badge shows now. The title poll brings the same
// title every few seconds; it is answered without parsing or asking the
// shell again. Main thread only.
struct ShownTitle {
    std::optional<std::string> title;
};

// A signed 64-bit decimal: one optional sign, then ASCII digits only. A
// negative value is no count; "-0" is zero.
std::optional<std::int64_t> parse_count(std::string_view text) {
    bool negative = false;
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (negative) return magnitude == 0 ? std::optional<std::int64_t>(0) : std::nullopt;
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

}  // namespace

std::optional<std::int64_t> parse_badge_count(std::string_view title) {
    const std::string_view rest = trim_white_space_front(title);
    if (!rest.starts_with('(')) return std::nullopt;
    const auto close = rest.find(')', 1);
    if (close == std::string_view::npos) return std::nullopt;
    const auto inside = trim_white_space(rest.substr(1, close - 1));
    return parse_count(inside);
}

void tavlin_set_badge(window_shell::WindowShell& app, const std::string& title) {
    // The badge is shown through the main window; without it the badge
    // stays as it is.
    const std::string main{MAIN_LABEL};
    auto& shown = app.states().obtain<ShownTitle>();
    if (!app.window_exists(main)) {
        shown.title.reset();
        return;
    }
    if (shown.title == title) return;
    // A failed request is made again at the next report of the same title.
    if (app.set_badge(main, parse_badge_count(title)))
        shown.title = title;
    else
        shown.title.reset();
}

void clear_unread_badge(window_shell::WindowShell& app) {
    const std::string main{MAIN_LABEL};
    auto& shown = app.states().obtain<ShownTitle>();
    // Whatever the page reports next sets the badge again.
    shown.title.reset();
    if (!app.window_exists(main)) return;
    (void)app.set_badge(main, std::nullopt);
}

}  // namespace tavlin
