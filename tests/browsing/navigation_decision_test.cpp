/*
 * Checks decide_navigation with tables. The function maps a NavigationRequest to a
 * NavigationDecision. The request holds the profile, the address as the engine reported it, the
 * web view's current address, whether a sign-in was seen, an optional taken signed-in state, who
 * started the navigation and whether a child window holds a page. The decision holds one outcome
 * (load, open outside or refuse) plus flags for the bookkeeping to do. The later fixture feeds
 * such decisions to carry_out_navigation on a FakeShell. carry_out_navigation records sign-ins,
 * drops Safe Links pairs, opens addresses outside and queues dismissals or closes as posted tasks,
 * returning true only when the web view should load. PrintTo makes failed comparisons show the
 * whole decision.
 */
#include "browsing/navigation_decision.hpp"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browsing/browsing_state.hpp"
#include "fake_webview_window.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {

// Failure messages show the whole decision.
void PrintTo(const NavigationDecision& decision, std::ostream* out) {
    // The names are indexed by the outcome's underlying value, so their order must follow
    // NavigationOutcome: load, open outside, refuse.
    constexpr const char* outcomes[] = {"load", "open outside", "refuse"};
    *out << outcomes[static_cast<int>(decision.outcome)];
    // Only an open-outside decision carries an address, so the address is printed only for that
    // outcome.
    if (decision.outcome == NavigationOutcome::OpenOutside) *out << " \"" << decision.external_address << '"';
    if (decision.record_sign_in_seen) *out << " +record sign-in";
    if (decision.forget_safelinks_pair) *out << " +forget Safe Links pair";
    if (decision.dismiss_safelinks_after_callback) *out << " +dismiss Safe Links after the callback";
    if (decision.close_window_after_callback) *out << " +close the window after the callback";
    if (decision.close_empty_window_after_callback) *out << " +close the window after the callback if empty";
}

namespace {

using window_shell::FakeShell;

// Rows spell the sign-in record as NOT_SEEN or SEEN. The tests turn it into the request's bool by
// comparing it with SEEN.
enum class SignIn : bool { NotSeen = false, Seen = true };
constexpr SignIn NOT_SEEN = SignIn::NotSeen;
constexpr SignIn SEEN = SignIn::Seen;

// Current addresses of the web view.
const std::string TEAMS = "https://teams.microsoft.com/_#/conversations/chat";
const std::string COPILOT = "https://m365.cloud.microsoft/chat";
const std::string INTERSTITIAL =
    "https://nam12.safelinks.protection.outlook.com/?url=https%3A%2F%2Fexample.org%2F&data=05%7C02";
const std::string WORKSPACE = "https://app.slack.com/client/T0123ABC/C0456";
const std::string MUSE = "https://claude.ai/new";
// An empty optional. Rows that use it leave the request's current_address unset.
const std::optional<std::string> GONE;  // no web view, or its address cannot be read

// Builds a decision with only the outcome and the address set. Every flag keeps its default value.
// load and refuse pass no address, so theirs stays empty.
NavigationDecision with_outcome(NavigationOutcome outcome, std::string address = {}) {
    NavigationDecision decision;
    decision.outcome = outcome;
    decision.external_address = std::move(address);
    return decision;
}
NavigationDecision load() { return with_outcome(NavigationOutcome::Load); }
NavigationDecision refuse() { return with_outcome(NavigationOutcome::Refuse); }
NavigationDecision outside(std::string address) { return with_outcome(NavigationOutcome::OpenOutside, std::move(address)); }

// This helper and the two after it take a decision by value and return it with one flag set, so
// they can be nested, as in recording_sign_in(forgetting_pair(load())).
NavigationDecision recording_sign_in(NavigationDecision decision) {
    decision.record_sign_in_seen = true;
    return decision;
}
NavigationDecision forgetting_pair(NavigationDecision decision) {
    decision.forget_safelinks_pair = true;
    return decision;
}
NavigationDecision dismissing(NavigationDecision decision) {
    decision.dismiss_safelinks_after_callback = true;
    return decision;
}

// One case: the request's inputs and the whole decision expected for them. The kind, the child and
// taken-state fields stay at their defaults for these rows.
struct Row {
    Profile profile;
    std::string address;  // as the engine reports it
    std::optional<std::string> current;
    SignIn sign_in;
    NavigationDecision expected;
};

// Every row is worked out by hand from the rule and the service host lists.
const std::vector<Row>& rows() {
    using enum Profile;
    // Built once, on the first call. The rows show these rules. A host matches exactly or as a
    // dot-separated subdomain, so "evilmicrosoft.com", a trailing-dot host and a suffix glued onto
    // another domain all go outside. For Teams and Copilot, a sign-in host loads only within their
    // own domains. Loading an interstitial drops the pair. A refusal while the current host is a
    // Safe Links host adds a dismissal. The Slack profiles refuse other web addresses only on a
    // "/client/" page whose next segment starts with an uppercase "T". Muse refuses them only when
    // a sign-in was seen and the current path does not start with "/login" or "/auth".
    static const std::vector<Row> table = {
        // Teams and Copilot: local documents and Microsoft's own hosts load.
        {Teams, "about:blank", TEAMS, NOT_SEEN, load()},
        {Copilot, "about:srcdoc", COPILOT, NOT_SEEN, load()},
        {Teams, "data:text/html,<p>hello world</p>", TEAMS, NOT_SEEN, load()},
        {Copilot, "blob:https://evil.example/1234", COPILOT, NOT_SEEN, load()},
        {Teams, "https://teams.microsoft.com/v2/", TEAMS, NOT_SEEN, load()},
        {Teams, "http://teams.microsoft.com/", TEAMS, NOT_SEEN, load()},
        {Teams, "HTTPS://TEAMS.MICROSOFT.COM/", TEAMS, NOT_SEEN, load()},
        {Copilot, "https://m365.cloud.microsoft/chat?auth=2", COPILOT, NOT_SEEN, load()},
        {Teams, "https://contoso.sharepoint.com/sites/x", TEAMS, NOT_SEEN, load()},
        {Teams, "https://res.cdn.office.net/x.js", TEAMS, NOT_SEEN, load()},
        // A sign-in host counts for nothing but its domain here.
        {Teams, "https://login.microsoftonline.com/common/oauth2", TEAMS, NOT_SEEN, load()},
        {Copilot, "https://login.live.com/", COPILOT, NOT_SEEN, load()},
        {Teams, "https://accounts.google.com/o/oauth2/auth", TEAMS, NOT_SEEN,
         outside("https://accounts.google.com/o/oauth2/auth")},
        // An interstitial that loads may be dismissed again afterwards.
        {Teams, "https://eur02.safelinks.protection.outlook.com/?url=x", TEAMS, NOT_SEEN, forgetting_pair(load())},
        {Copilot, "https://safelinks.protection.outlook.com/?url=x", COPILOT, NOT_SEEN, forgetting_pair(load())},
        {Teams, INTERSTITIAL, INTERSTITIAL, NOT_SEEN, forgetting_pair(load())},
        {Teams, "https://teams.microsoft.com/v2/", INTERSTITIAL, NOT_SEEN, load()},
        // Everything else goes to the browser, as the engine reported it.
        {Teams, "https://example.org/page?q=1#top", TEAMS, NOT_SEEN, outside("https://example.org/page?q=1#top")},
        {Teams, "https://evilmicrosoft.com/", TEAMS, NOT_SEEN, outside("https://evilmicrosoft.com/")},
        {Teams, "https://microsoft.com.example.org/", TEAMS, NOT_SEEN, outside("https://microsoft.com.example.org/")},
        {Teams, "https://teams.microsoft.com./", TEAMS, NOT_SEEN, outside("https://teams.microsoft.com./")},
        {Teams, "http:///no-host", TEAMS, NOT_SEEN, outside("http:///no-host")},
        {Teams, "mailto:someone@example.org", TEAMS, NOT_SEEN, outside("mailto:someone@example.org")},
        {Copilot, "ftp://microsoft.com/file", COPILOT, NOT_SEEN, outside("ftp://microsoft.com/file")},
        {Teams, "msteams:/l/chat/0/0", TEAMS, NOT_SEEN, outside("msteams:/l/chat/0/0")},
        {Teams, "javascript:alert(1)", TEAMS, NOT_SEEN, outside("javascript:alert(1)")},
        // open_external itself refuses file addresses.
        {Teams, "file:///etc/passwd", TEAMS, NOT_SEEN, outside("file:///etc/passwd")},
        {Teams, "https://example.org/", TEAMS, SEEN, outside("https://example.org/")},
        // Refused while on an interstitial: it is dismissed after the callback.
        {Teams, "https://example.org/", INTERSTITIAL, NOT_SEEN, dismissing(outside("https://example.org/"))},
        {Copilot, "mailto:someone@example.org", INTERSTITIAL, NOT_SEEN,
         dismissing(outside("mailto:someone@example.org"))},
        {Teams, "https://example.org/", "https://safelinks.protection.outlook.com/?url=x", NOT_SEEN,
         dismissing(outside("https://example.org/"))},
        {Teams, "https://example.org/", "https://evilsafelinks.protection.outlook.com/", NOT_SEEN,
         outside("https://example.org/")},
        {Teams, "https://example.org/", "https://safelinks.protection.outlook.com.evil.example/", NOT_SEEN,
         outside("https://example.org/")},
        {Teams, "https://example.org/", GONE, NOT_SEEN, outside("https://example.org/")},
        {Teams, "https://example.org/", "not an address", NOT_SEEN, outside("https://example.org/")},
        // Handed out byte for byte, also where a URL parser would re-encode.
        {Teams, "https://Example.com/a|b?x=[1]", TEAMS, NOT_SEEN, outside("https://Example.com/a|b?x=[1]")},
        {Teams, "https://example.org/#a#b", TEAMS, NOT_SEEN, outside("https://example.org/#a#b")},
        {Copilot, "https://example.org/100%?p=%zz", INTERSTITIAL, NOT_SEEN,
         dismissing(outside("https://example.org/100%?p=%zz"))},
        {Teams, "mailto:a b@example.org?subject=x y", TEAMS, NOT_SEEN, outside("mailto:a b@example.org?subject=x y")},

        // Text that is no address: refused, opened nowhere, nothing recorded.
        {Teams, "", TEAMS, NOT_SEEN, refuse()},
        {Teams, "not an address", INTERSTITIAL, NOT_SEEN, refuse()},
        {Copilot, "https://exa mple.org/", COPILOT, NOT_SEEN, refuse()},
        {Teams, "//example.org/relative", TEAMS, NOT_SEEN, refuse()},
        {Teams, "https://x@good.example@evil.example/", INTERSTITIAL, NOT_SEEN, refuse()},
        {Slack, "https://ex\xC3\xA4mple.org/", WORKSPACE, NOT_SEEN, refuse()},
        {Muse, "https://accounts.google.com:port/", MUSE, SEEN, refuse()},

        // Service profiles: local documents and the service's own hosts load.
        {Slack, "about:blank", WORKSPACE, NOT_SEEN, load()},
        {SlackFull, "data:text/html,x", WORKSPACE, NOT_SEEN, load()},
        {Muse, "blob:https://claude.ai/1", MUSE, SEEN, load()},
        {Slack, "https://files.slack.com/files-pri/T01/x.png", WORKSPACE, NOT_SEEN, load()},
        {Slack, "https://slack.com/intl/en-gb/", WORKSPACE, NOT_SEEN, load()},
        {SlackFull, "https://a.slack-edge.com/bv1/app.js", WORKSPACE, NOT_SEEN, load()},
        {Slack, "https://slack-imgs.com/?url=x", WORKSPACE, NOT_SEEN, load()},
        {SlackFull, "https://files.slack-files.com/x", WORKSPACE, NOT_SEEN, load()},
        {Muse, "https://claude.ai/chat/1", MUSE, SEEN, load()},
        {Muse, "https://www.claude.ai/", MUSE, SEEN, load()},
        // Each profile has its own service.
        {Slack, "https://claude.ai/", WORKSPACE, NOT_SEEN, outside("https://claude.ai/")},
        {Muse, "https://app.slack.com/client", MUSE, SEEN, outside("https://app.slack.com/client")},
        {Slack, "https://evilslack.com/", WORKSPACE, NOT_SEEN, outside("https://evilslack.com/")},
        // Sign-in and challenge hosts load, signed in or not, and are recorded.
        {Slack, "https://login.microsoftonline.com/common/oauth2", WORKSPACE, NOT_SEEN, recording_sign_in(load())},
        {Slack, "https://login.live.com/", WORKSPACE, NOT_SEEN, recording_sign_in(load())},
        {Muse, "https://accounts.google.com/o/oauth2/auth", MUSE, NOT_SEEN, recording_sign_in(load())},
        {Muse, "https://appleid.apple.com/auth/authorize", MUSE, SEEN, recording_sign_in(load())},
        {Slack, "https://tenant.okta.com/app", WORKSPACE, NOT_SEEN, recording_sign_in(load())},
        {SlackFull, "https://okta.com/", WORKSPACE, NOT_SEEN, recording_sign_in(load())},
        {SlackFull, "https://acme.onelogin.com/", WORKSPACE, NOT_SEEN, recording_sign_in(load())},
        {Muse, "https://newassets.hcaptcha.com/c/x", MUSE, SEEN, recording_sign_in(load())},
        {Slack, "https://www.facebook.com/dialog/x", WORKSPACE, NOT_SEEN, recording_sign_in(load())},
        {Muse, "https://challenges.cloudflare.com/turnstile/v0/api.js", MUSE, SEEN, recording_sign_in(load())},
        // The exact sign-in hosts take no subdomains; the suffixes no prefixed letters.
        {Slack, "https://x.login.microsoftonline.com/", WORKSPACE, NOT_SEEN,
         outside("https://x.login.microsoftonline.com/")},
        {Slack, "https://evilokta.com/", WORKSPACE, NOT_SEEN, outside("https://evilokta.com/")},
        {Slack, "https://accounts.google.com./", WORKSPACE, NOT_SEEN, outside("https://accounts.google.com./")},
        // Other schemes go to the browser; a sign-in host among them is still recorded.
        {Muse, "wss://accounts.google.com/socket", MUSE, NOT_SEEN,
         recording_sign_in(outside("wss://accounts.google.com/socket"))},
        {Slack, "mailto:someone@example.org", WORKSPACE, NOT_SEEN, outside("mailto:someone@example.org")},
        {Slack, "mailto:someone@example.org", GONE, NOT_SEEN, outside("mailto:someone@example.org")},
        {SlackFull, "file:///etc/passwd", WORKSPACE, NOT_SEEN, outside("file:///etc/passwd")},
        // A sign-in word in the path or query loads, in any case.
        {Slack, "https://idp.example.org/adfs/ls?SAMLRequest=abc", WORKSPACE, NOT_SEEN, load()},
        {Slack, "https://example.org/sso/start", WORKSPACE, NOT_SEEN, load()},
        {Muse, "https://example.org/AUTH/callback", MUSE, SEEN, load()},
        {Muse, "https://example.org/auth", MUSE, SEEN, outside("https://example.org/auth")},
        {SlackFull, "https://example.org/blog?topic=login", WORKSPACE, NOT_SEEN,
         outside("https://example.org/blog?topic=login")},
        // Slack: any other web address loads until the web view is on a
        // workspace page, "/client/" and an id beginning with "T".
        {Slack, "https://example.org/article", WORKSPACE, NOT_SEEN, outside("https://example.org/article")},
        {SlackFull, "https://example.org/article", WORKSPACE, NOT_SEEN, outside("https://example.org/article")},
        {Slack, "https://example.org/article", "https://app.slack.com/client/T", NOT_SEEN,
         outside("https://example.org/article")},
        {Slack, "https://example.org/article", "https://app.slack.com/client/t0123abc", NOT_SEEN, load()},
        {Slack, "https://example.org/article", "https://app.slack.com/client/E0123ABC", NOT_SEEN, load()},
        {Slack, "https://example.org/article", "https://app.slack.com/client/", SEEN, load()},
        {Slack, "https://example.org/article", "https://app.slack.com/Client/T0123", NOT_SEEN, load()},
        {SlackFull, "https://example.org/article", "https://app.slack.com/signin", NOT_SEEN, load()},
        {Slack, "https://example.org/article", "https://myteam.slack.com/client/T0123", NOT_SEEN, load()},
        {Slack, "https://example.org/article", GONE, NOT_SEEN, load()},
        {Slack, "https://example.org/article", "not an address", NOT_SEEN, load()},
        // Muse: only once it was asked for a sign-in host, and back on a page
        // whose path, as written, holds neither "/login" nor "/auth".
        {Muse, "https://example.org/article", MUSE, NOT_SEEN, load()},
        {Muse, "https://example.org/article", MUSE, SEEN, outside("https://example.org/article")},
        {Muse, "https://example.org/article", "https://claude.ai/auth", SEEN, load()},
        {Muse, "https://example.org/article", "https://claude.ai/authenticate?x=1", SEEN, load()},
        {Muse, "https://example.org/article", "https://claude.ai/login/callback", SEEN, load()},
        {Muse, "https://example.org/article", "https://claude.ai/Login", SEEN, outside("https://example.org/article")},
        {Muse, "https://example.org/article", "https://claude.ai/?next=/login", SEEN,
         outside("https://example.org/article")},
        {Muse, "https://example.org/article", "https://app.slack.com/client/T0123", SEEN, load()},
        {Muse, "https://example.org/article", GONE, SEEN, load()},
        // Safe Links in a service web view: no dismissal, only the pair.
        {Slack, INTERSTITIAL, "https://app.slack.com/client/", NOT_SEEN, forgetting_pair(load())},
        {Slack, INTERSTITIAL, WORKSPACE, NOT_SEEN, outside(INTERSTITIAL)},
        {Slack, "https://example.org/article", INTERSTITIAL, NOT_SEEN, load()},
        // Handed out byte for byte, also where a URL parser would re-encode.
        {Slack, "https://Example.com/a|b?x=[1]", WORKSPACE, NOT_SEEN, outside("https://Example.com/a|b?x=[1]")},
        {Muse, "https://example.org/#a#b", MUSE, SEEN, outside("https://example.org/#a#b")},
        {Muse, "wss://accounts.google.com/a|b", MUSE, NOT_SEEN, recording_sign_in(outside("wss://accounts.google.com/a|b"))},
    };
    // Returned by reference to the static, so every caller walks the same rows.
    return table;
}

TEST(DecideNavigation, follows_the_table) {
    for (const Row& row : rows()) {
        // The trace names the profile, the address, the current address and the sign-in record, so
        // a failing row can be found inside the single loop.
        SCOPED_TRACE(std::string(profile_log_name(row.profile)) + " asked for \"" + row.address + "\" on " +
                     (row.current ? "\"" + *row.current + "\"" : "no current address") +
                     (row.sign_in == SEEN ? ", sign-in seen" : ""));
        NavigationRequest request;
        request.profile = row.profile;
        request.address = row.address;
        // Rows using GONE leave the current address unset, standing for a web view that is missing
        // or whose address cannot be read.
        if (row.current) request.current_address = *row.current;
        request.sign_in_seen = row.sign_in == SEEN;
        // The equality covers the outcome, the address and every flag. On a mismatch, PrintTo
        // above prints both decisions.
        EXPECT_EQ(decide_navigation(request), row.expected);
    }
}

// A web view with no signed-in state of its own (a blank child window) is
// judged by the one it takes: for the service profiles, in place of its
// own address and sign-in record; Teams and Copilot have none, and keep
// their own address for the Safe Links dismissal.
TEST(DecideNavigation, a_taken_signed_in_state_stands_in_for_the_web_views_own) {
    // Like Row, plus the address and sign-in record of the signed-in state the web view takes.
    struct TakenRow {
        Profile profile;
        std::string address;
        std::optional<std::string> current;
        SignIn sign_in;
        std::optional<std::string> taken_address;
        SignIn taken_sign_in;
        NavigationDecision expected;
    };
    using enum Profile;
    const std::string article = "https://example.org/article";
    // The rows show that for the Slack profiles the taken address is judged even when the web view
    // has its own. For example, own WORKSPACE with a taken "/client" address without an id loads.
    // For Muse, the taken sign-in record replaces the own one: own SEEN with taken NOT_SEEN loads.
    // For Teams, only the web view's own interstitial address leads to a dismissal.
    const std::vector<TakenRow> table = {
        {Slack, article, "about:blank", NOT_SEEN, WORKSPACE, NOT_SEEN, outside(article)},
        {SlackFull, article, "about:blank", NOT_SEEN, WORKSPACE, NOT_SEEN, outside(article)},
        {Slack, article, "about:blank", NOT_SEEN, "https://app.slack.com/client", NOT_SEEN, load()},
        {Slack, article, WORKSPACE, NOT_SEEN, "https://app.slack.com/client", NOT_SEEN, load()},
        {Slack, article, "about:blank", NOT_SEEN, GONE, NOT_SEEN, load()},
        {Muse, article, "about:blank", NOT_SEEN, MUSE, SEEN, outside(article)},
        {Muse, article, MUSE, SEEN, MUSE, NOT_SEEN, load()},
        // What loads whatever the signed-in state still loads.
        {Slack, "https://files.slack.com/x", "about:blank", NOT_SEEN, WORKSPACE, NOT_SEEN, load()},
        {Slack, "https://login.live.com/", "about:blank", NOT_SEEN, WORKSPACE, NOT_SEEN, recording_sign_in(load())},
        {Slack, "mailto:a@example.org", "about:blank", NOT_SEEN, "https://app.slack.com/client", NOT_SEEN,
         outside("mailto:a@example.org")},
        // Teams: an opener on an interstitial dismisses nothing in the child.
        {Teams, article, "about:blank", NOT_SEEN, INTERSTITIAL, NOT_SEEN, outside(article)},
        {Teams, article, INTERSTITIAL, NOT_SEEN, TEAMS, NOT_SEEN, dismissing(outside(article))},
        {Copilot, "https://m365.cloud.microsoft/chat", "about:blank", NOT_SEEN, GONE, NOT_SEEN, load()},
    };
    for (const TakenRow& row : table) {
        SCOPED_TRACE(std::string(profile_log_name(row.profile)) + " asked for \"" + row.address + "\" on " +
                     row.current.value_or("no current address") + ", taking the state of " +
                     row.taken_address.value_or("a web view gone") +
                     (row.taken_sign_in == SEEN ? ", sign-in seen" : ""));
        NavigationRequest request;
        request.profile = row.profile;
        request.address = row.address;
        if (row.current) request.current_address = *row.current;
        request.sign_in_seen = row.sign_in == SEEN;
        // A taken state whose address is GONE keeps its address unset. Only the sign-in record is
        // always filled in.
        SignedInState taken;
        if (row.taken_address) taken.address = *row.taken_address;
        taken.sign_in_seen = row.taken_sign_in == SEEN;
        request.taken_signed_in = taken;
        EXPECT_EQ(decide_navigation(request), row.expected);
    }
}

// Who started a navigation decides only whether a refusal closes a child
// window that holds no page: the user's own link click or form submission
// leaves it unless its document is empty; a script, a redirect or anything
// else closes it. Web views that are no child windows, and children with a
// page, never close.
TEST(DecideNavigation, a_refusal_closes_a_child_without_a_page_unless_the_user_started_the_navigation) {
    using window_shell::NavigationKind;
    using enum NavigationKind;
    using enum Profile;
    // An empty optional marks a web view that is no child window. false means a blank child and
    // true means a child with a page.
    const std::optional<bool> NO_CHILD;
    struct KindRow {
        Profile profile;
        std::string address;
        NavigationKind kind;
        std::optional<bool> child_holds_page;
        bool closes;
        // Defaults to false, so most rows give only the two leading flags.
        bool closes_if_empty = false;
    };
    // A plain http address outside every profile's service, so every profile refuses it and opens
    // it outside.
    const std::string article = "http://example.org/x";
    // A host that the Teams profile loads, for the rows checking that a load never closes a
    // window.
    const std::string inside = "https://login.microsoftonline.com/common/oauth2";
    const std::vector<KindRow> table = {
        // A blank child sent outside.
        {Teams, article, Other, false, true},
        {Teams, article, Redirect, false, true},
        {Teams, article, UserLinkClick, false, false, true},
        {Teams, article, UserFormSubmission, false, false, true},
        {Slack, article, Other, false, true},
        {Slack, article, UserLinkClick, false, false, true},
        {Muse, "mailto:a@example.org", Redirect, false, true},
        // Text that is no address is refused like any other refusal.
        {Teams, "not an address", Other, false, true},
        {Teams, "not an address", UserLinkClick, false, false, true},
        // A child with a page of its own stays.
        {Teams, article, Other, true, false},
        {Teams, article, Redirect, true, false},
        {Slack, article, UserLinkClick, true, false},
        // The main window and the panes are no child windows.
        {Teams, article, Other, NO_CHILD, false},
        {Slack, article, Redirect, NO_CHILD, false},
        // What loads never closes.
        {Teams, inside, Other, false, false},
        {Teams, inside, Redirect, false, false},
    };
    // The names are indexed by the kind's underlying value, so their order must follow
    // NavigationKind: user link click, user form submission, redirect, other.
    const auto kind_name = [](NavigationKind kind) {
        constexpr const char* names[] = {"user link click", "user form submission", "redirect", "other"};
        return std::string(names[static_cast<int>(kind)]);
    };
    for (const KindRow& row : table) {
        SCOPED_TRACE(std::string(profile_log_name(row.profile)) + " asked for \"" + row.address + "\" by " +
                     kind_name(row.kind) + ", " +
                     (!row.child_holds_page ? "no child" : *row.child_holds_page ? "a child with a page" : "a blank child"));
        NavigationRequest request;
        request.profile = row.profile;
        request.address = row.address;
        // Every row uses the blank-child setup from the previous test: a current address of
        // about:blank and a taken WORKSPACE state.
        request.current_address = "about:blank";
        SignedInState taken;
        taken.address = WORKSPACE;
        request.taken_signed_in = taken;
        request.kind = row.kind;
        request.child_holds_page = row.child_holds_page;
        const NavigationDecision decision = decide_navigation(request);
        // PrintToString appends the whole decision to a failure, not just the one flag that
        // differs.
        EXPECT_EQ(decision.close_window_after_callback, row.closes) << ::testing::PrintToString(decision);
        EXPECT_EQ(decision.close_empty_window_after_callback, row.closes_if_empty)
            << ::testing::PrintToString(decision);
        // Who started it changes nothing else.
        request.kind = Other;
        request.child_holds_page.reset();
        NavigationDecision rest = decide_navigation(request);
        rest.close_window_after_callback = decision.close_window_after_callback;
        rest.close_empty_window_after_callback = decision.close_empty_window_after_callback;
        EXPECT_EQ(decision, rest);
    }
}

// --- carry_out_navigation against the fake shell ------------------------------

class CarryOutNavigation : public ::testing::Test {
protected:
    // The same setup as MainWindowTest. data_dir is declared before app, so it exists when the
    // shell is built.
    CarryOutNavigation() : app(testing::with_data_dir(data_dir)) {}

    // Copies the Safe Links dismissal pairs, each a web view label and an address, while holding
    // their mutex. The test never touches the live vector unlocked.
    std::vector<std::pair<std::string, std::string>> pairs() {
        std::lock_guard lock(navigation_records(app).safelinks_dismissals.mutex);
        return navigation_records(app).safelinks_dismissals.guard.entries;
    }
    // Replaces the pairs under the same mutex, to seed the state a test starts from.
    void set_pairs(std::vector<std::pair<std::string, std::string>> entries) {
        std::lock_guard lock(navigation_records(app).safelinks_dismissals.mutex);
        navigation_records(app).safelinks_dismissals.guard.entries = std::move(entries);
    }
    std::vector<std::string> log() const { return testing::diag_log_messages(data_dir.path()); }

    testing::TemporaryDataDir data_dir;
    FakeShell app;
};

TEST_F(CarryOutNavigation, load_does_its_bookkeeping_and_opens_nothing) {
    set_pairs({{"popup-1", INTERSTITIAL}, {"pane-slack", INTERSTITIAL}});
    // A load with both bookkeeping flags returns true, records the sign-in under the given label
    // and drops only that label's pair.
    EXPECT_TRUE(carry_out_navigation(app, "pane-slack", recording_sign_in(forgetting_pair(load()))));
    EXPECT_TRUE(navigation_records(app).sign_in_seen.contains("pane-slack"));
    EXPECT_FALSE(navigation_records(app).sign_in_seen.contains("popup-1"));
    EXPECT_EQ(pairs(), (std::vector<std::pair<std::string, std::string>>{{"popup-1", INTERSTITIAL}}));
    EXPECT_TRUE(app.opened_urls().empty());
    // run_posted returns how many tasks ran. A load queues none and writes no log line.
    EXPECT_EQ(app.run_posted(), 0u);
    EXPECT_TRUE(log().empty());
}

TEST_F(CarryOutNavigation, open_outside_hands_out_the_text_and_dismisses_after_the_callback) {
    // Opens a popup web view whose current page is the interstitial, so the queued dismissal has a
    // window to act on.
    testing::open_webview_window(app, "popup-2", INTERSTITIAL);
    const std::string reported = "https://Example.com/a|b?x=[1]#a#b";
    // The address reaches the browser exactly as it was passed in. Unlike the main window, which
    // goes back in history, a popup's dismissal closes the popup.
    EXPECT_FALSE(carry_out_navigation(app, "popup-2", dismissing(outside(reported))));
    EXPECT_EQ(app.opened_urls(), std::vector<std::string>{reported});
    EXPECT_EQ(log(), std::vector<std::string>{"safelinks dismiss deferred: popup-2 (queued past the callback)"});
    // Nothing is closed inside the callback; the queued task closes it.
    EXPECT_NE(app.window("popup-2"), nullptr);
    // Exactly one task was queued, and running it closes the popup and logs the close.
    EXPECT_EQ(app.run_posted(), 1u);
    EXPECT_EQ(app.window("popup-2"), nullptr);
    EXPECT_EQ(log().back(), "safelinks dismiss: popup-2 -> close window");
}

TEST_F(CarryOutNavigation, open_outside_records_a_sign_in_it_refuses) {
    // The sign-in is recorded even though the navigation is refused. The label needs no window for
    // either the record or the open.
    EXPECT_FALSE(carry_out_navigation(app, "muse-popup-3", recording_sign_in(outside("wss://accounts.google.com/s"))));
    EXPECT_TRUE(navigation_records(app).sign_in_seen.contains("muse-popup-3"));
    EXPECT_EQ(app.opened_urls(), std::vector<std::string>{"wss://accounts.google.com/s"});
}

TEST_F(CarryOutNavigation, refuse_opens_nothing_and_records_nothing) {
    testing::open_webview_window(app, "popup-4", INTERSTITIAL);
    set_pairs({{"popup-4", INTERSTITIAL}});
    // A refusal opens nothing, queues nothing, records no sign-in and leaves the existing pair in
    // place.
    EXPECT_FALSE(carry_out_navigation(app, "popup-4", refuse()));
    EXPECT_TRUE(app.opened_urls().empty());
    EXPECT_EQ(app.run_posted(), 0u);
    EXPECT_FALSE(navigation_records(app).sign_in_seen.contains("popup-4"));
    EXPECT_EQ(pairs().size(), 1u);
    EXPECT_TRUE(log().empty());
}

TEST_F(CarryOutNavigation, a_close_is_queued_past_the_callback_and_spares_a_child_that_got_a_page_meanwhile) {
    NavigationDecision closing = outside("http://example.org/x");
    closing.close_window_after_callback = true;
    // Runs one pass with a still-blank child and one with a child that gets a page before the
    // queued close runs.
    for (const bool page_meanwhile : {false, true}) {
        SCOPED_TRACE(page_meanwhile ? "a page committed meanwhile" : "still blank");
        const std::string label = page_meanwhile ? "popup-7" : "popup-6";
        testing::open_webview_window(app, label, "about:blank");
        EXPECT_FALSE(carry_out_navigation(app, label, closing));
        // Nothing is closed inside the callback.
        EXPECT_NE(app.window(label), nullptr);
        // The page is marked in the registry after the close was queued. The close therefore has
        // to check the registry when it runs, not when it is queued.
        if (page_meanwhile) {
            PopupRegistry& popups = popup_registry(app);
            std::lock_guard lock(popups.mutex);
            popups.with_a_page.insert(label);
        }
        EXPECT_EQ(app.run_posted(), 1u);
        // The blank child is closed and the child that got a page stays.
        EXPECT_EQ(app.window(label) != nullptr, page_meanwhile);
    }
}

TEST_F(CarryOutNavigation, the_users_refusal_closes_a_child_past_the_callback_only_while_its_document_is_empty) {
    NavigationDecision closing = outside("http://example.org/x");
    closing.close_empty_window_after_callback = true;
    // filled marks the child's document as no longer empty. page_meanwhile marks a page committed
    // before the posted tasks run. stays is the expected result.
    struct Row {
        std::string label;
        bool filled;
        bool page_meanwhile;
        bool stays;
    };
    const std::vector<Row> rows = {
        {"popup-8", false, false, false},
        {"popup-9", true, false, true},
        {"popup-10", false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        testing::open_webview_window(app, row.label, "about:blank");
        if (row.filled) app.set_document_filled(row.label);
        EXPECT_FALSE(carry_out_navigation(app, row.label, closing));
        EXPECT_NE(app.window(row.label), nullptr);
        if (row.page_meanwhile) {
            PopupRegistry& popups = popup_registry(app);
            std::lock_guard lock(popups.mutex);
            popups.with_a_page.insert(row.label);
        }
        // The posted tasks are run twice and their counts ignored. Only whether the window stays
        // is asserted.
        app.run_posted();
        app.run_posted();
        EXPECT_EQ(app.window(row.label) != nullptr, row.stays);
    }
}

TEST_F(CarryOutNavigation, a_local_file_address_is_refused_by_open_external_with_a_log_line) {
    // The uppercase scheme is still taken as a file address. The return is false, nothing is
    // opened and the single log line records the refusal.
    EXPECT_FALSE(carry_out_navigation(app, "popup-5", outside("FILE:///home/user/run.sh")));
    EXPECT_TRUE(app.opened_urls().empty());
    EXPECT_EQ(log(), std::vector<std::string>{"open-external refused: local file address"});
}

}  // namespace
}  // namespace tavlin
