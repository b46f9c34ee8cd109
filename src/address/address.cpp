#include "address/address.hpp"

#include <algorithm>

#include <boost/url/grammar/ci_string.hpp>
#include <boost/url/grammar/hexdig_chars.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/rfc/pchars.hpp>

namespace tavlin {
namespace {

std::string lower_ascii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = boost::urls::grammar::to_lower(c);
    return lowered;
}

bool scheme_is(const boost::urls::url_view& url, std::string_view scheme) {
    return boost::urls::grammar::ci_is_equal(url.scheme(), scheme);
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

// Boost.URL ends an authority early at a second "@" or at a port that is not
// a number and takes the rest for a path without its leading "/"; the engine
// would read another host there, so such text is no address.
bool authority_ended_early(const boost::urls::url_view& url) {
    const std::string_view path = url.encoded_path();
    return url.has_authority() && !path.empty() && !path.starts_with('/');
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
    if (!parsed || authority_ended_early(*parsed)) return std::nullopt;
    boost::urls::url url(*parsed);
    url.normalize_scheme();
    if (is_web_address(url) && url.host_type() == boost::urls::host_type::name) {
        const std::string host = url.host();
        if (!std::all_of(host.begin(), host.end(), [](unsigned char c) { return is_domain_byte(c); }))
            return std::nullopt;
        url.set_encoded_host(lower_ascii(host));
    }
    return url;
}

std::optional<boost::urls::url_view> parse_address_front(std::string_view text) {
    // Blanks, control characters and raw non-ASCII never occur in an
    // address the engine wrote, so text holding any of them is no address.
    const bool printable_ascii = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7f;
    });
    if (!printable_ascii) return std::nullopt;
    std::string_view front = text;
    const auto colon = text.find(':');
    if (colon != std::string_view::npos && text.substr(colon + 1, 2) == "//")
        front = text.substr(0, text.find_first_of("/?#\\", colon + 3));
    auto parsed = boost::urls::parse_uri(front);
    if (!parsed || authority_ended_early(*parsed)) return std::nullopt;
    return *parsed;
}

std::string address_host(const boost::urls::url_view& url) {
    if (!url.has_authority()) return {};
    return is_web_address(url) ? lower_ascii(url.host()) : url.host();
}

bool host_matches_suffix(std::string_view host, std::string_view suffix) {
    if (host == suffix) return true;
    return host.size() > suffix.size() && host.ends_with(suffix) && host[host.size() - suffix.size() - 1] == '.';
}

}  // namespace tavlin
