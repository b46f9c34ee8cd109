#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/url/url_view.hpp>

#include "window_shell/result.hpp"

namespace tavlin::manifest {

// A page address pattern of the form "https://HOST/*" (exactly that host)
// or "https://*.DOMAIN/*" (every proper subdomain of DOMAIN, never DOMAIN
// itself). It admits https pages on the default port, with any path, query,
// fragment or user information; the host is what counts.
class UrlPattern {
public:
    enum class HostForm : std::uint8_t { Exact, Subdomains };

    // Any thread.
    static Result<UrlPattern> parse(std::string_view text);

    const std::string& text() const { return text_; }
    HostForm host_form() const { return host_form_; }
    // The exact host, or the domain under which subdomains match; lower case.
    const std::string& host() const { return host_; }

    // Any thread. Other schemes, IP-address hosts, empty hosts, hosts
    // that are not plain DNS names (percent-encoded, empty labels, a
    // trailing dot) and explicit non-default ports never match.
    bool matches(boost::urls::url_view page_url) const;

private:
    UrlPattern(std::string text, HostForm form, std::string host)
        : text_(std::move(text)), host_form_(form), host_(std::move(host)) {}

    std::string text_;
    HostForm host_form_;
    std::string host_;
};

}  // namespace tavlin::manifest
