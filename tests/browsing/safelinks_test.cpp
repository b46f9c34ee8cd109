/*
 * Tests dismissal of the Safe Links interstitial. webview_on_safelinks decides whether a view's
 * current address is on the SAFELINKS host or a subdomain of it. dismiss_safelinks then sends main
 * back in history, asks a popup to close, or for a side pane only records. Each issued dismissal
 * records a (label, address) pair in a DismissalGuard held under a mutex in navigation_records, so
 * a repeat on the same interstitial is skipped and logged. profile_navigation_allowed refuses a
 * forward out of an interstitial and queues a deferred dismissal that runs from run_posted, while
 * navigating a view to an interstitial clears that view's pair.
 */
#include "browsing/safelinks.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browsing/navigation_policy.hpp"
#include "fake_webview_window.hpp"
#include "browsing/browsing_state.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using window_shell::FakeShell;

const std::string SAFELINKS = "safelinks.protection.outlook.com";
// U and V differ only in their url parameter, so the guard treats them as distinct interstitials.
const std::string INTERSTITIAL_U = "https://nam12." + SAFELINKS + "/?url=https%3A%2F%2Fexample.org%2Fu&data=05%7C02";
const std::string INTERSTITIAL_V = "https://nam12." + SAFELINKS + "/?url=https%3A%2F%2Fexample.org%2Fv&data=05%7C02";
const std::string TEAMS_PAGE = "https://teams.microsoft.com/";

// Casts through unsigned char because toupper on a negative char is undefined. Used to show host
// matching ignores case.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

class SafelinksDismissal : public ::testing::Test {
protected:
    // A plain FakeShell with a data directory, so diagnostics lines can be read back.
    SafelinksDismissal() : app(testing::with_data_dir(data_dir)) {}

    void open_window(const std::string& label, const std::string& url) {
        testing::open_webview_window(app, label, url);
    }

    void add_pane(const std::string& label, const std::string& url) {
        window_shell::WebViewSpec spec;
        spec.label = label;
        spec.url = url;
        // Panes are child web views of main at x 72. The current URL is also set, since the
        // interstitial check reads the current URL.
        ASSERT_TRUE(app.add_child_webview("main", std::move(spec), {72, 0}, {400, 600}).ok()) << label;
        app.set_current_url(label, url);
    }

    // Counts the back steps recorded on main's history, one per issued main dismissal.
    long history_backs() const {
        const auto& steps = app.webview("main")->history_steps;
        return std::count(steps.begin(), steps.end(), "back");
    }

    // The Safe Links lines of the diagnostics log.
    std::vector<std::string> safelinks_lines() const {
        auto lines = testing::diag_log_messages(data_dir.path());
        // Keeps only the lines containing "safelinks".
        std::erase_if(lines, [](const std::string& line) { return line.find("safelinks") == std::string::npos; });
        return lines;
    }

    testing::TemporaryDataDir data_dir;
    FakeShell app;
};

TEST_F(SafelinksDismissal, recognises_the_safelinks_host_and_its_regional_subdomains_only) {
    struct Case {
        std::string current;
        bool on_safelinks;
    };
    // Only the exact host, or a host ending in a dot followed by it, matches, in any case. An
    // "evil" prefix without a dot, the host followed by another domain, a trailing dot and
    // non-address text all fail.
    const Case cases[] = {
        {"https://" + SAFELINKS + "/?url=x", true},
        {"https://eur02." + SAFELINKS + "/?url=x", true},
        {"HTTPS://NAM12." + upper(SAFELINKS) + "/", true},
        {"https://evil" + SAFELINKS + "/", false},
        {"https://" + SAFELINKS + ".evil.example/", false},
        {"https://" + SAFELINKS + "./", false},
        {"https://outlook.com/", false},
        {TEAMS_PAGE, false},
        {"about:blank", false},
        {"not an address", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case opens a new popup label, so earlier windows cannot affect the check.
        const std::string label = "popup-" + std::to_string(++n);
        open_window(label, c.current);
        EXPECT_EQ(webview_on_safelinks(app, label), c.on_safelinks) << c.current;
    }
    // A label with no window counts as off the interstitial.
    EXPECT_FALSE(webview_on_safelinks(app, "popup-404"));
}

TEST_F(SafelinksDismissal, main_record_follows_the_state_table) {
    open_window("main", TEAMS_PAGE);
    struct Step {
        std::string current;  // none: forget the label instead of dismissing
        long history_backs_after;
        std::string log_line;
    };
    const std::string issued = "safelinks dismiss: main -> history.back()";
    const std::string already = "safelinks dismiss skipped: main (dismissal already issued for this interstitial)";
    const std::string gone = "safelinks dismiss skipped: main (opener no longer on the interstitial)";
    // Backs rise only when main is on an interstitial other than the one recorded. Leaving the
    // interstitial clears the record; forgetting clears it too, so the last V is dismissed again
    // and the count goes from 3 to 4.
    const Step steps[] = {
        {TEAMS_PAGE, 0, gone},           // empty, no interstitial
        {INTERSTITIAL_U, 1, issued},     // empty -> holds U
        {INTERSTITIAL_U, 1, already},    // holds U, U again
        {INTERSTITIAL_V, 2, issued},     // holds U -> holds V
        {TEAMS_PAGE, 2, gone},           // holds V -> empty
        {INTERSTITIAL_V, 3, issued},     // empty -> holds V
        {"", 3, ""},                     // forgotten (a child of this label closed)
        {INTERSTITIAL_V, 4, issued},     // empty -> holds V
    };
    std::vector<std::string> expected_lines;
    for (const auto& step : steps) {
        // The forget step writes no log line, so nothing is expected for it.
        if (step.current.empty()) {
            forget_safelinks_dismissal(app, "main");
        } else {
            app.set_current_url("main", step.current);
            dismiss_safelinks(app, "main");
            expected_lines.push_back(step.log_line);
        }
        EXPECT_EQ(history_backs(), step.history_backs_after) << step.current;
    }
    EXPECT_EQ(safelinks_lines(), expected_lines);
}

TEST_F(SafelinksDismissal, deferred_dismissal_waits_for_the_main_loop) {
    open_window("main", INTERSTITIAL_U);
    // The deferred form logs that it was queued and does nothing else until one posted task runs.
    dismiss_safelinks_deferred(app, "main");
    EXPECT_EQ(history_backs(), 0);
    EXPECT_EQ(safelinks_lines(), std::vector<std::string>{"safelinks dismiss deferred: main (queued past the callback)"});
    EXPECT_EQ(app.run_posted(), 1u);
    EXPECT_EQ(history_backs(), 1);
}

// The interstitial forwards twice before the queued tasks run: the main web
// view goes back once, the popup gets one close request (which its handler
// refuses here, so that the second task still finds the interstitial).
TEST_F(SafelinksDismissal, two_refusals_from_one_interstitial_dismiss_once) {
    // Both views sit on U under different labels, so each gets its own pair.
    open_window("main", INTERSTITIAL_U);
    open_window("popup-7", INTERSTITIAL_U);
    int popup_close_requests = 0;
    // The handler counts close requests and prevents them, so popup-7 stays on U for its second
    // queued task.
    ASSERT_TRUE(app.set_window_event_handler("popup-7", [&](const window_shell::WindowEvent& event) {
                       if (const auto* close = std::get_if<window_shell::window_event::CloseRequested>(&event)) {
                           ++popup_close_requests;
                           close->prevent();
                       }
                   }).ok());
    const std::string outside = "https://example.org/u";
    // Each refused forward out of U queues one deferred dismissal, four in all, and none has run
    // yet.
    for (const auto* label : {"main", "main", "popup-7", "popup-7"})
        EXPECT_FALSE(profile_navigation_allowed(app, label, Profile::Teams, outside));
    EXPECT_EQ(history_backs(), 0);
    EXPECT_EQ(popup_close_requests, 0);

    // The tasks run in queue order. The first for each label issues the dismissal and records the
    // pair; the second finds that pair and is skipped. So main goes back once and the popup sees
    // one close request.
    app.run_posted();
    EXPECT_EQ(history_backs(), 1);
    EXPECT_EQ(popup_close_requests, 1);
    const std::string already = "(dismissal already issued for this interstitial)";
    EXPECT_EQ(safelinks_lines(), (std::vector<std::string>{
                                     "safelinks dismiss deferred: main (queued past the callback)",
                                     "safelinks dismiss deferred: main (queued past the callback)",
                                     "safelinks dismiss deferred: popup-7 (queued past the callback)",
                                     "safelinks dismiss deferred: popup-7 (queued past the callback)",
                                     "safelinks dismiss: main -> history.back()",
                                     "safelinks dismiss skipped: main " + already,
                                     "safelinks dismiss: popup-7 -> close window",
                                     "safelinks dismiss skipped: popup-7 " + already,
                                 }));
}

TEST_F(SafelinksDismissal, same_interstitial_reached_again_is_dismissed_again) {
    open_window("main", INTERSTITIAL_U);
    const std::string outside = "https://example.org/u";
    EXPECT_FALSE(profile_navigation_allowed(app, "main", Profile::Teams, outside));
    app.run_posted();
    ASSERT_EQ(history_backs(), 1);

    // Back on Teams, a navigation that does not lead to Safe Links keeps the record.
    app.set_current_url("main", TEAMS_PAGE);
    // Navigating within the profile to an address off the SAFELINKS host leaves main's pair for U
    // in place, so the dismissal below is skipped.
    EXPECT_TRUE(profile_navigation_allowed(app, "main", Profile::Teams, TEAMS_PAGE + "v2/"));
    app.set_current_url("main", INTERSTITIAL_U);
    dismiss_safelinks(app, "main");
    EXPECT_EQ(history_backs(), 1);

    // The user follows the same link again: the view navigates to the
    // interstitial, which forwards outside once more.
    app.set_current_url("main", TEAMS_PAGE);
    // Allowed, and because the target is an interstitial it clears main's pair, so the next
    // forward out dismisses again.
    EXPECT_TRUE(profile_navigation_allowed(app, "main", Profile::Teams, INTERSTITIAL_U));
    app.set_current_url("main", INTERSTITIAL_U);
    EXPECT_FALSE(profile_navigation_allowed(app, "main", Profile::Teams, outside));
    app.run_posted();
    EXPECT_EQ(history_backs(), 2);
}

TEST_F(SafelinksDismissal, popup_closed_by_a_dismissal_is_destroyed) {
    open_window("copilot", INTERSTITIAL_U);
    // With no handler preventing the close, a popup's dismissal closes it and the window is
    // destroyed.
    dismiss_safelinks(app, "copilot");
    EXPECT_EQ(app.window("copilot"), nullptr);
    // Gone by the next dismissal: treated as off the interstitial.
    dismiss_safelinks(app, "copilot");
    // The missing window is logged like an address off the interstitial.
    EXPECT_EQ(safelinks_lines().back(), "safelinks dismiss skipped: copilot (opener no longer on the interstitial)");
}

TEST_F(SafelinksDismissal, side_pane_records_the_pair_and_closes_nothing) {
    open_window("main", TEAMS_PAGE);
    add_pane("pane-slack", INTERSTITIAL_U);
    // For a pane the dismissal records the pair but neither sends main back nor closes anything,
    // and logs nothing.
    dismiss_safelinks(app, "pane-slack");
    EXPECT_NE(app.window("main"), nullptr);
    EXPECT_EQ(history_backs(), 0);
    EXPECT_TRUE(safelinks_lines().empty());
    {
        std::lock_guard lock(navigation_records(app).safelinks_dismissals.mutex);
        EXPECT_EQ(navigation_records(app).safelinks_dismissals.guard.entries,
                  (std::vector<std::pair<std::string, std::string>>{{"pane-slack", INTERSTITIAL_U}}));
    }
    // The repeat matches the recorded pair, so it is skipped, and the skip is logged.
    dismiss_safelinks(app, "pane-slack");
    EXPECT_EQ(safelinks_lines(), std::vector<std::string>{
                                     "safelinks dismiss skipped: pane-slack (dismissal already issued for this "
                                     "interstitial)"});
}

TEST_F(SafelinksDismissal, forget_removes_only_that_label_and_keeps_the_order) {
    // forget removes every entry whose label equals the given one exactly, keeping the rest in
    // order; the prefix "mai" matches nothing.
    DismissalGuard guard;
    guard.entries = {{"popup-1", "a"}, {"main", "b"}, {"popup-2", "c"}, {"main", "d"}};
    guard.forget("main");
    EXPECT_EQ(guard.entries, (std::vector<std::pair<std::string, std::string>>{{"popup-1", "a"}, {"popup-2", "c"}}));
    guard.forget("mai");
    EXPECT_EQ(guard.entries.size(), 2u);
}

TEST_F(SafelinksDismissal, loading_an_interstitial_forgets_only_that_labels_pair) {
    open_window("main", TEAMS_PAGE);
    open_window("popup-3", TEAMS_PAGE);
    {
        std::lock_guard lock(navigation_records(app).safelinks_dismissals.mutex);
        // Pairs are seeded directly, holding the guard's mutex as the reads in this test do.
        navigation_records(app).safelinks_dismissals.guard.entries = {{"main", INTERSTITIAL_U}, {"popup-3", INTERSTITIAL_V}};
    }
    // A host that merely ends in the SAFELINKS text without a dot is not an interstitial. The
    // navigation is refused and main's pair stays.
    EXPECT_FALSE(profile_navigation_allowed(app, "main", Profile::Teams, "https://evil" + SAFELINKS + "/"));
    EXPECT_TRUE(profile_navigation_allowed(app, "main", Profile::Teams, TEAMS_PAGE));
    // A regional subdomain is an interstitial, so navigating popup-3 there clears only popup-3's
    // pair.
    EXPECT_TRUE(profile_navigation_allowed(app, "popup-3", Profile::Teams, "https://eur02." + SAFELINKS + "/?url=x"));
    // The lock is held to the end of the test so the final read happens under the mutex.
    std::lock_guard lock(navigation_records(app).safelinks_dismissals.mutex);
    EXPECT_EQ(navigation_records(app).safelinks_dismissals.guard.entries,
              (std::vector<std::pair<std::string, std::string>>{{"main", INTERSTITIAL_U}}));
}

}  // namespace
}  // namespace tavlin
