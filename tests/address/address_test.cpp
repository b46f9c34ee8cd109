#include "address/address.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tavlin {
namespace {

// The front of an address: scheme and host as the engine reads them, and
// nothing for text the engine would never write or would read otherwise.
TEST(ParseAddressFront, reads_scheme_and_authority_of_what_the_engine_writes) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> scheme_and_host;  // none: no address
    };
    const Case cases[] = {
        {"plain page", "https://teams.microsoft.com/v2/", "https teams.microsoft.com"},
        {"raw bar and brackets after the host", "https://teams.microsoft.com/a|b?x=[1]", "https teams.microsoft.com"},
        {"second hash", "https://teams.microsoft.com/#a#b", "https teams.microsoft.com"},
        {"stray percent", "https://teams.microsoft.com/100%?p=%zz", "https teams.microsoft.com"},
        {"query right after the host", "https://teams.microsoft.com?x=|", "https teams.microsoft.com"},
        {"user information", "https://x@teams.microsoft.com/", "https teams.microsoft.com"},
        {"host behind user information", "https://teams.microsoft.com@evil.example/", "https evil.example"},
        {"backslash ends the host", "https://evil.example\\@teams.microsoft.com/", "https evil.example"},
        {"numeric port", "https://teams.microsoft.com:8443/", "https teams.microsoft.com"},
        {"no authority", "about:blank", "about "},
        // Boost.URL would end these authorities early where the engine
        // reads another host.
        {"second at sign", "https://a@teams.microsoft.com@evil.com", std::nullopt},
        {"second at sign, then a path", "https://a@teams.microsoft.com@evil.com/x", std::nullopt},
        {"port that is no number", "https://teams.microsoft.com:x", std::nullopt},
        {"port that is no number, then a path", "https://teams.microsoft.com:x/", std::nullopt},
        // Text the engine never writes.
        {"blank", "https://teams.microsoft.com/a b", std::nullopt},
        {"raw non-ASCII", "https://ex\xC3\xA4mple.org/", std::nullopt},
        {"control character", "https://teams.microsoft.com/\t", std::nullopt},
        {"relative", "//teams.microsoft.com/", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto front = parse_address_front(c.text);
        EXPECT_EQ(front.has_value(), c.scheme_and_host.has_value());
        if (!front || !c.scheme_and_host) continue;
        EXPECT_EQ(std::string(front->scheme()) + " " + std::string(front->host()), *c.scheme_and_host);
    }
}

}  // namespace
}  // namespace tavlin
