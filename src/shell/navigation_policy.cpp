#include "shell/navigation_policy.hpp"

#include <algorithm>
#include <array>

#include <boost/url/grammar/ci_string.hpp>
#include <boost/url/grammar/hexdig_chars.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/rfc/pchars.hpp>

#include "common/app_state.hpp"
#include "common/ascii_text.hpp"
#include "common/diag_log.hpp"
#include "manifest/services.hpp"
#include "shell/navigation_decision.hpp"

namespace tavlin {
namespace {

// Texts in an address's path or query that mark a sign-in or challenge page.
constexpr std::array<std::string_view, 12> AUTH_WORDS = {
    "/saml",   "/sso",     "/oauth",   "/authorize", "/login",       "/signin",
    "/auth/",  "/captcha", "hcaptcha", "recaptcha",  "samlresponse", "samlrequest",
};

bool scheme_is(const boost::urls::url_view& url, std::string_view scheme) {
    return boost::urls::grammar::ci_is_equal(url.scheme(), scheme);
}

template <std::size_t N>
bool matches_any_suffix(std::string_view host, const std::array<std::string_view, N>& suffixes) {
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [host](std::string_view suffix) { return host_matches_suffix(host, suffix); });
}

// A byte the URL standard accepts in a domain name, ASCII only: the engine
// hands non-ASCII domains over in their punycode form.
bool is_domain_byte(unsigned char c) {
    constexpr std::string_view forbidden = "#%/:<>?@[\\]^|";
    return c > 0x20 && c < 0x7f && forbidden.find(static_cast<char>(c)) == std::string_view::npos;
}

// The bytes RFC 3986 allows as written in a path, query or fragment.
constexpr auto URI_TEXT_CHARS = boost::urls::pchars + '/' + '?';

// The engine serialises addresses by the URL standard, which leaves some
// bytes as written that RFC 3986, and so Boost.URL, refuses: "|", "^",
// "[", "]", "{", "}" and "`" in a path or query, spaces, quotes and angle
// brackets in a data address, a "%" not followed by two hex digits, a
// second "#". They are percent-encoded after the authority, which servers
// read the same; the authority is left as written and must parse as it is.
std::string escape_for_rfc3986(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::string(text);
    std::size_t rest = colon + 1;
    if (text.substr(rest, 2) == "//") rest = std::min(text.find_first_of("/?#", rest + 2), text.size());

    std::string escaped(text.substr(0, rest));
    escaped.reserve(text.size());
    bool in_fragment = false;
    for (std::size_t i = rest; i < text.size(); ++i) {
        const char c = text[i];
        const bool valid_escape = c == '%' && i + 2 < text.size() &&
                                  boost::urls::grammar::hexdig_chars(text[i + 1]) &&
                                  boost::urls::grammar::hexdig_chars(text[i + 2]);
        const bool fragment_start = c == '#' && !in_fragment;
        if (URI_TEXT_CHARS(c) || valid_escape || fragment_start) {
            in_fragment = in_fragment || fragment_start;
            escaped += c;
            continue;
        }
        constexpr std::string_view hex = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(c);
        escaped += '%';
        escaped += hex[byte >> 4];
        escaped += hex[byte & 0x0f];
    }
    return escaped;
}

}  // namespace

bool is_web_address(const boost::urls::url_view& url) {
    const auto id = url.scheme_id();
    return id == boost::urls::scheme::http || id == boost::urls::scheme::https;
}

bool is_local_document(const boost::urls::url_view& url) {
    return scheme_is(url, "about") || scheme_is(url, "data") || scheme_is(url, "blob");
}

std::optional<boost::urls::url> parse_address(std::string_view text) {
    const std::string escaped = escape_for_rfc3986(text);
    auto parsed = boost::urls::parse_uri(escaped);
    if (!parsed) return std::nullopt;
    // Boost.URL ends an authority early at a second "@" or at a port that is
    // not a number and takes the rest for a path without its leading "/";
    // the engine would read another host there, so such text is refused.
    const std::string_view path = parsed->encoded_path();
    if (parsed->has_authority() && !path.empty() && !path.starts_with('/')) return std::nullopt;
    boost::urls::url url(*parsed);
    url.normalize_scheme();
    if (is_web_address(url) && url.host_type() == boost::urls::host_type::name) {
        const std::string host = url.host();
        if (!std::all_of(host.begin(), host.end(), [](unsigned char c) { return is_domain_byte(c); }))
            return std::nullopt;
        url.set_encoded_host(ascii_lower(host));
    }
    return url;
}

std::string address_host(const boost::urls::url_view& url) {
    if (!url.has_authority()) return {};
    return is_web_address(url) ? ascii_lower(url.host()) : url.host();
}

bool host_matches_suffix(std::string_view host, std::string_view suffix) {
    if (host == suffix) return true;
    return host.size() > suffix.size() && host.ends_with(suffix) && host[host.size() - suffix.size() - 1] == '.';
}

bool is_in_app(const boost::urls::url_view& url) {
    if (is_local_document(url)) return true;
    if (!is_web_address(url)) return false;
    const std::string host = address_host(url);
    return !host.empty() && matches_any_suffix(host, services::IN_APP_SUFFIXES);
}

bool service_host_matches(Profile profile, std::string_view host) {
    if (profile == Profile::Muse) return matches_any_suffix(host, services::MUSE_SUFFIXES);
    return matches_any_suffix(host, services::SLACK_SUFFIXES);
}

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
        case Profile::SlackFull:
            // A workspace page: "/client/" and a workspace id, which begins with "T".
            return host == services::SLACK_CLIENT_HOST && path.size() >= 9 && path.starts_with("/client/") &&
                   path[8] == 'T';
        case Profile::Muse:
            return matches_any_suffix(host, services::MUSE_SUFFIXES) &&
                   path.find("/login") == std::string_view::npos && path.find("/auth") == std::string_view::npos &&
                   sign_in_seen;
    }
    return false;
}

bool profile_navigation_allowed(window_shell::WindowShell& app, const std::string& label, Profile profile,
                                const std::string& url) {
    // A web view that is gone, or whose address cannot be read, has no
    // current address.
    std::optional<std::string> current;
    if (app.webview_exists(label)) {
        if (auto read = app.current_url(label)) current = std::move(read).value();
    }
    NavigationRequest request;
    request.profile = profile;
    request.address = url;
    if (current) request.current_address = *current;
    request.sign_in_seen = app_state(app).SERVICE_AUTH_SEEN.contains(label);
    return carry_out_navigation(app, label, decide_navigation(request));
}

bool is_local_file_address(std::string_view url) {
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
