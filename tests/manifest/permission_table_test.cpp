#include "manifest/permission_table.hpp"

#include <string>

#include <gtest/gtest.h>

#include "manifest/command_names.hpp"

namespace tavlin::manifest {
namespace {

const PermissionTable& table() {
    static const PermissionTable built = [] {
        auto result = build_permission_table();
        EXPECT_TRUE(result) << (result ? "" : result.error().message);
        return std::move(result).value();
    }();
    return built;
}

struct Call {
    const char* command;
    const char* window_label;
    const char* page_url;
    bool admitted;
};

void expect_admission(std::initializer_list<Call> calls) {
    for (const auto& call : calls) {
        EXPECT_EQ(table().admits(call.command, call.window_label, call.page_url), call.admitted)
            << call.command << " from \"" << call.page_url << "\" in \"" << call.window_label << '"';
    }
}

TEST(PermissionTable, admits_the_services_in_their_windows) {
    expect_admission({
        {"tavlin_set_badge", "main", "https://teams.microsoft.com/v2/", true},
        {"tavlin_set_badge", "main", "https://teams.cloud.microsoft/", true},
        // The Slack pane is a web view inside "main" and is asked about as "main".
        {"tavlin_get_slack_theme_css", "main", "https://app.slack.com/client/T0123/C0456", true},
        {"tavlin_set_window_mode", "copilot", "https://m365.cloud.microsoft/chat?auth=2", true},
        {"tavlin_get_slack_theme_css", "slack-full", "https://app.slack.com/client", true},
        {"tavlin_pin_slack_channel", "slack-popup-1", "https://acme.enterprise.slack.com/", true},
        {"tavlin_theme_applied", "popup-3", "https://login.microsoftonline.com/common/oauth2/v2.0/authorize", true},
        {"tavlin_theme_applied", "popup-4", "https://login.live.com/login.srf", true},
        {"tavlin_theme_applied", "muse-popup-2", "https://contoso.sharepoint.com/sites/x", true},
    });
}

TEST(PermissionTable, grants_every_command_alike) {
    for (const auto command : COMMAND_NAMES) {
        EXPECT_TRUE(table().admits(command, "main", "https://teams.microsoft.com/")) << command;
        EXPECT_FALSE(table().admits(command, "main", "https://claude.ai/new")) << command;
    }
}

TEST(PermissionTable, refuses_muse_pages_in_every_window) {
    expect_admission({
        {"tavlin_set_badge", "main", "https://claude.ai/new", false},
        {"tavlin_open_muse", "main", "https://claude.ai/", false},
        {"tavlin_set_badge", "muse-popup-1", "https://claude.ai/login", false},
        {"tavlin_set_badge", "popup-1", "https://www.claude.ai/", false},
    });
}

TEST(PermissionTable, admits_subdomains_of_wildcard_domains_but_never_the_bare_domain) {
    expect_admission({
        {"tavlin_set_badge", "main", "https://microsoft.com/", false},
        {"tavlin_set_badge", "main", "https://www.microsoft.com/", true},
        {"tavlin_set_badge", "main", "https://a.b.c.microsoft.com/", true},
        {"tavlin_set_badge", "main", "https://office.com/", false},
        {"tavlin_set_badge", "main", "https://www.office.com/", true},
        {"tavlin_set_badge", "main", "https://cloud.microsoft/", false},
        {"tavlin_set_badge", "main", "https://live.com/", false},
        {"tavlin_set_badge", "main", "https://sharepoint.com/", false},
        // Slack's own domain is granted bare through its exact pattern.
        {"tavlin_set_badge", "main", "https://slack.com/", true},
        {"tavlin_set_badge", "main", "https://app.slack.com/", true},
        // Exact patterns name one host: no subdomain of it.
        {"tavlin_set_badge", "main", "https://teams.microsoft.com/", true},
    });
}

TEST(PermissionTable, refuses_other_identity_providers_challenges_and_safe_links) {
    expect_admission({
        {"tavlin_set_badge", "popup-1", "https://accounts.google.com/o/oauth2/auth", false},
        {"tavlin_set_badge", "popup-1", "https://appleid.apple.com/auth/authorize", false},
        {"tavlin_set_badge", "popup-1", "https://newassets.hcaptcha.com/captcha/v1/", false},
        {"tavlin_set_badge", "popup-1", "https://challenges.cloudflare.com/turnstile", false},
        {"tavlin_set_badge", "popup-1",
         "https://nam12.safelinks.protection.outlook.com/?url=https%3A%2F%2Fteams.microsoft.com%2F", false},
        {"tavlin_set_badge", "popup-1", "https://example.okta.com/", false},
    });
}

TEST(PermissionTable, refuses_windows_outside_the_label_patterns) {
    expect_admission({
        // The shell asks with the window's label; a pane's own label is no window.
        {"tavlin_set_badge", "pane-slack", "https://app.slack.com/client", false},
        {"tavlin_set_badge", "pane-muse", "https://teams.microsoft.com/", false},
        {"tavlin_set_badge", "Main", "https://teams.microsoft.com/", false},
        {"tavlin_set_badge", "main ", "https://teams.microsoft.com/", false},
        {"tavlin_set_badge", "", "https://teams.microsoft.com/", false},
        {"tavlin_set_badge", "settings", "https://teams.microsoft.com/", false},
        {"tavlin_set_badge", "copilot-2", "https://m365.cloud.microsoft/", false},
        {"tavlin_set_badge", "popup", "https://login.microsoftonline.com/", false},
    });
}

// Names are compared byte for byte: no trimming, no case folding, no prefix.
TEST(PermissionTable, refuses_names_that_are_not_page_commands) {
    expect_admission({
        {"tavlin_set_badge ", "main", "https://teams.microsoft.com/", false},
        {" tavlin_set_badge", "main", "https://teams.microsoft.com/", false},
        {"TAVLIN_SET_BADGE", "main", "https://teams.microsoft.com/", false},
        {"Tavlin_set_badge", "main", "https://teams.microsoft.com/", false},
        {"tavlin_set", "main", "https://teams.microsoft.com/", false},
        {"tavlin-set-badge", "main", "https://teams.microsoft.com/", false},
        {"tavlin_unknown", "main", "https://teams.microsoft.com/", false},
        {"", "main", "https://teams.microsoft.com/", false},
        // Built-in commands of a window shell.
        {"plugin:window|close", "main", "https://teams.microsoft.com/", false},
        {"close", "main", "https://teams.microsoft.com/", false},
    });
    const std::string with_nul("tavlin_set_badge\0", 17);
    EXPECT_FALSE(table().admits(with_nul, "main", "https://teams.microsoft.com/"));
}

TEST(PermissionTable, refuses_every_scheme_but_https) {
    expect_admission({
        {"tavlin_set_badge", "main", "http://teams.microsoft.com/", false},
        {"tavlin_set_badge", "popup-1", "about:blank", false},
        {"tavlin_set_badge", "popup-1", "about:srcdoc", false},
        {"tavlin_set_badge", "main", "data:text/html,<script>1</script>", false},
        {"tavlin_set_badge", "main", "blob:https://teams.microsoft.com/0b7c5c4e-6c9e-4bde-a2b3-2f8f1a4c9d10", false},
        {"tavlin_set_badge", "main", "wss://teams.microsoft.com/", false},
        {"tavlin_set_badge", "main", "file:///home/user/teams.microsoft.com/", false},
        {"tavlin_set_badge", "main", "javascript:alert(1)", false},
        // Schemes are case-insensitive in URLs.
        {"tavlin_set_badge", "main", "HTTPS://teams.microsoft.com/", true},
    });
}

// A pattern names no port, so only https's default port is admitted; an
// explicit ":443" is that default port.
TEST(PermissionTable, admits_only_the_default_https_port) {
    expect_admission({
        {"tavlin_set_badge", "main", "https://teams.microsoft.com:443/", true},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com:0443/", true},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com:/", true},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com:8443/", false},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com:80/", false},
        {"tavlin_set_badge", "main", "https://www.microsoft.com:8443/", false},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com:0/", false},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com:65979/", false},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com:99999999999999999999443/", false},
    });
}

// User information is not part of the host: the host after "@" decides.
TEST(PermissionTable, judges_the_host_and_not_the_user_information) {
    expect_admission({
        {"tavlin_set_badge", "main", "https://evil.com@teams.microsoft.com/", true},
        {"tavlin_set_badge", "main", "https://user:secret@teams.microsoft.com/", true},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com@evil.com/", false},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com:443@evil.com/", false},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com%40evil.com/", false},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com%2F@evil.com/", false},
        // Browsers read a backslash as a slash and land on evil.com.
        {"tavlin_set_badge", "main", "https://evil.com\\@teams.microsoft.com/", false},
        // A second "@" or a port that is not a number ends the authority
        // early for the URI grammar, where a browser reads another host.
        {"tavlin_set_badge", "main", "https://a@teams.microsoft.com@evil.com", false},
        {"tavlin_set_badge", "main", "https://a@teams.microsoft.com@evil.com/", false},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com:x", false},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com:443x/", false},
    });
}

TEST(PermissionTable, refuses_look_alike_hosts) {
    expect_admission({
        {"tavlin_set_badge", "main", "https://teams.microsoft.com.evil.com/", false},
        {"tavlin_set_badge", "main", "https://evilmicrosoft.com/", false},
        {"tavlin_set_badge", "main", "https://teams-microsoft.com/", false},
        {"tavlin_set_badge", "main", "https://notslack.com/", false},
        {"tavlin_set_badge", "main", "https://slack.com.evil.com/", false},
        {"tavlin_set_badge", "main", "https://evil.com/teams.microsoft.com/", false},
        {"tavlin_set_badge", "main", "https://evil.com/?next=https://teams.microsoft.com/", false},
        {"tavlin_set_badge", "main", "https://evil.com#teams.microsoft.com", false},
    });
}

// Hosts compare in lower case, as URL parsing normalises them. A trailing
// dot names the same DNS host, but URL patterns compare host texts, so
// "teams.microsoft.com." is not "teams.microsoft.com" and is refused, as
// are empty labels.
TEST(PermissionTable, compares_host_texts_case_insensitively_and_nothing_looser) {
    expect_admission({
        {"tavlin_set_badge", "main", "https://TEAMS.Microsoft.COM/", true},
        {"tavlin_set_badge", "main", "https://App.Slack.Com/client", true},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com./", false},
        {"tavlin_set_badge", "main", "https://www.microsoft.com./", false},
        {"tavlin_set_badge", "main", "https://a..microsoft.com/", false},
        {"tavlin_set_badge", "main", "https://.microsoft.com/", false},
        {"tavlin_set_badge", "main", "https://teams%2Emicrosoft.com/", false},
    });
}

// Internationalised names arrive from the engine in their punycode form: a
// punycode label under a granted domain is that domain's, a punycode
// look-alike of the domain is not. Raw non-ASCII is no valid URI.
TEST(PermissionTable, treats_punycode_labels_as_plain_labels) {
    expect_admission({
        {"tavlin_set_badge", "main", "https://xn--80ak6aa92e.microsoft.com/", true},
        {"tavlin_set_badge", "main", "https://teams.xn--mcrosoft-n2a.com/", false},
        {"tavlin_set_badge", "main", "https://teams.micr\xD0\xBEsoft.com/", false},
        {"tavlin_set_badge", "main", "https://app.sl\xC3\xA4" "ck.com/", false},
    });
}

TEST(PermissionTable, refuses_addresses_without_a_host_name) {
    expect_admission({
        {"tavlin_set_badge", "main", "https://13.107.6.158/", false},
        {"tavlin_set_badge", "main", "https://[2603:1036::1]/", false},
        {"tavlin_set_badge", "main", "https:///teams.microsoft.com/", false},
        {"tavlin_set_badge", "main", "https:teams.microsoft.com", false},
        {"tavlin_set_badge", "main", "https://", false},
        {"tavlin_set_badge", "main", "", false},
        {"tavlin_set_badge", "main", "teams.microsoft.com", false},
        {"tavlin_set_badge", "main", "//teams.microsoft.com/", false},
        {"tavlin_set_badge", "main", " https://teams.microsoft.com/", false},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com/ ", false},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com/\n", false},
    });
    const std::string with_nul("https://teams.microsoft.com\0.evil.com/", 38);
    EXPECT_FALSE(table().admits("tavlin_set_badge", "main", with_nul));
}

TEST(PermissionTable, admits_any_path_query_and_fragment) {
    expect_admission({
        {"tavlin_set_badge", "main", "https://teams.microsoft.com", true},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com/_#/conversations/19:abc?ctx=chat", true},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com/v2/?x=1&y=%20#frag", true},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com?only=query", true},
    });
}

// The engine leaves these bytes as written in a path, query or fragment
// (the URL standard does), though RFC 3986 does not allow them there.
TEST(PermissionTable, admits_addresses_as_the_engine_writes_them) {
    expect_admission({
        {"tavlin_set_badge", "main", "https://teams.microsoft.com/v2/?q=a|b{c}[d]`", true},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com/x|y/[1]/{2}", true},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com/_#/conversations/x?ctx={a}|b#c", true},
        {"tavlin_set_badge", "main", "https://teams.microsoft.com/100%/x?p=%zz", true},
        {"tavlin_get_slack_theme_css", "main", "https://app.slack.com/client/T01/C02?x=|", true},
        {"tavlin_set_badge", "main", "https://evil.example/?next=|teams.microsoft.com", false},
        {"tavlin_set_badge", "main", "https://evil.example/|@teams.microsoft.com/", false},
        {"tavlin_set_badge", "main", "http://teams.microsoft.com/?q=|", false},
    });
}

TEST(PermissionTable, answers_huge_addresses_without_trouble) {
    const std::string huge_path = "https://teams.microsoft.com/" + std::string(1 << 20, 'a');
    EXPECT_TRUE(table().admits("tavlin_set_badge", "main", huge_path));
    const std::string huge_host = "https://" + std::string(1 << 20, 'a') + ".evil.com/";
    EXPECT_FALSE(table().admits("tavlin_set_badge", "main", huge_host));
}

}  // namespace
}  // namespace tavlin::manifest
