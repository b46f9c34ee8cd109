#pragma once

#include <string>
#include <string_view>

#include <boost/url/url_view.hpp>

#include "shell/profile.hpp"
#include "window_shell/window_shell.hpp"

// Keeps every web view on the services it exists to show; everything else
// goes to the default browser.
namespace tavlin {

bool host_matches_suffix(std::string_view host, std::string_view suffix);
bool is_in_app(const boost::urls::url_view& url);
bool service_host_matches(Profile profile, std::string_view host);
bool auth_host_matches(std::string_view host);
bool url_looks_like_auth(const boost::urls::url_view& url);
bool service_surface_reached(std::string_view label, Profile profile, const boost::urls::url_view& url);

// Main thread. true loads the address, false refuses it (and hands it to
// the browser).
bool profile_navigation_allowed(window_shell::WindowShell& app, const std::string& label, Profile profile,
                                const boost::urls::url_view& url);

// Any thread. Hands the address to the desktop's default handler.
void open_external(window_shell::WindowShell& app, const std::string& url);

}  // namespace tavlin
