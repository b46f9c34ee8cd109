#include "manifest/url_pattern.hpp"

#include <gtest/gtest.h>

#include "manifest/services.hpp"

namespace tavlin::manifest {
namespace {

TEST(UrlPattern, parses_exact_and_subdomain_patterns) {
    const auto exact = UrlPattern::parse("https://teams.microsoft.com/*");
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact.value().host_form(), UrlPattern::HostForm::Exact);
    EXPECT_EQ(exact.value().host(), "teams.microsoft.com");
    EXPECT_EQ(exact.value().text(), "https://teams.microsoft.com/*");

    const auto wildcard = UrlPattern::parse("https://*.slack.com/*");
    ASSERT_TRUE(wildcard);
    // The wildcard form stores its host without the "*." prefix, so host() is the domain that the
    // subdomains sit under.
    EXPECT_EQ(wildcard.value().host_form(), UrlPattern::HostForm::Subdomains);
    EXPECT_EQ(wildcard.value().host(), "slack.com");
}

TEST(UrlPattern, parses_every_page_pattern_of_the_service_table) {
    for (const auto text : services::PERMISSION_PAGE_PATTERNS) {
        EXPECT_TRUE(UrlPattern::parse(text)) << text;
    }
}

// A pattern names a scheme, a host and the path "/*", and nothing else; a
// text that says more or less is refused rather than read loosely.
TEST(UrlPattern, refuses_texts_it_cannot_read_exactly) {
    // Besides wrong schemes and paths, hosts are refused when they carry a port, user info, upper
    // case, an empty or trailing label, a percent escape, or an IP literal. A star is refused
    // anywhere but as a single leading "*." before a real domain.
    for (const char* text : {
             "",
             "teams.microsoft.com",
             "http://teams.microsoft.com/*",
             "wss://teams.microsoft.com/*",
             "https://teams.microsoft.com",
             "https://teams.microsoft.com/",
             "https://teams.microsoft.com/v2/*",
             "https://teams.microsoft.com/*?x=1",
             "https://teams.microsoft.com/*#top",
             "https://teams.microsoft.com:443/*",
             "https://user@teams.microsoft.com/*",
             "https://Teams.Microsoft.com/*",
             "https://teams.microsoft.com./*",
             "https://teams..microsoft.com/*",
             "https://*/*",
             "https://*./*",
             "https://*microsoft.com/*",
             "https://*.*.microsoft.com/*",
             "https://teams.*.com/*",
             "https://13.107.6.158/*",
             "https://[::1]/*",
             "https://teams%2Emicrosoft.com/*",
             "https:///*",
         }) {
        EXPECT_FALSE(UrlPattern::parse(text)) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace tavlin::manifest
