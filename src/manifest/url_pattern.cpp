#include "manifest/url_pattern.hpp"

#include <algorithm>

#include <boost/url/parse.hpp>
#include <boost/url/scheme.hpp>

#include "address/address.hpp"

namespace tavlin::manifest {

namespace {

constexpr std::string_view WILDCARD_PREFIX = "*.";
constexpr std::uint16_t HTTPS_DEFAULT_PORT = 443;

char to_lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_host_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

// A lower-case host name of non-empty labels. Trailing dots, empty labels
// and anything beyond letters, digits, "-" and "_" are refused, so that a
// host is either a plain DNS name or no match at all.
bool is_plain_host(std::string_view host) {
    if (host.empty() || host.front() == '.' || host.back() == '.') return false;
    if (host.find("..") != std::string_view::npos) return false;
    return std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || is_host_char(c); });
}

// Only https on its default port counts. An empty port after ":" is the
// default port, and so is an explicit 443 (with or without leading zeros).
bool is_https_on_default_port(boost::urls::url_view url) {
    if (url.scheme_id() != boost::urls::scheme::https) return false;
    if (!url.has_port() || url.port().empty()) return true;
    return url.port_number() == HTTPS_DEFAULT_PORT;
}

// The page's host in lower case, or empty when it is not a plain name:
// IP addresses, a missing or empty host and percent-encoded hosts give
// empty, which matches no pattern.
std::string plain_host_of(boost::urls::url_view url) {
    if (url.host_type() != boost::urls::host_type::name) return {};
    const std::string_view encoded = url.encoded_host();
    std::string host(encoded.size(), '\0');
    std::transform(encoded.begin(), encoded.end(), host.begin(), to_lower_ascii);
    return is_plain_host(host) ? host : std::string();
}

}  // namespace

Result<UrlPattern> UrlPattern::parse(std::string_view text) {
    const auto refuse = [text](std::string_view why) {
        return make_error("page pattern \"" + std::string(text) + "\" " + std::string(why));
    };
    const auto parsed = boost::urls::parse_uri(text);
    if (!parsed) return refuse("is not a URI");
    const boost::urls::url_view url = *parsed;
    if (url.scheme() != "https") return refuse("must use https");
    if (url.has_userinfo() || url.has_port() || url.has_query() || url.has_fragment())
        return refuse("may name only a host and the path /*");
    if (url.encoded_path() != "/*") return refuse("must have the path /*");
    if (url.host_type() != boost::urls::host_type::name) return refuse("must name a host");

    std::string_view host = url.encoded_host();
    HostForm form = HostForm::Exact;
    if (host.starts_with(WILDCARD_PREFIX)) {
        form = HostForm::Subdomains;
        host.remove_prefix(WILDCARD_PREFIX.size());
    }
    if (!is_plain_host(host)) return refuse("must name a lower-case host or *. and a domain");
    return UrlPattern(std::string(text), form, std::string(host));
}

// The path needs no test: "/*" admits every path, the empty one included.
bool UrlPattern::matches(boost::urls::url_view page_url) const {
    if (!is_https_on_default_port(page_url)) return false;
    const std::string page_host = plain_host_of(page_url);
    if (page_host.empty()) return false;
    if (host_form_ == HostForm::Exact) return page_host == host_;
    // A proper subdomain: the suffix rule of the host lists without the
    // domain itself (a plain host never begins with a dot).
    return page_host != host_ && host_matches_suffix(page_host, host_);
}

}  // namespace tavlin::manifest
