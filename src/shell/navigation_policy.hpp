#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>

#include "common/profile.hpp"
#include "window_shell/window_shell.hpp"

// Keeps every web view on the services it exists to show; everything else
// goes to the default browser.
//
// Addresses are Boost.URL views. Their scheme and host are compared without
// regard to ASCII case (the engine hands them over in lower case already);
// their path and query are compared exactly as written, percent-encoded.
namespace tavlin {

// Any thread. Parses an address the engine or a page handed over. Bytes
// that the engine's URL serialisation leaves as written but RFC 3986 does
// not allow ("|", "[", a stray "%", a space in a data address, ...) are
// percent-encoded after the authority first, so the address's text may
// differ from the input in those bytes only. Returns none for text that is
// not an absolute address, for an authority that does not parse as written
// (non-ASCII hosts among them: the engine hands those over in punycode), and
// for an http or https host that is not a plain ASCII domain once decoded.
// Otherwise the scheme and an http or https host come back in lower case.
// Callers refuse an address that does not parse and open nothing for it.
std::optional<boost::urls::url> parse_address(std::string_view text);

// Any thread. The address's host as compared by the host lists: the empty
// text when it has none; lower-cased for http and https.
std::string address_host(const boost::urls::url_view& url);

// Any thread: pure scheme, host and address tests.
bool is_web_address(const boost::urls::url_view& url);
// Addresses that load in every web view whatever else they hold: about,
// data and blob.
bool is_local_document(const boost::urls::url_view& url);
bool host_matches_suffix(std::string_view host, std::string_view suffix);
bool is_in_app(const boost::urls::url_view& url);
bool service_host_matches(Profile profile, std::string_view host);
bool auth_host_matches(std::string_view host);
bool url_looks_like_auth(const boost::urls::url_view& url);

// Any thread. Whether a web view of the profile, now on the given address,
// shows the signed-in service; sign_in_seen tells whether that web view was
// ever asked to go to a sign-in page.
bool service_surface_reached(Profile profile, const boost::urls::url_view& url, bool sign_in_seen);

// Main thread, from a web view's navigation callback. Decides what the web
// view of the label does with the address, as the engine reported it, and
// carries that out (navigation_decision.hpp). true loads the address;
// false refuses it, and it goes to the browser unless it is no address.
bool profile_navigation_allowed(window_shell::WindowShell& app, const std::string& label, Profile profile,
                                const std::string& url);

// Whether the address names a file of this machine ("file:" in any case).
bool is_local_file_address(std::string_view url);

// Any thread. Hands the address to the desktop's default handler; local
// file addresses are refused with a log line.
void open_external(window_shell::WindowShell& app, const std::string& url);

}  // namespace tavlin
