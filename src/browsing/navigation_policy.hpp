#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <boost/url/url_view.hpp>

#include "address/address.hpp"
#include "browsing/browsing_state.hpp"
#include "common/profile.hpp"
#include "window_shell/window_shell.hpp"

// Keeps every web view on the services it exists to show; everything else
// goes to the default browser. Addresses are read by address/address.hpp.
namespace tavlin {

// Any thread: pure host and address tests.
bool is_in_app(const boost::urls::url_view& url);
bool service_host_matches(Profile profile, std::string_view host);
bool auth_host_matches(std::string_view host);
bool url_looks_like_auth(const boost::urls::url_view& url);

// Any thread. Whether a web view of the profile, now on the given address,
// shows the signed-in service; sign_in_seen tells whether that web view was
// ever asked to go to a sign-in page.
bool service_surface_reached(Profile profile, const boost::urls::url_view& url, bool sign_in_seen);

// Any thread. The rule that navigations and new windows share: whether the
// address stays inside a web view of the profile. Teams and Copilot keep
// Microsoft's addresses and local documents. The service profiles keep
// local documents, their service, sign-in pages and addresses with a
// sign-in word; other web addresses only while the web view does not show
// the signed-in service (current: its current address, none when it is gone
// or cannot be read; one that does not parse counts as off the service).
bool address_stays_inside(Profile profile, const boost::urls::url_view& url,
                          std::optional<std::string_view> current, bool sign_in_seen);

// Main thread. The web view's current address; none when the web view is
// gone or its address cannot be read.
std::optional<std::string> readable_current_address(window_shell::WindowShell& app, const std::string& label);

// Main thread. What tells now whether the web view of the label shows the
// signed-in service: its current address and its sign-in record.
SignedInReading read_signed_in(window_shell::WindowShell& app, const std::string& label);

// Main thread, from a web view's navigation callback. Decides what the web
// view of the label does with the address, as the engine reported it, and
// carries that out (navigation_decision.hpp). true loads the address;
// false refuses it, and it goes to the browser unless it is no address.
bool profile_navigation_allowed(window_shell::WindowShell& app, const std::string& label, Profile profile,
                                const std::string& url);
// The same for a child window, which a refusal may close: kind says who
// started the navigation, holds_page whether the child holds a page of its
// own, and taken, for a child with no signed-in state of its own yet, the
// one it counts as having (none: its own).
bool child_navigation_allowed(window_shell::WindowShell& app, const std::string& label, Profile profile,
                              const std::string& url, window_shell::NavigationKind kind, bool holds_page,
                              const std::optional<SignedInReading>& taken);

// Whether the address names a file of this machine ("file:" in any case).
bool is_local_file_address(std::string_view url);

// Any thread. Hands the address to the desktop's default handler; local
// file addresses are refused with a log line.
void open_external(window_shell::WindowShell& app, const std::string& url);

}  // namespace tavlin
