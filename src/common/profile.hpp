#pragma once

#include <cstdint>
#include <string_view>

namespace tavlin {

// What a web view shows: selects its script set, its navigation and
// new-window decisions, and what happens to files dropped on it.
enum class Profile : std::uint8_t { Teams = 0, Copilot = 1, Muse = 2, Slack = 3, SlackFull = 4 };

// The name the bridge registration log line gives the profile.
constexpr std::string_view profile_log_name(Profile profile) {
    switch (profile) {
        case Profile::Teams: return "teams";
        case Profile::Copilot: return "copilot";
        case Profile::Muse: return "claude";
        case Profile::Slack: return "slack";
        case Profile::SlackFull: return "slack-full";
    }
    return "teams";
}

}  // namespace tavlin
