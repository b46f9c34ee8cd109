/*
 * Holds the address tests behind the navigation and new-window rules, and the main-thread glue
 * that feeds them. Host tests compare against suffix tables from the services manifest.
 * address_stays_inside combines them with the auth-word scan and service_surface_reached into one
 * verdict per profile. navigation_allowed fills a NavigationRequest with the web view's current
 * address and sign-in record, then hands decide_navigation's result to carry_out_navigation.
 * open_external screens out local file addresses before calling the desktop handler.
 */
#include "browsing/navigation_policy.hpp"

#include <algorithm>
#include <array>

#include <boost/url/grammar/ci_string.hpp>

#include "browsing/browsing_state.hpp"
#include "browsing/navigation_decision.hpp"
#include "common/ascii_text.hpp"
#include "common/diag_log.hpp"
#include "manifest/services.hpp"

namespace tavlin {
namespace {

// Texts in an address's path or query that mark a sign-in or challenge page.
constexpr std::array<std::string_view, 12> AUTH_WORDS = {
    "/saml",   "/sso",     "/oauth",   "/authorize", "/login",       "/signin",
    "/auth/",  "/captcha", "hcaptcha", "recaptcha",  "samlresponse", "samlrequest",
};

// True when the host matches at least one suffix of the table; an empty table gives false.
template <std::size_t N>
bool matches_any_suffix(std::string_view host, const std::array<std::string_view, N>& suffixes) {
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [host](std::string_view suffix) { return host_matches_suffix(host, suffix); });
}

}  // namespace

// Local documents stay in, any other non-web address is refused, and a web address with no host
// never matches.
bool is_in_app(const boost::urls::url_view& url) {
    if (is_local_document(url)) return true;
    if (!is_web_address(url)) return false;
    const std::string host = address_host(url);
    return !host.empty() && matches_any_suffix(host, services::IN_APP_SUFFIXES);
}

// Every profile other than Muse is tested against the Slack suffixes.
bool service_host_matches(Profile profile, std::string_view host) {
    if (profile == Profile::Muse) return matches_any_suffix(host, services::MUSE_SUFFIXES);
    return matches_any_suffix(host, services::SLACK_SUFFIXES);
}

// A sign-in host either equals an entry of the exact list or matches a sign-in suffix.
bool auth_host_matches(std::string_view host) {
    const auto& exact = services::SIGNIN_EXACT_HOSTS;
    return std::find(exact.begin(), exact.end(), host) != exact.end() ||
           matches_any_suffix(host, services::SIGNIN_SUFFIXES);
}

bool url_looks_like_auth(const boost::urls::url_view& url) {
    // A parsed address holds only ASCII in its encoded path and query (the
    // parser refuses anything else, and the engine percent-encodes every
    // other character), so ASCII lower-casing lower-cases it completely.
    std::string text = ascii_lower(url.encoded_path());
    // The '?' keeps path and query apart. Path "/foo/" with query "login=1" reads "/foo/?login=1",
    // which holds no "/login", where plain joining would match.
    text += '?';
    text += ascii_lower(url.encoded_query());
    return std::any_of(AUTH_WORDS.begin(), AUTH_WORDS.end(),
                       [&text](std::string_view word) { return text.find(word) != std::string::npos; });
}

bool service_surface_reached(Profile profile, const boost::urls::url_view& url, bool sign_in_seen) {
    const std::string host = address_host(url);
    const std::string_view path = url.encoded_path();
    switch (profile) {
        case Profile::Teams:
        case Profile::Copilot:
            return false;
        case Profile::Slack:
        // Example: "/client/T01" has 'T' at index 8 and counts; "/client/" alone is too short.
        case Profile::SlackFull:
            // A workspace page: "/client/" and a workspace id, which begins with "T".
            return host == services::SLACK_CLIENT_HOST && path.size() >= 9 && path.starts_with("/client/") &&
                   path[8] == 'T';
        // Muse counts as reached only on a Muse host, off any "/login" or "/auth" path, and once a
        // sign-in was seen; before that every address counts as off the service.
        case Profile::Muse:
            return matches_any_suffix(host, services::MUSE_SUFFIXES) &&
                   path.find("/login") == std::string_view::npos && path.find("/auth") == std::string_view::npos &&
                   sign_in_seen;
    }
    return false;
}

bool address_stays_inside(Profile profile, const boost::urls::url_view& url,
                          std::optional<std::string_view> current, bool sign_in_seen) {
    // Teams and Copilot ignore the current address and the sign-in record.
    if (profile == Profile::Teams || profile == Profile::Copilot) return is_in_app(url);
    if (is_local_document(url)) return true;
    if (!is_web_address(url)) return false;
    const std::string host = address_host(url);
    if (service_host_matches(profile, host) || auth_host_matches(host) || url_looks_like_auth(url)) return true;
    // A missing or unparseable current address counts as off the service, so the address stays
    // inside; only a web view on the signed-in surface sends foreign hosts out.
    const auto current_url = current ? parse_address(*current) : std::nullopt;
    return !current_url || !service_surface_reached(profile, *current_url, sign_in_seen);
}

std::optional<std::string> readable_current_address(window_shell::WindowShell& app, const std::string& label) {
    if (!app.webview_exists(label)) return std::nullopt;
    auto read = app.current_url(label);
    if (!read) return std::nullopt;
    return std::move(read).value();
}

SignedInReading read_signed_in(window_shell::WindowShell& app, const std::string& label) {
    return {readable_current_address(app, label), navigation_records(app).sign_in_seen.contains(label)};
}

namespace {

// request holds string_views into url and own, so the decision is made and carried out before this
// returns, while both are alive.
bool navigation_allowed(window_shell::WindowShell& app, const std::string& label, NavigationRequest request,
                        const std::string& url) {
    const SignedInReading own = read_signed_in(app, label);
    request.address = url;
    if (own.address) request.current_address = *own.address;
    request.sign_in_seen = own.sign_in_seen;
    return carry_out_navigation(app, label, decide_navigation(request));
}

}  // namespace

bool profile_navigation_allowed(window_shell::WindowShell& app, const std::string& label, Profile profile,
                                const std::string& url) {
    NavigationRequest request;
    request.profile = profile;
    return navigation_allowed(app, label, request, url);
}

bool child_navigation_allowed(window_shell::WindowShell& app, const std::string& label, Profile profile,
                              const std::string& url, window_shell::NavigationKind kind, bool holds_page,
                              const std::optional<SignedInReading>& taken) {
    NavigationRequest request;
    request.profile = profile;
    request.kind = kind;
    request.child_holds_page = holds_page;
    // The taken reading is copied field by field, but its address view still points into the
    // caller's reading, which must outlive this call.
    if (taken) {
        SignedInState state;
        if (taken->address) state.address = *taken->address;
        state.sign_in_seen = taken->sign_in_seen;
        request.taken_signed_in = state;
    }
    return navigation_allowed(app, label, request, url);
}

bool is_local_file_address(std::string_view url) {
    // Leading ASCII whitespace is skipped, so "  FILE:/etc" counts; substr clips to the text's
    // end, so a short tail such as "fi" just compares unequal.
    const auto start = url.find_first_not_of(" \t\n\r\f\v");
    if (start == std::string_view::npos) return false;
    return boost::urls::grammar::ci_is_equal(url.substr(start, 5), std::string_view("file:"));
}

void open_external(window_shell::WindowShell& app, const std::string& url) {
    // A page must not get a file of this machine opened by its default
    // application: that would run whatever the page can point at.
    if (is_local_file_address(url)) {
        diag_log(app, "open-external refused: local file address");
        return;
    }
    app.open_external(url);
}

}  // namespace tavlin
