/*
 * Tests the navigation policy in two layers. The first layer covers the pure checks: host suffix
 * matching, the service host lists, in-app and sign-in detection, the Slack workspace test and
 * address parsing. The second layer runs profile_navigation_allowed against a FakeShell, which
 * records the addresses handed to the desktop, the tasks posted for later and the diagnostics log
 * written under a temporary data directory. Each fixture test opens windows by label, sets or
 * breaks their current address, asks the policy, then checks what was opened, queued, closed or
 * logged.
 */
#include "browsing/navigation_policy.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browsing/browsing_state.hpp"
#include "fake_webview_window.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using window_shell::FakeShell;

// Parses through the same parse_address the policy uses. On refusal it records a non-fatal failure
// here and returns about:invalid, so the calling loop keeps running its other cases instead of
// stopping.
boost::urls::url parsed(std::string_view text) {
    auto url = parse_address(text);
    if (!url) ADD_FAILURE() << "does not parse: " << text;
    return url ? *url : boost::urls::url("about:invalid");
}

std::string https(std::string_view host, std::string_view rest = "/") {
    return "https://" + std::string(host) + std::string(rest);
}

// --- Host tests -------------------------------------------------------------

TEST(HostMatchesSuffix, follows_the_suffix_rule_byte_for_byte) {
    // One row per check: the host, the suffix it is tested against, and the expected answer.
    struct Case {
        std::string_view host, suffix;
        bool expected;
    };
    // The rows show the rule: an exact match, or the suffix preceded by a dot. Letters glued to
    // the front, a trailing dot, upper case and the empty host all fail.
    const Case cases[] = {
        {"example.com", "example.com", true},
        {"teams.example.com", "example.com", true},
        {"a.b.example.com", "example.com", true},
        {"evilexample.com", "example.com", false},
        {"example.com.", "example.com", false},
        {"teams.example.com.", "example.com", false},
        {"example.com.evil.org", "example.com", false},
        {"EXAMPLE.COM", "example.com", false},
        {"com", "example.com", false},
        {"", "example.com", false},
    };
    // The failure message names both strings, so a bad row can be found within the loop.
    for (const auto& c : cases)
        EXPECT_EQ(host_matches_suffix(c.host, c.suffix), c.expected) << c.host << " / " << c.suffix;
}

// The host lists of the service table, written out here.
constexpr std::string_view IN_APP_DOMAINS[] = {
    "microsoft.com",   "microsoftonline.com",
    "microsoft365.com", "office.com",
    "office.net",      "sharepoint.com",
    "live.com",        "skype.com",
    "cloud.microsoft", "safelinks.protection.outlook.com",
    "msauth.net",      "msftauth.net",
};
// These hosts count only for the Slack and SlackFull profiles, as the loop below checks.
constexpr std::string_view SLACK_DOMAINS[] = {"slack.com", "slack-edge.com", "slack-imgs.com", "slack-files.com"};
// Exact hosts: only the name itself matches, unlike the suffix entries around it.
constexpr std::string_view SIGN_IN_HOSTS[] = {"login.microsoftonline.com", "login.live.com", "accounts.google.com",
                                              "appleid.apple.com"};
constexpr std::string_view SIGN_IN_DOMAINS[] = {"okta.com", "onelogin.com", "hcaptcha.com", "facebook.com",
                                                "challenges.cloudflare.com"};

// For each list, the bare entry and a one-label subdomain must match. The entry with letters glued
// in front ("evil", "x") and the entry with a trailing dot must not, so a plain ends-with check
// without a dot boundary would fail here.
TEST(HostLists, suffix_entries_take_subdomains_but_not_prefixed_letters_or_a_trailing_dot) {
    for (std::string_view entry : IN_APP_DOMAINS) {
        const std::string host(entry);
        EXPECT_TRUE(is_in_app(parsed(https(host)))) << host;
        EXPECT_TRUE(is_in_app(parsed(https("x." + host)))) << host;
        EXPECT_FALSE(is_in_app(parsed(https("evil" + host)))) << host;
        EXPECT_FALSE(is_in_app(parsed(https(host + ".")))) << host;
    }
    for (std::string_view entry : SIGN_IN_DOMAINS) {
        const std::string host(entry);
        EXPECT_TRUE(auth_host_matches(host)) << host;
        EXPECT_TRUE(auth_host_matches("x." + host)) << host;
        EXPECT_FALSE(auth_host_matches("x" + host)) << host;
        EXPECT_FALSE(auth_host_matches(host + ".")) << host;
    }
    for (std::string_view entry : SLACK_DOMAINS) {
        const std::string host(entry);
        // Slack hosts are checked as a subdomain under Slack and bare under SlackFull, so both
        // profiles are covered by each entry.
        EXPECT_TRUE(service_host_matches(Profile::Slack, "files." + host)) << host;
        EXPECT_TRUE(service_host_matches(Profile::SlackFull, host)) << host;
        EXPECT_FALSE(service_host_matches(Profile::Muse, host)) << host;
        EXPECT_FALSE(service_host_matches(Profile::Slack, "x" + host)) << host;
    }
    // Muse has only the claude.ai suffix, and Slack does not take it.
    EXPECT_TRUE(service_host_matches(Profile::Muse, "claude.ai"));
    EXPECT_TRUE(service_host_matches(Profile::Muse, "www.claude.ai"));
    EXPECT_FALSE(service_host_matches(Profile::Muse, "evilclaude.ai"));
    EXPECT_FALSE(service_host_matches(Profile::Slack, "claude.ai"));
    EXPECT_FALSE(service_host_matches(Profile::Muse, "claude.ai."));
    // Nothing else is in the lists.
    for (const char* host : {"outlook.com", "protection.outlook.com", "teams.com", "google.com", "apple.com",
                             "cloudflare.com", "example.org"}) {
        // Parents and neighbours of listed entries, such as protection.outlook.com above the Safe
        // Links entry, must match in none of the three lists.
        EXPECT_FALSE(is_in_app(parsed(https(host)))) << host;
        EXPECT_FALSE(auth_host_matches(host)) << host;
        EXPECT_FALSE(service_host_matches(Profile::Slack, host)) << host;
        EXPECT_FALSE(service_host_matches(Profile::Muse, host)) << host;
    }
}

// A subdomain of an exact sign-in host is refused, e.g. x.login.live.com.
TEST(HostLists, exact_sign_in_hosts_take_no_subdomains) {
    for (std::string_view entry : SIGN_IN_HOSTS) {
        const std::string host(entry);
        EXPECT_TRUE(auth_host_matches(host)) << host;
        EXPECT_FALSE(auth_host_matches("x." + host)) << host;
        EXPECT_FALSE(auth_host_matches(host + ".")) << host;
    }
}

// about, data and blob addresses count as in-app whatever they contain, even a blob from a foreign
// origin. Web addresses count only with a Microsoft host. The parser lower-cases the scheme and
// host, so the upper-case row passes. "http:teams.microsoft.com" has no authority and so no host,
// and mailto and ftp fail on the scheme despite a Microsoft name.
TEST(IsInApp, loads_local_documents_and_microsoft_hosts_only) {
    struct Case {
        std::string url;
        bool expected;
    };
    const Case cases[] = {
        {"about:blank", true},
        {"about:srcdoc", true},
        {"data:text/html,<p>hello world</p>", true},
        {"blob:https://evil.example/1234", true},
        {"https://teams.microsoft.com/_#/conversations", true},
        {"http://teams.microsoft.com/", true},
        {"HTTPS://TEAMS.MICROSOFT.COM/", true},
        {"https://nam12.safelinks.protection.outlook.com/?url=https%3A%2F%2Fexample.org", true},
        {"https://example.org/", false},
        {"https://microsoft.com.example.org/", false},
        {"http:///no-host", false},
        {"http:teams.microsoft.com", false},
        {"mailto:someone@microsoft.com", false},
        {"ftp://microsoft.com/file", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_in_app(parsed(c.url)), c.expected) << c.url;
}

// Sign-in words are found in the path or query regardless of letter case, but not as bare
// substrings: "/auth" alone, "/authority" and a query value "login" all fail, while
// "/AUTH/callback" and "next=/signin" match.
TEST(UrlLooksLikeAuth, finds_sign_in_words_in_path_or_query_in_any_case) {
    struct Case {
        std::string_view url;
        bool expected;
    };
    const Case cases[] = {
        {"https://idp.example/x?SAMLRequest=abc", true},
        {"https://idp.example/x?sAmLrEsPoNsE=abc", true},
        {"https://example.org/AUTH/callback", true},
        {"https://example.org/Login", true},
        {"https://example.org/oauth2/authorize?client=1", true},
        {"https://example.org/page?next=/signin", true},
        {"https://example.org/widget?provider=hcaptcha", true},
        {"https://example.org/auth", false},
        {"https://example.org/authority", false},
        {"https://example.org/blog?topic=login", false},
        {"https://example.org/", false},
        // Non-ASCII comes percent-encoded and lower-casing leaves it alone.
        {"https://example.org/%C3%84/LOGIN", true},
        {"https://example.org/\xC3\x84/page", false},
    };
    for (const auto& c : cases) EXPECT_EQ(url_looks_like_auth(parsed(c.url)), c.expected) << c.url;
}

// A workspace page needs the host exactly app.slack.com and a path of "/client/" then an id
// starting with upper-case T. "/client/T" alone is enough, while a lower-case t, an E id,
// "/Client", a subdomain or slack.com are not.
TEST(ServiceSurfaceReached, slack_needs_a_workspace_page_on_the_client_host) {
    const std::string client = "app.slack.com";
    struct Case {
        std::string url;
        bool expected;
    };
    const Case cases[] = {
        {https(client, "/client/T"), true},
        {https(client, "/client/T01ABCDEF/C02"), true},
        {https(client, "/client/"), false},
        {https(client, "/client/t01abcdef"), false},
        {https(client, "/client/E01ABCDEF"), false},
        {https(client, "/client"), false},
        {https(client, "/Client/T01"), false},
        {https("x." + client, "/client/T01"), false},
        {https("slack.com", "/client/T01"), false},
    };
    for (const auto& c : cases) {
        // Slack and SlackFull share the rule. The third argument is false throughout.
        EXPECT_EQ(service_surface_reached(Profile::Slack, parsed(c.url), false), c.expected) << c.url;
        EXPECT_EQ(service_surface_reached(Profile::SlackFull, parsed(c.url), false), c.expected) << c.url;
    }
}

// Even a Slack workspace address with the flag set does not count for the Microsoft profiles.
TEST(ServiceSurfaceReached, teams_and_copilot_never_reach_a_service_surface) {
    const auto workspace = parsed("https://app.slack.com/client/T01");
    EXPECT_FALSE(service_surface_reached(Profile::Teams, workspace, true));
    EXPECT_FALSE(service_surface_reached(Profile::Copilot, workspace, true));
}

// --- Address parsing ----------------------------------------------------------

TEST(ParseAddress, refuses_text_that_is_no_usable_address) {
    // Refused are: the empty text, text without a scheme, raw non-ASCII or encoded NUL and slash
    // in the host, more than one '@', a non-numeric port and a raw NUL byte.
    const std::string cases[] = {
        "",
        "example.org",
        "/relative/path",
        "https://ex\xC3\xA4mple.org/",
        "https://evil.example%00.example.org/",
        "https://evil.example%2Fx.example.org/",
        "https://user@@example.org/",
        "https://x@good.example@evil.example/",
        "https://example.org:port/",
        std::string("https://micro\0soft.com/", 23),
    };
    for (const auto& text : cases) EXPECT_FALSE(parse_address(text).has_value()) << text;
}

// Scheme and web host are lower-cased, while path and query keep their case. Characters such as |
// [ ] ^ { } become percent escapes, a stray % becomes %25, and a second # in the fragment becomes
// %23. %41 in the host decodes to A and then lowers to "example.org". data and mailto addresses
// have no host, so address_host gives "".
TEST(ParseAddress, lower_cases_scheme_and_web_host_and_encodes_what_the_engine_leaves_raw) {
    struct Case {
        std::string_view text, address, host;
    };
    const Case cases[] = {
        {"HTTPS://Www.Example.ORG/Path?Q=A", "https://www.example.org/Path?Q=A", "www.example.org"},
        {"https://a.example/x|y?q=[1]^{}", "https://a.example/x%7Cy?q=%5B1%5D%5E%7B%7D", "a.example"},
        {"https://a.example/100%?p=%zz", "https://a.example/100%25?p=%25zz", "a.example"},
        {"https://a.example/#one#two", "https://a.example/#one%23two", "a.example"},
        {"data:text/html,<b>hi there</b>", "data:text/html,%3Cb%3Ehi%20there%3C/b%3E", ""},
        {"https://ex%41mple.org/", "https://example.org/", "example.org"},
        {"mailto:Someone@Example.COM", "mailto:Someone@Example.COM", ""},
    };
    for (const auto& c : cases) {
        const auto url = parse_address(c.text);
        ASSERT_TRUE(url.has_value()) << c.text;
        // Compares the whole normalised text, not just the host.
        EXPECT_EQ(std::string_view(url->buffer()), c.address);
        EXPECT_EQ(address_host(*url), c.host) << c.text;
    }
}

// A 2 MiB path must still parse and still let the query's SAMLRequest be found.
TEST(ParseAddress, takes_a_very_long_address_in_stride) {
    const std::string long_path(2 * 1024 * 1024, 'a');
    const auto url = parse_address("https://example.org/" + long_path + "?SAMLRequest=1");
    ASSERT_TRUE(url.has_value());
    EXPECT_TRUE(url_looks_like_auth(*url));
    EXPECT_FALSE(is_in_app(*url));
}

// --- profile_navigation_allowed against the fake shell -----------------------
// What each address decides is the table of navigation_decision_test; these
// tests cover what the policy reads from the shell and what it carries out.

class NavigationPolicy : public ::testing::Test {
protected:
    // The FakeShell is built over the temporary directory, so its log lands where log() reads it.
    NavigationPolicy() : app(testing::with_data_dir(data_dir)) {}

    void open_window(const std::string& label, const std::string& url) {
        testing::open_webview_window(app, label, url);
    }

    // label names the window whose current address the policy reads; url is the text as the engine
    // reported it.
    bool allowed(const std::string& label, Profile profile, const std::string& url) {
        return profile_navigation_allowed(app, label, profile, url);
    }

    std::vector<std::string> log() const { return testing::diag_log_messages(data_dir.path()); }

    // Declared before app so that it is constructed first; the constructor above hands it to app.
    testing::TemporaryDataDir data_dir;
    FakeShell app;
};

// In-app addresses are allowed without anything opened outside. run_posted runs the queued tasks
// and returns how many there were, so 0 means none were queued.
TEST_F(NavigationPolicy, teams_loads_microsoft_addresses_and_opens_nothing) {
    open_window("popup-100", "https://teams.microsoft.com/");
    EXPECT_TRUE(allowed("popup-100", Profile::Teams, "https://teams.microsoft.com/v2/"));
    EXPECT_TRUE(allowed("popup-100", Profile::Teams, "about:blank"));
    EXPECT_TRUE(app.opened_urls().empty());
    EXPECT_EQ(app.run_posted(), 0u);
}

// Each refused address is handed to the desktop in request order. The opener is not on a Safe
// Links page, so it stays open and nothing is logged.
TEST_F(NavigationPolicy, teams_refuses_mailto_opens_it_and_leaves_the_page_alone) {
    open_window("popup-102", "https://teams.microsoft.com/");
    EXPECT_FALSE(allowed("popup-102", Profile::Teams, "mailto:someone@example.org"));
    EXPECT_FALSE(allowed("popup-102", Profile::Teams, "https://example.org/page"));
    EXPECT_EQ(app.opened_urls(), (std::vector<std::string>{"mailto:someone@example.org", "https://example.org/page"}));
    // Not on a Safe Links page: no dismissal was queued.
    EXPECT_EQ(app.run_posted(), 0u);
    EXPECT_NE(app.window("popup-102"), nullptr);
    EXPECT_TRUE(log().empty());
}

// When the opener sits on a Safe Links page, the refusal queues its closing rather than closing it
// during the callback. The window exists until run_posted, and the two log lines appear in that
// order.
TEST_F(NavigationPolicy, teams_refusal_on_a_safelinks_page_queues_its_dismissal) {
    open_window("popup-103", "https://eur02.safelinks.protection.outlook.com/?url=https%3A%2F%2Fexample.org");
    EXPECT_FALSE(allowed("popup-103", Profile::Teams, "https://example.org/"));
    EXPECT_EQ(app.opened_urls(), std::vector<std::string>{"https://example.org/"});
    // Nothing is closed inside the callback; the queued task closes it.
    EXPECT_NE(app.window("popup-103"), nullptr);
    app.run_posted();
    EXPECT_EQ(app.window("popup-103"), nullptr);
    EXPECT_EQ(log(), (std::vector<std::string>{"safelinks dismiss deferred: popup-103 (queued past the callback)",
                                               "safelinks dismiss: popup-103 -> close window"}));
}

// The browser gets the address exactly as the engine reported it, whatever
// the parser made of it on the way.
TEST_F(NavigationPolicy, hands_the_browser_the_reported_text_byte_for_byte) {
    open_window("copilot", "https://m365.cloud.microsoft/");
    open_window("slack-full", "https://app.slack.com/client/T0123ABC/C0456");
    const std::string cases[] = {
        "https://Example.com/a|b?x=[1]",
        "https://example.org/#a#b",
        "https://example.org/100%?p=%zz^{}`",
        "mailto:a b@example.org?subject=\"hi there\"",
    };
    std::vector<std::string> expected;
    for (const auto& url : cases) {
        EXPECT_FALSE(allowed("copilot", Profile::Copilot, url)) << url;
        EXPECT_FALSE(allowed("slack-full", Profile::SlackFull, url)) << url;
        expected.insert(expected.end(), {url, url});
    }
    EXPECT_EQ(app.opened_urls(), expected);
}

// Non-web schemes are refused even when their host is a sign-in host. The refusal still marks the
// label as having seen sign-in, so the unrelated web address at the end is refused too.
TEST_F(NavigationPolicy, service_views_refuse_other_schemes_but_record_a_sign_in_host) {
    const std::string label = "muse-popup-201";
    open_window(label, "https://claude.ai/new");

    EXPECT_FALSE(allowed(label, Profile::Muse, "wss://accounts.google.com/socket"));
    EXPECT_FALSE(allowed(label, Profile::Muse, "mailto:someone@example.org"));
    EXPECT_EQ(app.opened_urls(), (std::vector<std::string>{"wss://accounts.google.com/socket", "mailto:someone@example.org"}));
    // The refused address still marked the view as having been to sign-in.
    EXPECT_TRUE(navigation_records(app).sign_in_seen.contains(label));
    EXPECT_FALSE(allowed(label, Profile::Muse, "https://example.org/article"));
}

// A lower-case t id is not a workspace, so the unrelated address loads in the view. Once the
// current address shows a T id, it goes to the browser instead.
TEST_F(NavigationPolicy, slack_reads_the_web_views_current_address) {
    const std::string label = "slack-popup-301";
    open_window(label, "https://app.slack.com/client/t0123abc");
    EXPECT_TRUE(allowed(label, Profile::Slack, "https://example.org/article"));
    app.set_current_url(label, "https://app.slack.com/client/T0123ABC/C0456");
    EXPECT_FALSE(allowed(label, Profile::Slack, "https://example.org/article"));
    EXPECT_EQ(app.opened_urls(), std::vector<std::string>{"https://example.org/article"});
}

// Before any sign-in request, an unrelated address stays in the view. The sign-in host itself is
// allowed and recorded, and after that unrelated addresses go out, unless the current path is on a
// login or auth page.
TEST_F(NavigationPolicy, muse_counts_as_signed_in_only_after_a_sign_in_request) {
    const std::string label = "muse-popup-401";
    const std::string unrelated = "https://example.org/article";
    open_window(label, "https://claude.ai/new");
    EXPECT_TRUE(allowed(label, Profile::Muse, unrelated));

    EXPECT_TRUE(allowed(label, Profile::Muse, "https://accounts.google.com/o/oauth2/auth"));
    EXPECT_FALSE(allowed(label, Profile::Muse, unrelated));
    EXPECT_EQ(app.opened_urls(), std::vector<std::string>{unrelated});

    // While its path holds "/auth" or "/login", also as the start of a longer
    // segment, it is not yet the signed-in service.
    for (const auto* path : {"/auth", "/authenticate?x=1", "/login/callback"}) {
        app.set_current_url(label, "https://claude.ai" + std::string(path));
        EXPECT_TRUE(allowed(label, Profile::Muse, unrelated)) << path;
    }
    // The path is tested as written: "/Login" is not "/login".
    app.set_current_url(label, "https://claude.ai/Login");
    EXPECT_FALSE(allowed(label, Profile::Muse, unrelated));

    // The label stays signed in for a later web view under it.
    ASSERT_TRUE(app.destroy_window(label).ok());
    open_window(label, "https://claude.ai/new");
    EXPECT_FALSE(allowed(label, Profile::Muse, unrelated));
}

// With no window (501), an unparsable current address (502) or a failing read (503), the service
// view cannot be shown to be signed in, so the address loads there and nothing goes out.
TEST_F(NavigationPolicy, service_view_that_is_gone_or_unreadable_loads_the_address) {
    const std::string unrelated = "https://example.org/";
    EXPECT_TRUE(allowed("slack-popup-501", Profile::Slack, unrelated));

    open_window("slack-popup-502", "https://app.slack.com/client/T01");
    app.set_current_url("slack-popup-502", "not an address");
    EXPECT_TRUE(allowed("slack-popup-502", Profile::Slack, unrelated));

    open_window("slack-popup-503", "https://app.slack.com/client/T01");
    app.inject_failure("current_url", "slack-popup-503");
    EXPECT_TRUE(allowed("slack-popup-503", Profile::Slack, unrelated));
    EXPECT_TRUE(app.opened_urls().empty());
}

// The address is still refused and opened outside, but without a readable current address no Safe
// Links page can be seen, so nothing is queued.
TEST_F(NavigationPolicy, teams_view_whose_address_cannot_be_read_queues_no_dismissal) {
    open_window("popup-601", "https://nam12.safelinks.protection.outlook.com/?url=x");
    app.inject_failure("current_url", "popup-601");
    EXPECT_FALSE(allowed("popup-601", Profile::Teams, "https://example.org/"));
    EXPECT_EQ(app.opened_urls(), std::vector<std::string>{"https://example.org/"});
    EXPECT_EQ(app.run_posted(), 0u);
}

// Unparsable text is refused for both profiles, with nothing opened and nothing queued;
// slack-popup-702 is never opened as a window.
TEST_F(NavigationPolicy, refuses_text_that_is_no_address_without_opening_it) {
    open_window("popup-701", "https://nam12.safelinks.protection.outlook.com/?url=x");
    for (const char* text : {"", "not an address", "https://exa mple.org/", "https://x@good.example@evil.example/"}) {
        EXPECT_FALSE(allowed("popup-701", Profile::Teams, text)) << text;
        EXPECT_FALSE(allowed("slack-popup-702", Profile::Slack, text)) << text;
    }
    EXPECT_TRUE(app.opened_urls().empty());
    EXPECT_EQ(app.run_posted(), 0u);
}

// open_external does no parsing, so the raw space reaches the shell as given.
TEST_F(NavigationPolicy, open_external_hands_the_text_to_the_shell_unchanged) {
    open_external(app, "https://example.org/a b");
    EXPECT_EQ(app.opened_urls(), std::vector<std::string>{"https://example.org/a b"});
}

// A page that navigates to a file of this machine must not get it opened by
// the file's default application; every other scheme still goes out.
TEST_F(NavigationPolicy, never_hands_a_local_file_address_to_the_desktop) {
    open_window("popup-104", "https://teams.microsoft.com/");
    for (const char* url : {"file:///etc/passwd", "FILE:///home/user/run.sh", "File://localhost/tmp/x.desktop"}) {
        EXPECT_FALSE(allowed("popup-104", Profile::Teams, url)) << url;
        EXPECT_FALSE(allowed("popup-104", Profile::Slack, url)) << url;
        open_external(app, url);
    }
    EXPECT_TRUE(app.opened_urls().empty());
    // Three addresses with three refusals each, two through the policy and one direct, give nine
    // identical log lines.
    EXPECT_EQ(log(), std::vector<std::string>(9, "open-external refused: local file address"));
    // Other custom schemes are still handed out.
    EXPECT_FALSE(allowed("popup-104", Profile::Teams, "msteams:/l/chat/0/0"));
    EXPECT_EQ(app.opened_urls(), std::vector<std::string>{"msteams:/l/chat/0/0"});
}

TEST(IsLocalFileAddress, matches_the_file_scheme_in_any_case_only) {
    // The scheme is matched case-blind and a leading space is passed over. The colon is required,
    // so "file", "files:" and "filex:" fail, and "file:" later in the text does not count.
    for (const char* url : {"file:///a", "FILE:/a", " file:x", "fIlE:"}) EXPECT_TRUE(is_local_file_address(url)) << url;
    for (const char* url : {"", "file", "files:/a", "https://example.org/file:/a", "filex:"})
        EXPECT_FALSE(is_local_file_address(url)) << url;
}

}  // namespace
}  // namespace tavlin
