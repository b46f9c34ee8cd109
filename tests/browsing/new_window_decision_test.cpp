#include "browsing/new_window_decision.hpp"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tavlin {

// Failure messages show the whole decision.
void PrintTo(const NewWindowDecision& decision, std::ostream* out) {
    switch (decision.outcome) {
        case NewWindowOutcome::Popup:
            *out << "popup " << popup_label_prefix(decision.popup_kind) << "-N \"" << decision.popup_title
                 << "\" profile=" << profile_log_name(decision.popup_profile);
            break;
        case NewWindowOutcome::OpenOutside:
            *out << "open outside \"" << decision.external_address << "\" host=\"" << decision.external_host << '"';
            break;
        case NewWindowOutcome::Deny:
            *out << "deny";
            break;
    }
    if (decision.dismiss_safelinks_windows_after_callback) *out << " +dismiss Safe Links windows after the callback";
}

namespace {

enum class SignIn : bool { NotSeen = false, Seen = true };
constexpr SignIn NOT_SEEN = SignIn::NotSeen;
constexpr SignIn SEEN = SignIn::Seen;

// Current addresses of the opener.
const std::string TEAMS = "https://teams.microsoft.com/_#/conversations/chat";
const std::string COPILOT = "https://m365.cloud.microsoft/chat";
const std::string INTERSTITIAL =
    "https://nam12.safelinks.protection.outlook.com/?url=https%3A%2F%2Fexample.org%2F&data=05%7C02";
const std::string WORKSPACE = "https://app.slack.com/client/T0123ABC/C0456";
const std::string SLACK_START = "https://app.slack.com/client";
const std::string MUSE = "https://claude.ai/new";
const std::optional<std::string> GONE;  // no web view, or its address cannot be read

NewWindowDecision popup(PopupKind kind, std::string title, Profile profile) {
    NewWindowDecision decision;
    decision.outcome = NewWindowOutcome::Popup;
    decision.popup_kind = kind;
    decision.popup_title = std::move(title);
    decision.popup_profile = profile;
    return decision;
}
// The three popup forms: label prefix, title and profile of each.
NewWindowDecision teams_popup() { return popup(PopupKind::Teams, "Tavlin", Profile::Teams); }
NewWindowDecision muse_popup() { return popup(PopupKind::Muse, "Muse", Profile::Muse); }
NewWindowDecision slack_popup() { return popup(PopupKind::Slack, "Slack", Profile::Slack); }
NewWindowDecision slack_full_popup() { return popup(PopupKind::Slack, "Slack", Profile::SlackFull); }

NewWindowDecision outside(std::string address, std::string host) {
    NewWindowDecision decision;
    decision.outcome = NewWindowOutcome::OpenOutside;
    decision.external_address = std::move(address);
    decision.external_host = std::move(host);
    return decision;
}
// From Teams and Copilot: with the sweep of Safe Links windows.
NewWindowDecision outside_sweeping(std::string address, std::string host) {
    NewWindowDecision decision = outside(std::move(address), std::move(host));
    decision.dismiss_safelinks_windows_after_callback = true;
    return decision;
}
NewWindowDecision deny() { return {}; }

struct Row {
    Profile opener;
    std::string address;  // as the engine reports it
    std::optional<std::string> opener_at;
    SignIn sign_in;
    NewWindowDecision expected;
};

// Every row is worked out by hand from the rule and the service host lists.
const std::vector<Row>& rows() {
    using enum Profile;
    static const std::vector<Row> table = {
        // Teams and Copilot: Microsoft's addresses and local documents get a
        // Teams popup, titled "Tavlin", also when Copilot asks.
        {Teams, "https://login.microsoftonline.com/common/oauth2/v2.0/authorize?x=1", TEAMS, NOT_SEEN, teams_popup()},
        {Copilot, "https://www.office.com/launch", COPILOT, NOT_SEEN, teams_popup()},
        {Teams, "https://contoso.sharepoint.com/sites/x", INTERSTITIAL, NOT_SEEN, teams_popup()},
        {Teams, "HTTPS://TEAMS.MICROSOFT.COM/", GONE, NOT_SEEN, teams_popup()},
        {Teams, INTERSTITIAL, TEAMS, NOT_SEEN, teams_popup()},
        {Teams, "about:blank", TEAMS, NOT_SEEN, teams_popup()},
        {Copilot, "data:text/html,<p>hello world</p>", COPILOT, SEEN, teams_popup()},
        {Teams, "blob:https://evil.example/1234", TEAMS, NOT_SEEN, teams_popup()},
        // Everything else goes to the browser, and every window left on a
        // Safe Links page is swept, wherever the opener is.
        {Teams, "https://example.org/report?id=1", TEAMS, NOT_SEEN,
         outside_sweeping("https://example.org/report?id=1", "example.org")},
        {Copilot, "https://example.org/", INTERSTITIAL, NOT_SEEN, outside_sweeping("https://example.org/", "example.org")},
        {Teams, "https://example.org/", GONE, SEEN, outside_sweeping("https://example.org/", "example.org")},
        {Teams, "https://accounts.google.com/o/oauth2/auth", TEAMS, NOT_SEEN,
         outside_sweeping("https://accounts.google.com/o/oauth2/auth", "accounts.google.com")},
        {Teams, "https://evilmicrosoft.com/", TEAMS, NOT_SEEN,
         outside_sweeping("https://evilmicrosoft.com/", "evilmicrosoft.com")},
        {Teams, "https://teams.microsoft.com./", TEAMS, NOT_SEEN,
         outside_sweeping("https://teams.microsoft.com./", "teams.microsoft.com.")},
        {Teams, "mailto:someone@example.org", TEAMS, NOT_SEEN, outside_sweeping("mailto:someone@example.org", "")},
        {Copilot, "ftp://microsoft.com/file", COPILOT, NOT_SEEN,
         outside_sweeping("ftp://microsoft.com/file", "microsoft.com")},
        {Teams, "http:///no-host", TEAMS, NOT_SEEN, outside_sweeping("http:///no-host", "")},
        // open_external itself refuses file addresses.
        {Teams, "file:///etc/passwd", TEAMS, NOT_SEEN, outside_sweeping("file:///etc/passwd", "")},
        // Handed out byte for byte, also where a URL parser would re-encode;
        // the log names the host in lower case.
        {Teams, "https://Example.org/a|b?x=[1]#a#b", TEAMS, NOT_SEEN,
         outside_sweeping("https://Example.org/a|b?x=[1]#a#b", "example.org")},
        {Copilot, "https://example.org/100%?p=%zz", COPILOT, NOT_SEEN,
         outside_sweeping("https://example.org/100%?p=%zz", "example.org")},

        // Text that is no address: denied, opened nowhere, nothing swept.
        {Teams, "not an address", INTERSTITIAL, NOT_SEEN, deny()},
        {Copilot, "//example.org/relative", COPILOT, NOT_SEEN, deny()},
        {Teams, "https://x@good.example@evil.example/", INTERSTITIAL, NOT_SEEN, deny()},
        {Slack, "https://ex\xC3\xA4mple.org/", WORKSPACE, NOT_SEEN, deny()},
        {Muse, "https://accounts.google.com:port/", MUSE, SEEN, deny()},

        // A window opened without an address is a blank document: a popup
        // of its opener's form, signed in or not.
        {Teams, "", TEAMS, NOT_SEEN, teams_popup()},
        {Copilot, "", COPILOT, SEEN, teams_popup()},
        {Muse, "", MUSE, SEEN, muse_popup()},
        {Slack, "", WORKSPACE, NOT_SEEN, slack_popup()},
        {SlackFull, "", GONE, NOT_SEEN, slack_full_popup()},

        // Service openers: local documents always get a popup of their form.
        {Slack, "data:text/plain,hello", WORKSPACE, NOT_SEEN, slack_popup()},
        {SlackFull, "about:blank", WORKSPACE, NOT_SEEN, slack_full_popup()},
        {Muse, "blob:https://claude.ai/1", MUSE, SEEN, muse_popup()},
        // Their own service's hosts, signed in or not.
        {Slack, "https://files.slack.com/f/1", WORKSPACE, NOT_SEEN, slack_popup()},
        {SlackFull, "https://slack.com/oauth/start", WORKSPACE, NOT_SEEN, slack_full_popup()},
        {Muse, "https://claude.ai/settings", MUSE, SEEN, muse_popup()},
        {Slack, "https://claude.ai/", WORKSPACE, NOT_SEEN, outside("https://claude.ai/", "claude.ai")},
        {Muse, "https://app.slack.com/client", MUSE, SEEN, outside("https://app.slack.com/client", "app.slack.com")},
        // Sign-in and challenge hosts, signed in or not; exact sign-in hosts
        // take no subdomains.
        {Slack, "https://accounts.google.com/signin", WORKSPACE, NOT_SEEN, slack_popup()},
        {Muse, "https://appleid.apple.com/auth/authorize", MUSE, SEEN, muse_popup()},
        {SlackFull, "https://tenant.okta.com/app", WORKSPACE, NOT_SEEN, slack_full_popup()},
        {Muse, "https://challenges.cloudflare.com/turnstile/v0/api.js", MUSE, SEEN, muse_popup()},
        {Slack, "https://x.login.microsoftonline.com/", WORKSPACE, NOT_SEEN,
         outside("https://x.login.microsoftonline.com/", "x.login.microsoftonline.com")},
        // A sign-in word in the path or query, in any case.
        {Slack, "https://idp.example.org/saml/login", WORKSPACE, NOT_SEEN, slack_popup()},
        {Muse, "https://example.org/AUTH/callback", MUSE, SEEN, muse_popup()},
        {Slack, "https://idp.example.org/adfs/ls?SAMLRequest=abc", WORKSPACE, NOT_SEEN, slack_popup()},
        {Muse, "https://example.org/auth", MUSE, SEEN, outside("https://example.org/auth", "example.org")},
        // Other schemes go to the browser, signed in or not, sign-in host or
        // not; no Safe Links sweep from a service opener.
        {Slack, "mailto:a@example.org", WORKSPACE, NOT_SEEN, outside("mailto:a@example.org", "")},
        {Slack, "mailto:a@example.org", SLACK_START, NOT_SEEN, outside("mailto:a@example.org", "")},
        {Muse, "wss://accounts.google.com/socket", MUSE, NOT_SEEN,
         outside("wss://accounts.google.com/socket", "accounts.google.com")},
        {SlackFull, "file:///etc/passwd", GONE, NOT_SEEN, outside("file:///etc/passwd", "")},
        // Slack: an unrelated web address gets a popup until the opener shows
        // a workspace page, "/client/" and an id beginning with "T".
        {Slack, "https://example.org/a", SLACK_START, NOT_SEEN, slack_popup()},
        {Slack, "https://example.org/a", WORKSPACE, NOT_SEEN, outside("https://example.org/a", "example.org")},
        {SlackFull, "https://example.org/a", WORKSPACE, NOT_SEEN, outside("https://example.org/a", "example.org")},
        {Slack, "https://example.org/a", "https://app.slack.com/client/T", NOT_SEEN,
         outside("https://example.org/a", "example.org")},
        {Slack, "https://example.org/a", "https://app.slack.com/client/", SEEN, slack_popup()},
        {Slack, "https://example.org/a", "https://app.slack.com/client/t0123abc", NOT_SEEN, slack_popup()},
        {SlackFull, "https://example.org/a", "https://myteam.slack.com/client/T0123", NOT_SEEN, slack_full_popup()},
        {Slack, "https://example.org/a", GONE, NOT_SEEN, slack_popup()},
        {Slack, "https://example.org/a", "not an address", NOT_SEEN, slack_popup()},
        {Slack, "https://example.org/a", INTERSTITIAL, NOT_SEEN, slack_popup()},
        // Muse: only once it was asked for a sign-in host, and back on a page
        // whose path, as written, holds neither "/login" nor "/auth".
        {Muse, "https://example.org/a", MUSE, NOT_SEEN, muse_popup()},
        {Muse, "https://example.org/a", MUSE, SEEN, outside("https://example.org/a", "example.org")},
        {Muse, "https://example.org/a", "https://claude.ai/authenticate?x=1", SEEN, muse_popup()},
        {Muse, "https://example.org/a", "https://claude.ai/login/callback", SEEN, muse_popup()},
        {Muse, "https://example.org/a", "https://claude.ai/Login", SEEN, outside("https://example.org/a", "example.org")},
        {Muse, "https://example.org/a", GONE, SEEN, muse_popup()},
        // Handed out byte for byte from a service opener too.
        {Slack, "https://Example.com/a|b?x=[1]", WORKSPACE, NOT_SEEN,
         outside("https://Example.com/a|b?x=[1]", "example.com")},
        {Muse, "https://example.org/#a#b", MUSE, SEEN, outside("https://example.org/#a#b", "example.org")},
    };
    return table;
}

TEST(DecideNewWindow, follows_the_table) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(std::string(profile_log_name(row.opener)) + " asked for \"" + row.address + "\" on " +
                     (row.opener_at ? "\"" + *row.opener_at + "\"" : "no current address") +
                     (row.sign_in == SEEN ? ", sign-in seen" : ""));
        NewWindowRequest request;
        request.opener_profile = row.opener;
        request.address = row.address;
        if (row.opener_at) request.opener_address = *row.opener_at;
        request.sign_in_seen = row.sign_in == SEEN;
        EXPECT_EQ(decide_new_window(request), row.expected);
    }
}

}  // namespace
}  // namespace tavlin
