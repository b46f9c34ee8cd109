#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/profile.hpp"

// The new-window rule of every web view, the twin of decide_navigation:
// decide_new_window works out from plain values whether a page's request
// for a new window gets a popup, goes to the browser or is denied;
// profile_new_window (child_windows.hpp) carries that out.
namespace tavlin {

// What the rule looks at. Plain values only, so that a decision can be
// worked out, and tested, without a window shell.
struct NewWindowRequest {
    // The profile of the web view that asks for the window.
    Profile opener_profile = Profile::Teams;
    // The address the page asked for, as the engine reported it.
    std::string_view address;
    // The address the opener shows now; none when it is gone or its
    // address cannot be read.
    std::optional<std::string_view> opener_address;
    // Whether the opener's label is in the sign-in record.
    bool sign_in_seen = false;
};

enum class NewWindowOutcome : std::uint8_t {
    // A popup window of the application takes the page.
    Popup,
    // The page gets no window, and the default browser gets the address.
    OpenOutside,
    // The page gets no window and nothing opens it: text that is no address.
    Deny,
};

// The three popup forms, each with its own label prefix.
enum class PopupKind : std::uint8_t { Teams, Muse, Slack };

// "popup", "muse-popup" or "slack-popup": joined to the popup's number by "-".
std::string_view popup_label_prefix(PopupKind kind);

// What the rule decided, with the bookkeeping that goes with it. Nothing of
// it has happened yet.
struct NewWindowDecision {
    NewWindowOutcome outcome = NewWindowOutcome::Deny;
    // For Popup: its form, the title it is built with and its profile.
    PopupKind popup_kind = PopupKind::Teams;
    std::string popup_title;
    Profile popup_profile = Profile::Teams;
    // For OpenOutside: the address exactly as the engine reported it, and
    // the host the log line names (empty when it has none).
    std::string external_address;
    std::string external_host;
    // For OpenOutside from Teams or Copilot: every window whose web view
    // shows a Safe Links interstitial is dismissed once the engine's
    // callback has returned, since the interstitial that opened the address
    // would otherwise stay on screen.
    bool dismiss_safelinks_windows_after_callback = false;

    bool operator==(const NewWindowDecision&) const = default;
};

// The address a request is decided and carried out for: the engine
// reports an empty one for a window opened without an address, which a
// page sees as "about:blank" (it may then write into it or send it on).
std::string_view requested_address(std::string_view reported);

// Any thread. Microsoft's in-app rule for Teams and Copilot openers, the
// service rule for the others: the same rules the navigation decision
// follows, a popup standing for a load.
NewWindowDecision decide_new_window(const NewWindowRequest& request);

}  // namespace tavlin
