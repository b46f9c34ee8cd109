#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/profile.hpp"
#include "window_shell/window_shell.hpp"

// The one navigation rule of every web view, split in two: decide_navigation
// works out what to do from plain values, carry_out_navigation does it. The
// main window and every other web view go through the same pair, so they
// cannot drift apart.
namespace tavlin {

// What tells whether a service web view shows the signed-in service: the
// address it shows (none when it is gone or its address cannot be read)
// and whether it was ever asked to go to a sign-in page.
struct SignedInState {
    std::optional<std::string_view> address;
    bool sign_in_seen = false;
};

// What the rule looks at. Plain values only, so that a decision can be
// worked out, and tested, without a window shell.
struct NavigationRequest {
    Profile profile = Profile::Teams;
    // The address the web view is asked to go to, as the engine reported it.
    std::string_view address;
    // The address the web view shows now; none when the web view is gone or
    // its address cannot be read.
    std::optional<std::string_view> current_address;
    // Whether the web view's label is in the sign-in record.
    bool sign_in_seen = false;
    // A web view with no signed-in state of its own yet (a child window
    // that holds no page) takes another's, given here; none: its own, the
    // two fields above, counts. Teams and Copilot have no signed-in state.
    std::optional<SignedInState> taken_signed_in;
    // Who started the navigation.
    window_shell::NavigationKind kind = window_shell::NavigationKind::Other;
    // For a child window: whether it holds a page of its own (child_page.hpp);
    // none for the main window and the panes.
    std::optional<bool> child_holds_page;
};

enum class NavigationOutcome : std::uint8_t {
    // The web view loads the address.
    Load,
    // The web view refuses it, and the default browser gets it.
    OpenOutside,
    // The web view refuses it and nothing opens it: text that is no address.
    Refuse,
};

// What the rule decided, with the bookkeeping that goes with it. Nothing of
// it has happened yet.
struct NavigationDecision {
    NavigationOutcome outcome = NavigationOutcome::Refuse;
    // For OpenOutside: the address exactly as the engine reported it, never
    // a re-encoded form, so the browser gets what the page wrote.
    std::string external_address;
    // Insert the label into the sign-in record: a service web view was asked
    // for a sign-in or challenge host, whatever the outcome.
    bool record_sign_in_seen = false;
    // Forget the label's Safe Links dismissal: the web view loads an
    // interstitial, and once that forwards outside it is to be dismissed
    // again, even when it is one the web view dismissed before.
    bool forget_safelinks_pair = false;
    // Dismiss the Safe Links interstitial the web view shows, once the
    // engine's callback has returned: it forwarded to an address that went
    // to the browser and would otherwise stay on screen.
    bool dismiss_safelinks_after_callback = false;
    // Close the child window once the engine's callback has returned: it
    // holds no page, and a script or a redirect, not the user, sent it
    // where it may not go, so it would stay open and blank. A refused link
    // the user clicked in it leaves it with what it shows.
    bool close_window_after_callback = false;
    // Close the child window once the engine's callback has returned if its
    // document is empty, nothing written or built in it: it holds no page,
    // and the user's refused link or form would leave it open with nothing
    // to show.
    bool close_empty_window_after_callback = false;

    bool loads() const { return outcome == NavigationOutcome::Load; }
    bool operator==(const NavigationDecision&) const = default;
};

// Any thread. Microsoft's in-app rule for Profile::Teams and
// Profile::Copilot, the service rule for the other profiles.
NavigationDecision decide_navigation(const NavigationRequest& request);

// Main thread, inside the web view's navigation callback. Carries the
// decision out for the web view of the label: records the sign-in, forgets
// the Safe Links pair, hands the address to the browser and queues the
// dismissal and the close, as the decision says. Answers true when the web view is to
// load the address.
bool carry_out_navigation(window_shell::WindowShell& app, const std::string& label,
                          const NavigationDecision& decision);

}  // namespace tavlin
