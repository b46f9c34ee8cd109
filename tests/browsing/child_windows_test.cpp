/*
 * Exercises the child-window rules through a FakeShell that starts with one main window on
 * TEAMS_PAGE. The tests cover three answers to a new-window request: a numbered popup, a denial
 * that hands the address to the browser (seen in opened_urls), or a silent refusal. They also
 * cover how popups take their opener's profile, title, scripts and sign-in reading, how a refused
 * navigation closes a popup that holds no page, and how closing a popup drops its registry entry
 * and resyncs its opener. Each test fires engine events on the shell, then drains deferred work
 * with run_posted. It reads the outcome from the shell's window and web view records, the popup
 * registry and the diagnostic lines written since the fixture's mark.
 */
#include "browsing/child_windows.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "browsing/browsing_state.hpp"
#include "browsing/main_window.hpp"
#include "browsing/navigation_policy.hpp"
#include "browsing/side_panes.hpp"
#include "browsing/web_view_profiles.hpp"
#include "common/white_space.hpp"
#include "hostile_hosts.hpp"
#include "manifest/services.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using window_shell::AddressChange;
using window_shell::FakeShell;
using window_shell::FileDropHandling;
using window_shell::LogicalPoint;
using window_shell::LogicalSize;
using window_shell::NewWindowResponse;
using window_shell::WindowFeatures;

// A sign-in address that the main window keeps inside as a popup. Most tests use it simply to get
// a popup built.
const std::string SIGN_IN = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize?client_id=x";
// An address on the services::SAFELINKS_HOST host with the forwarded target percent-encoded in its
// url parameter. A window whose current address is this counts as left on Safe Links in the
// dismissal tests.
const std::string INTERSTITIAL =
    "https://nam12." + std::string(services::SAFELINKS_HOST) + "/?url=https%3A%2F%2Fexample.org%2F&data=05";
// The page main is put on by the fixture, and the address an opener writes into a blank popup in
// the rewrite cases.
const std::string TEAMS_PAGE = "https://teams.microsoft.com/v2/";

using Entries = std::vector<std::pair<std::string, std::string>>;

// Each test gets its own temporary data directory, so the diagnostic log and every count in it
// start empty.
class ChildWindowsTest : public ::testing::Test {
protected:
    // Members start in declaration order, so data_dir exists before with_data_dir hands it to the
    // shell. mark is taken last, after the main window's build lines, so new_lines starts from the
    // test's own actions.
    ChildWindowsTest() : shell(testing::with_data_dir(data_dir)) {
        EXPECT_TRUE(build_main_window(shell).ok());
        shell.set_current_url("main", TEAMS_PAGE);
        mark = log().size();
    }

    // Every diagnostic message in the data directory's log, from the start.
    std::vector<std::string> log() const { return testing::diag_log_messages(data_dir.path()); }
    // Tests also call this just to drop the lines so far, so each call yields only what the
    // previous step wrote.
    std::vector<std::string> new_lines() { return testing::diag_log_messages_since(data_dir.path(), mark); }
    // Copies the registry's label and opener pairs under its mutex, so a test compares a snapshot
    // and never the live set.
    Entries popups() {
        PopupRegistry& popups = popup_registry(shell);
        std::lock_guard lock(popups.mutex);
        return popups.set.entries;
    }
    // Counts over the whole log, so tests take a count before a step and compare it after.
    std::size_t chrome_paints() const {
        const auto lines = log();
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with("chrome paint: ");
        }));
    }

    testing::TemporaryDataDir data_dir;
    FakeShell shell;
    std::size_t mark = 0;
};

// Numbers come from one counter whichever view opens the popup; only the label's prefix follows
// the opener. Trace: popup-1 from main, the denied address takes none, then slack-popup-2,
// muse-popup-3, the failed popup-4 and popup-5.
TEST_F(ChildWindowsTest, popups_of_all_three_kinds_share_one_number_sequence) {
    ASSERT_TRUE(ensure_pane(shell, Profile::Slack));
    ASSERT_TRUE(ensure_pane(shell, Profile::Muse));

    EXPECT_EQ(shell.fire_new_window("main", SIGN_IN).label, "popup-1");
    // Sent to the browser: takes no number.
    EXPECT_EQ(shell.fire_new_window("main", "https://example.org/").kind, NewWindowResponse::Kind::Deny);
    EXPECT_EQ(shell.fire_new_window("pane-slack", "https://slack.com/signin").label, "slack-popup-2");
    EXPECT_EQ(shell.fire_new_window("pane-muse", "https://claude.ai/login").label, "muse-popup-3");
    // A failed build uses its number up.
    shell.inject_failure("build_window", "popup-4");
    // The refused build still consumed 4, so the next popup is 5.
    EXPECT_EQ(shell.fire_new_window("main", SIGN_IN).kind, NewWindowResponse::Kind::Deny);
    EXPECT_EQ(shell.fire_new_window("main", SIGN_IN).label, "popup-5");
    // Only built windows enter the registry, each paired with the label of its opener; popup-4
    // never appears.
    EXPECT_EQ(popups(), (Entries{{"popup-1", "main"}, {"slack-popup-2", "pane-slack"}, {"muse-popup-3", "pane-muse"},
                                 {"popup-5", "main"}}));
}

// Requested geometry passes straight into the window: 600 by 400 at 30,40.
TEST_F(ChildWindowsTest, an_in_app_request_gets_a_teams_popup_with_the_pages_geometry) {
    WindowFeatures features;
    features.inner_size = LogicalSize{600, 400};
    features.position = LogicalPoint{30, 40};

    const auto answer = shell.fire_new_window("main", SIGN_IN, features);

    ASSERT_EQ(answer.kind, NewWindowResponse::Kind::Create);
    ASSERT_EQ(answer.label, "popup-1");
    // The window's label is the label the answer carried, so the shell can look it up by that.
    const auto* window = shell.window("popup-1");
    ASSERT_NE(window, nullptr);
    // Before the page reports a title the window shows the application name.
    EXPECT_EQ(window->title, "Tavlin");
    EXPECT_EQ(window->inner_size.width, 600);
    EXPECT_EQ(window->inner_size.height, 400);
    ASSERT_TRUE(window->position.has_value());
    EXPECT_EQ(window->position->x, 30);
    // A popup gets no minimum inner size, so the page's requested size stands as it is.
    EXPECT_EQ(window->min_inner_size, std::nullopt);
    const auto* view = shell.webview("popup-1");
    EXPECT_EQ(view->url, SIGN_IN);  // the engine loaded the page into it
    // A popup opened from main carries the teams profile's initialization script and the
    // application's user agent.
    EXPECT_EQ(view->init_script, initialization_script(Profile::Teams));
    EXPECT_EQ(view->user_agent, USER_AGENT);
    // Three lines in this order: creation with profile and host, registration with the opener and
    // live child count, then the bridge with its IPC kind.
    EXPECT_THAT(new_lines(), ElementsAre("child window created: popup-1 profile=teams host=login.microsoftonline.com",
                                         "popup registered: popup-1 opener=main live children=1",
                                         "bridge registered: popup-1 profile=teams ipc=userMessage"));
}

// With no WindowFeatures given, the popup falls back to 520 by 680.
TEST_F(ChildWindowsTest, without_requested_geometry_a_popup_is_520_by_680) {
    ASSERT_EQ(shell.fire_new_window("main", SIGN_IN).label, "popup-1");
    EXPECT_EQ(shell.window("popup-1")->inner_size.width, 520);
    EXPECT_EQ(shell.window("popup-1")->inner_size.height, 680);
}

// The copilot window is itself registered as a child of main, yet its own popups take the teams
// profile and plain popup-N labels.
TEST_F(ChildWindowsTest, a_copilot_popup_is_a_teams_popup_opened_by_copilot) {
    open_copilot_window(shell);
    shell.set_current_url("copilot", "https://m365.cloud.microsoft/chat");
    // Drops the lines written while copilot opened, so front() below is the popup's creation line.
    new_lines();

    EXPECT_EQ(shell.fire_new_window("copilot", "https://www.office.com/launch").label, "popup-1");
    EXPECT_EQ(new_lines().front(), "child window created: popup-1 profile=teams host=www.office.com");
    EXPECT_EQ(popups(), (Entries{{"copilot", "main"}, {"popup-1", "copilot"}}));
}

// Each request is denied and logged with its host, and the browser gets the original text. The
// host is logged lowercased (Example.org becomes example.org); a mailto address has none, so host=
// is empty.
TEST_F(ChildWindowsTest, a_teams_page_sends_other_hosts_and_schemes_to_the_browser) {
    struct Case {
        std::string url;
        std::string line;
    };
    const Case cases[] = {
        {"https://example.org/report?id=1", "new-window externalized: from=main host=example.org"},
        {"mailto:someone@example.org", "new-window externalized: from=main host="},
        // Bytes the engine leaves raw reach the browser as they were.
        {"https://Example.org/a|b?x=[1]#a#b", "new-window externalized: from=main host=example.org"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.url);
        // The raw bar, brackets and second hash in the third case do not stop it from reaching the
        // browser.
        EXPECT_EQ(shell.fire_new_window("main", test.url).kind, NewWindowResponse::Kind::Deny);
        EXPECT_THAT(new_lines(), ElementsAre(test.line));
        // The browser receives the request byte for byte, not a rewritten form.
        EXPECT_EQ(shell.opened_urls().back(), test.url);
    }
    // Denials build nothing and register nothing, and the counter stays untouched for the next
    // popup.
    EXPECT_THAT(popups(), IsEmpty());
    EXPECT_EQ(shell.window_exists("popup-1"), false);
}

// These are addresses parse_address_front gives nothing for: plain words, two at signs and raw
// non-ASCII. Main sits on the interstitial, so any path that reached the Safe Links sweep would
// post work and show up below.
TEST_F(ChildWindowsTest, text_that_is_no_address_gets_no_window_opens_nothing_and_takes_no_number) {
    ASSERT_TRUE(ensure_pane(shell, Profile::Slack));
    shell.set_current_url("main", INTERSTITIAL);
    new_lines();
    const std::pair<std::string, std::string> requests[] = {
        {"main", "not an address"},
        {"main", "https://x@good.example@evil.example/"},
        {"pane-slack", "https://ex\xC3\xA4mple.org/"},
    };
    for (const auto& [opener, url] : requests) {
        SCOPED_TRACE(url);
        EXPECT_EQ(shell.fire_new_window(opener, url).kind, NewWindowResponse::Kind::Deny);
    }
    // A refused non-address logs nothing, opens nothing in the browser and posts no deferred task.
    EXPECT_THAT(new_lines(), IsEmpty());
    EXPECT_THAT(shell.opened_urls(), IsEmpty());
    EXPECT_EQ(shell.run_posted(), 0u);
    // None of the three took a number.
    EXPECT_EQ(shell.fire_new_window("main", SIGN_IN).label, "popup-1");
}

// Denying popup-2's request sweeps every window whose current address is the interstitial: popup-1
// and main, which holds no pane yet. The dismissals are queued past the engine's callback instead
// of run inside it.
TEST_F(ChildWindowsTest, an_externalized_request_dismisses_every_window_left_on_safe_links) {
    ASSERT_EQ(shell.fire_new_window("main", SIGN_IN).label, "popup-1");
    ASSERT_EQ(shell.fire_new_window("main", SIGN_IN).label, "popup-2");
    shell.set_current_url("popup-1", INTERSTITIAL);
    shell.set_current_url("main", INTERSTITIAL);
    new_lines();

    EXPECT_EQ(shell.fire_new_window("popup-2", "https://example.org/").kind, NewWindowResponse::Kind::Deny);

    // "main" holds no pane yet, so it counts among the windows swept.
    auto lines = new_lines();
    // The externalized line stays first. The deferred lines are sorted, so the check does not rest
    // on the order the windows are swept in.
    std::sort(lines.begin() + 1, lines.end());
    EXPECT_THAT(lines, ElementsAre("new-window externalized: from=popup-2 host=example.org",
                                   "safelinks dismiss deferred: main (queued past the callback)",
                                   "safelinks dismiss deferred: popup-1 (queued past the callback)"));
    // The queued dismissals run now. popup-1 closes; popup-2 was never on the interstitial and
    // stays.
    shell.run_posted();
    EXPECT_FALSE(shell.window_exists("popup-1"));
    EXPECT_TRUE(shell.window_exists("popup-2"));

    // Once "main" holds a pane it is no window of its own web view only.
    ASSERT_TRUE(ensure_pane(shell, Profile::Slack));
    shell.set_current_url("main", INTERSTITIAL + "&again");
    new_lines();
    EXPECT_EQ(shell.fire_new_window("popup-2", "https://example.org/").kind, NewWindowResponse::Kind::Deny);
    EXPECT_THAT(new_lines(), ElementsAre("new-window externalized: from=popup-2 host=example.org"));
}

// The pane's opener address decides the answer. On the bare client address nothing is sent out. On
// a workspace address, unrelated pages go to the browser, while sign-in hosts, the service's own
// hosts, a path with a sign-in word and data documents still become popups. A mail address always
// goes out.
TEST_F(ChildWindowsTest, service_views_keep_sign_in_and_service_pages_and_unsigned_requests_inside) {
    ASSERT_TRUE(ensure_pane(shell, Profile::Slack));
    const std::string workspace = "https://app.slack.com/client/T0123/C456";
    struct Case {
        const char* name;
        std::string opener_at;
        std::string url;
        bool popup;
    };
    const Case cases[] = {
        {"unrelated page before sign-in", "https://app.slack.com/client", "https://example.org/a", true},
        {"unrelated page once signed in", workspace, "https://example.org/a", false},
        {"sign-in host", workspace, "https://accounts.google.com/signin", true},
        {"service host", workspace, "https://files.slack.com/f/1", true},
        {"sign-in word", workspace, "https://idp.example.org/saml/login", true},
        {"local document", workspace, "data:text/plain,hello", true},
        {"mail address, signed in", workspace, "mailto:a@example.org", false},
        {"mail address, not signed in", "https://app.slack.com/client", "mailto:a@example.org", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The opener's address is set before each request, because the ruling reads it at that
        // moment.
        shell.set_current_url("pane-slack", test.opener_at);
        new_lines();
        const auto answer = shell.fire_new_window("pane-slack", test.url);
        if (test.popup) {
            ASSERT_EQ(answer.kind, NewWindowResponse::Kind::Create);
            EXPECT_THAT(answer.label, StartsWith("slack-popup-"));
            // A popup from pane-slack takes the opener's profile title and script rather than the
            // teams ones.
            EXPECT_EQ(shell.window(answer.label)->title, "Slack");
            EXPECT_EQ(shell.webview(answer.label)->init_script, initialization_script(Profile::Slack));
            // The shell takes a Slack popup's drops for the drop bridge.
            EXPECT_EQ(shell.webview(answer.label)->file_drop, FileDropHandling::Shell);
        } else {
            EXPECT_EQ(answer.kind, NewWindowResponse::Kind::Deny);
            EXPECT_THAT(new_lines(), ElementsAre(StartsWith("new-window externalized: from=pane-slack host=")));
            EXPECT_EQ(shell.opened_urls().back(), test.url);
        }
    }
}

// A popup's profile follows its opener: a slack-full opener gives the SlackFull script and the
// slack-full log name. A pane-muse opener gives the Muse title, no script, engine-handled drops
// and the claude log name.
TEST_F(ChildWindowsTest, service_popups_take_their_openers_profile_and_scripts) {
    open_slack_full_window(shell);
    ASSERT_TRUE(ensure_pane(shell, Profile::Muse));
    new_lines();

    const auto full = shell.fire_new_window("slack-full", "https://slack.com/oauth/start");
    ASSERT_EQ(full.kind, NewWindowResponse::Kind::Create);
    // The SlackFull profile's script, not the Slack pane's one.
    EXPECT_EQ(shell.webview(full.label)->init_script, initialization_script(Profile::SlackFull));
    EXPECT_THAT(new_lines().front(), StartsWith("child window created: " + full.label + " profile=slack-full host="));

    const auto muse = shell.fire_new_window("pane-muse", "https://claude.ai/settings");
    ASSERT_EQ(muse.kind, NewWindowResponse::Kind::Create);
    EXPECT_EQ(shell.window(muse.label)->title, "Muse");
    // The Muse profile injects no initialization script.
    EXPECT_EQ(shell.webview(muse.label)->init_script, "");
    EXPECT_EQ(shell.webview(muse.label)->file_drop, FileDropHandling::Engine);
    EXPECT_THAT(new_lines().front(), StartsWith("child window created: " + muse.label + " profile=claude host="));
}

// The two named windows are built once. A later open shows and focuses the existing window and
// does not build it again or repaint the chrome.
TEST_F(ChildWindowsTest, the_named_windows_open_once_however_often_they_are_asked_for) {
    struct Case {
        void (*open)(window_shell::WindowShell&);
        const char* label;
        const char* title;
        LogicalSize size;
        const char* url;
        Profile profile;
    };
    const Case cases[] = {
        {open_copilot_window, "copilot", "Copilot", {1100, 800}, "https://m365.cloud.microsoft/", Profile::Copilot},
        {open_slack_full_window, "slack-full", "Slack", {1240, 860}, "https://app.slack.com/client",
         Profile::SlackFull},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        // Taken before opening, since the main window's build already painted the chrome once.
        const std::size_t paints = chrome_paints();
        test.open(shell);
        const auto* window = shell.window(test.label);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->title, test.title);
        EXPECT_EQ(window->inner_size.width, test.size.width);
        EXPECT_EQ(window->inner_size.height, test.size.height);
        EXPECT_TRUE(window->focused);
        EXPECT_EQ(shell.webview(test.label)->url, test.url);
        EXPECT_EQ(shell.webview(test.label)->init_script, initialization_script(test.profile));
        // The first open paints the chrome exactly once.
        EXPECT_EQ(chrome_paints(), paints + 1);

        // Hidden, and focus moved to main, so the reopen must restore both visibility and focus.
        ASSERT_TRUE(shell.hide_window(test.label).ok());
        ASSERT_TRUE(shell.focus_window("main").ok());
        // Two more opens, to show that a repeated request is also harmless.
        test.open(shell);
        test.open(shell);
        EXPECT_TRUE(shell.window(test.label)->visible);
        EXPECT_TRUE(shell.window(test.label)->focused);
        // No further paint, so no second window was built.
        EXPECT_EQ(chrome_paints(), paints + 1);
    }
    // Each named window is registered once, with main as its opener.
    EXPECT_EQ(popups(), (Entries{{"copilot", "main"}, {"slack-full", "main"}}));
}

// When the build fails, the failure line comes first and the chrome still repaints once. Nothing
// is registered and no window exists.
TEST_F(ChildWindowsTest, a_refused_build_registers_nothing_focuses_nothing_and_still_repaints) {
    shell.inject_failure("build_window", "copilot");
    const std::size_t paints = chrome_paints();

    open_copilot_window(shell);

    EXPECT_EQ(new_lines().front(), "child window create FAILED: copilot: injected failure");
    EXPECT_EQ(chrome_paints(), paints + 1);
    EXPECT_THAT(popups(), IsEmpty());
    EXPECT_FALSE(shell.window_exists("copilot"));
}

// The registry already holds copilot from an earlier run, along with another entry. Opening
// copilot reports the existing count of 2 and adds no second copilot pair.
TEST_F(ChildWindowsTest, a_label_still_registered_is_not_registered_twice) {
    {
        PopupRegistry& popups = popup_registry(shell);
        std::lock_guard lock(popups.mutex);
        popups.set.entries = {{"copilot", "main"}, {"popup-9", "main"}};
    }
    open_copilot_window(shell);
    EXPECT_THAT(new_lines(), ::testing::Contains("popup registered: copilot opener=main live children=2"));
    EXPECT_EQ(popups(), (Entries{{"copilot", "main"}, {"popup-9", "main"}}));
}

// A title that is empty or only white space, including an ideographic space and a tab, leaves the
// current title alone. Before any real title, the current title is the application name. A title
// with text is taken whole, its outer spaces included. Trace: blank gives Tavlin, empty gives
// Tavlin, the sign-in title is kept with its spaces, the white-space title keeps it, and Done
// replaces it.
TEST_F(ChildWindowsTest, windows_take_each_non_blank_page_title_as_written) {
    ASSERT_EQ(shell.fire_new_window("main", SIGN_IN).label, "popup-1");
    const std::pair<std::string, std::string> steps[] = {
        {"   ", "Tavlin"},
        {"", "Tavlin"},
        {" Sign in to your account ", " Sign in to your account "},
        {"\u3000\t", " Sign in to your account "},
        {"Done", "Done"},
    };
    for (const auto& [title, shown] : steps) {
        shell.fire_title("popup-1", title);
        EXPECT_EQ(shell.window("popup-1")->title, shown) << "after \"" << title << "\"";
    }
}

// A popup's navigation to an outside host is refused with one log line. A sign-in host is allowed
// with none.
TEST_F(ChildWindowsTest, a_child_refusing_a_navigation_logs_it) {
    ASSERT_EQ(shell.fire_new_window("main", SIGN_IN).label, "popup-1");
    new_lines();
    EXPECT_FALSE(shell.fire_navigation("popup-1", "https://example.org/x"));
    EXPECT_THAT(new_lines(), ElementsAre("child nav denied: popup-1 host=example.org"));
    EXPECT_TRUE(shell.fire_navigation("popup-1", "https://login.live.com/"));
    EXPECT_THAT(new_lines(), IsEmpty());
}

// An about, blob or data address with a host becomes a popup, and its host,
// read decoded, may hold any byte a page wrote: the "child window created"
// line holds it escaped, on its one line, and the log stays valid UTF-8.
TEST_F(ChildWindowsTest, a_popups_host_reaches_its_log_line_escaped) {
    // Runs on across all schemes and hosts, mirroring the shared popup counter, so each expected
    // label is the next number.
    int number = 0;
    for (const char* scheme : testing::HOSTILE_SCHEMES) {
        for (const auto& host : testing::HOSTILE_HOSTS) {
            const std::string address = std::string(scheme) + "://" + host.host + "/";
            const std::string label = "popup-" + std::to_string(++number);
            ASSERT_EQ(shell.fire_new_window("main", address).label, label) << address;
            // The host as logged comes from the hostile table's escaped form, not the raw address
            // text.
            EXPECT_THAT(new_lines(),
                        ElementsAre("child window created: " + label + " profile=teams host=" + host.logged,
                                    StartsWith("popup registered: " + label + " "),
                                    StartsWith("bridge registered: " + label + " ")))
                << address;
        }
    }
    // The whole log file is read as raw bytes, so a stray byte anywhere would fail the UTF-8
    // check.
    std::ifstream file(data_dir.path() / "tavlin-diag.log", std::ios::binary);
    EXPECT_TRUE(is_valid_utf8(std::string(std::istreambuf_iterator<char>(file), {})));
}

// A host of 100 KB, three times over, would push the log's history past its
// cap: each line holds the host's first 253 bytes and its length.
TEST_F(ChildWindowsTest, a_popups_long_host_reaches_its_log_line_cut) {
    // A host of 100,000 bytes, sent three times. Each log line keeps the host's first 253 bytes,
    // then a cut marker and the byte count 100000 in parentheses.
    const std::string host(100'000, 'h');
    for (int number = 1; number <= 3; ++number) {
        const std::string label = "popup-" + std::to_string(number);
        ASSERT_EQ(shell.fire_new_window("main", "about://" + host + "/").label, label);
        const auto lines = new_lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "child window created: " + label + " profile=teams host=" + std::string(253, 'h') +
                                "\xE2\x80\xA6(100000 bytes)");
    }
    // Three cut lines keep the file under 4096 bytes, well short of 300 KB of hosts.
    EXPECT_LT(std::filesystem::file_size(data_dir.path() / "tavlin-diag.log"), 4096u);
}

// The popup committed only the blank document, so refusing its first real page closes it. The
// close waits for run_posted and then runs the full sequence: close request, cleanup, destroy,
// resync.
TEST_F(ChildWindowsTest, a_child_refused_before_any_page_loaded_closes_as_the_user_closes_it) {
    // The popup starts on the empty document and its first page is sent to
    // the browser (a service forwarding by HTTP redirect).
    ASSERT_EQ(shell.fire_new_window("main", SIGN_IN).label, "popup-1");
    EXPECT_TRUE(shell.fire_navigation("popup-1", "about:blank"));
    new_lines();
    EXPECT_FALSE(shell.fire_navigation("popup-1", "https://example.org/clean"));
    EXPECT_THAT(new_lines(), ElementsAre("child nav denied: popup-1 host=example.org"));
    EXPECT_TRUE(shell.window_exists("popup-1"));  // not inside the engine's callback

    shell.run_posted();
    // The close runs only after the posted task, and the refused address was still handed to the
    // browser once.
    EXPECT_FALSE(shell.window_exists("popup-1"));
    EXPECT_THAT(new_lines(), ElementsAre("child window close requested: popup-1",
                                         "popup cleanup queued: popup-1 (opener=main, live children=0)",
                                         "child window destroyed: popup-1",
                                         "popup resync: popup-1 gone; opener=main live children=0"));
    EXPECT_EQ(shell.opened_urls(), std::vector<std::string>{"https://example.org/clean"});
}

// An empty address still builds a popup, labelled and profiled after its opener. pane-muse logs
// claude; slack-full gets a slack-popup label and logs slack-full. The host is empty and nothing
// goes to the browser.
TEST_F(ChildWindowsTest, a_window_opened_without_an_address_is_a_blank_popup_of_its_openers_form) {
    ASSERT_TRUE(ensure_pane(shell, Profile::Slack));
    ASSERT_TRUE(ensure_pane(shell, Profile::Muse));
    open_slack_full_window(shell);
    new_lines();
    // opener, popup label, log name of its profile
    const std::vector<std::vector<std::string>> rows = {
        {"main", "popup-1", "teams"},
        {"pane-slack", "slack-popup-2", "slack"},
        {"pane-muse", "muse-popup-3", "claude"},
        {"slack-full", "slack-popup-4", "slack-full"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        const NewWindowResponse response = shell.fire_new_window(row[0], "");
        EXPECT_EQ(response.kind, NewWindowResponse::Kind::Create);
        EXPECT_EQ(response.label, row[1]);
        EXPECT_THAT(new_lines(), ElementsAre("child window created: " + row[1] + " profile=" + row[2] + " host=",
                                             StartsWith("popup registered: " + row[1] + " opener=" + row[0]),
                                             StartsWith("bridge registered: " + row[1])));
    }
    EXPECT_THAT(shell.opened_urls(), IsEmpty());
}

// Builds the address-change reports a popup's web view gives: committed for a document that
// loaded, written for an address the opener rewrote.
AddressChange committed(std::string address) { return {AddressChange::Kind::Committed, std::move(address)}; }
AddressChange written(std::string address) { return {AddressChange::Kind::Rewritten, std::move(address)}; }

// Whether a popup closes when a navigation in it is refused: only while it
// holds no page, whichever way it was opened, and only when the user did
// not start the navigation in it, or its document is still empty. The
// engine commits its blank document in every popup first.
TEST_F(ChildWindowsTest, a_popup_closes_on_a_refusal_only_while_it_holds_no_page_and_the_user_did_not_start_it) {
    using window_shell::NavigationKind;
    using enum NavigationKind;
    // One scenario: the address requested at open, the changes the popup reported before the
    // refusal, who started the refused navigation, and whether the opener built its document
    // through the DOM.
    struct Case {
        std::string name;
        std::string requested;               // as the engine reports it
        std::vector<AddressChange> reported;  // by its web view before the refusal
        NavigationKind kind;
        bool closes;
        // Its opener built in its document through the DOM.
        bool built = false;
    };
    const std::string blank = "about:blank";
    // The rows turn on holding a page and on who started the navigation. A written address alone
    // leaves a popup with no page, so a scripted navigation closes it. A user's click or form in a
    // written or DOM-built document keeps it open. In a document still empty, the user's
    // navigation closes it. A committed non-blank page keeps it open from then on, even if it
    // returns to blank.
    const std::vector<Case> cases = {
        {"open(), sent on from its blank document", "", {committed(blank)}, Other, true},
        {"open(), refused before anything committed", "", {}, Other, true},
        {"open('about:blank'), sent on from its blank document", blank, {committed(blank)}, Other, true},
        {"open('about:blank'), refused before anything committed", blank, {}, Other, true},
        {"open(), written \"Loading...\" and sent on by script", "", {committed(blank), written(TEAMS_PAGE)}, Other,
         true},
        {"open('about:blank'), written and sent on by script", blank, {committed(blank), written(TEAMS_PAGE)}, Other,
         true},
        {"open(), written, and the user clicks a link in it", "", {committed(blank), written(TEAMS_PAGE)},
         UserLinkClick, false},
        {"open('about:blank'), written, and the user submits a form in it", blank,
         {committed(blank), written(TEAMS_PAGE)}, UserFormSubmission, false},
        {"open(), built through the DOM, and the user clicks a link in it", "", {committed(blank)}, UserLinkClick,
         false, true},
        {"open(), empty, and the user's link is sent into it", "", {committed(blank)}, UserLinkClick, true},
        {"open(''), empty, and the user's form is sent into it", "", {committed(blank)}, UserFormSubmission, true},
        {"open(), empty before anything committed, and the user's form is sent into it", "", {}, UserFormSubmission,
         true},
        {"written before its blank document committed, sent on by script", "", {written(TEAMS_PAGE)}, Other, true},
        {"a link the user clicked that the server redirected outside", "", {committed(blank), written(TEAMS_PAGE)},
         Redirect, true},
        {"the blank document again, with a fragment", "", {committed(blank), committed("about:blank#top")}, Other,
         true},
        {"an address change back to blank", "", {committed(blank), written(blank), written("")}, Other, true},
        {"a requested page refused at its response (a Safe Links redirect)", SIGN_IN, {}, Redirect, true},
        {"a requested page that committed", SIGN_IN, {committed(SIGN_IN)}, Other, false},
        {"a local document that committed", "", {committed(blank), committed("data:text/html,<p>x</p>")}, Other,
         false},
        {"a page held once stays held on blank", "", {committed(SIGN_IN), committed(blank)}, Redirect, false},
    };
    // Every row opens a fresh popup from main, so labels keep counting and rows do not share
    // state.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string label = shell.fire_new_window("main", row.requested).label;
        ASSERT_TRUE(shell.window_exists(label));
        for (const AddressChange& change : row.reported) shell.fire_address_change(label, change);
        if (row.built) shell.set_document_filled(label);
        new_lines();
        EXPECT_FALSE(shell.fire_navigation(label, "https://example.org/x", row.kind));
        // Two rounds: the refusal posts the close, and the close posts the opener's resync.
        shell.run_posted();
        shell.run_posted();
        EXPECT_EQ(shell.window_exists(label), !row.closes);
        const auto lines = new_lines();
        ASSERT_FALSE(lines.empty());
        // The refusal line always comes first, whether or not the popup then closes.
        EXPECT_EQ(lines[0], "child nav denied: " + label + " host=example.org");
        // Exactly one close request when it closes, and none otherwise.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "child window close requested: " + label),
                  row.closes ? 1 : 0);
        // The refused address goes to the browser in every row.
        EXPECT_EQ(shell.opened_urls().back(), "https://example.org/x");
    }
}

// A blank popup has no signed-in state of its own: it is judged by its
// opener's until a page of its own commits in it.
TEST_F(ChildWindowsTest, a_blank_popup_counts_as_signed_in_as_its_opener_does) {
    // A blank popup has no sign-in state of its own, so its ruling is the opener's: inside while
    // the opener is not signed in, outside while it is. A page of its own that is not the
    // signed-in client makes it judged on that page.
    ASSERT_TRUE(ensure_pane(shell, Profile::Slack));
    ASSERT_TRUE(ensure_pane(shell, Profile::Muse));
    const std::string workspace = "https://app.slack.com/client/T0123/C456";
    const std::string outside = "http://example.org/x";
    struct Case {
        std::string name;
        std::string opener;
        std::string opener_at;
        bool opener_sent_to_sign_in;
        std::vector<AddressChange> reported;  // by the popup before it is sent outside
        bool loads_inside;
    };
    const std::vector<Case> cases = {
        {"blank, from a signed-in Slack pane", "pane-slack", workspace, false, {committed("about:blank")}, false},
        {"blank before anything committed, from a signed-in Slack pane", "pane-slack", workspace, false, {}, false},
        {"blank, from a Slack pane not signed in", "pane-slack", "https://app.slack.com/client", false,
         {committed("about:blank")}, true},
        {"written by a signed-in Slack pane", "pane-slack", workspace, false,
         {committed("about:blank"), written(workspace)}, false},
        {"written by a Slack pane not signed in", "pane-slack", "https://app.slack.com/client", false,
         {committed("about:blank"), written("https://app.slack.com/client")}, true},
        {"on a page of its own, not the signed-in client", "pane-slack", workspace, false,
         {committed("about:blank"), committed("https://slack.com/help")}, true},
        // The sign-in record only grows: the pane not yet sent to sign in first.
        {"blank, from a Muse pane never sent to sign in", "pane-muse", "https://claude.ai/new", false,
         {committed("about:blank")}, true},
        {"blank, from a signed-in Muse pane", "pane-muse", "https://claude.ai/new", true, {committed("about:blank")},
         false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        shell.set_current_url(row.opener, row.opener_at);
        // Muse is judged by this record, not its address: the opener's label entered in
        // sign_in_seen marks it as sent to sign in.
        if (row.opener_sent_to_sign_in) navigation_records(shell).sign_in_seen.insert(row.opener);
        const std::string label = shell.fire_new_window(row.opener, "").label;
        ASSERT_TRUE(shell.window_exists(label));
        for (const AddressChange& change : row.reported) shell.fire_address_change(label, change);
        const std::size_t opened_before = shell.opened_urls().size();
        // True means the navigation stays inside the popup. False means the address went to the
        // browser and the blank popup was closed after the posted tasks ran.
        EXPECT_EQ(shell.fire_navigation(label, outside), row.loads_inside);
        shell.run_posted();
        if (row.loads_inside) {
            EXPECT_EQ(shell.opened_urls().size(), opened_before);
            EXPECT_TRUE(shell.window_exists(label));
        } else {
            EXPECT_EQ(shell.opened_urls().size(), opened_before + 1);
            EXPECT_THAT(shell.opened_urls(), ::testing::Contains(outside));
            // Sent outside by script before it held a page: nothing is left
            // of it.
            EXPECT_FALSE(shell.window_exists(label));
        }
    }
}

// A new window under the label of a blank popup's closed opener is not its
// opener: the popup keeps the reading it took from the one that opened it.
TEST_F(ChildWindowsTest, a_blank_popup_reads_no_window_that_took_its_closed_openers_label) {
    const std::string outside = "http://example.org/x";
    const std::string workspace = "https://app.slack.com/client/T0123/C456";
    const std::string signed_out = "https://app.slack.com/client";
    struct Case {
        std::string opener;
        std::string new_window;
        bool loads_inside;
    };
    // Two rounds in which the opener at build time and the new window under its label disagree.
    // The popup follows the opener it had: signed in gives outside, not signed in gives inside.
    for (const Case& row : std::vector<Case>{{workspace, signed_out, false}, {signed_out, workspace, true}}) {
        SCOPED_TRACE(row.opener);
        open_slack_full_window(shell);
        shell.fire_address_change("slack-full", committed(row.opener));
        const std::string label = shell.fire_new_window("slack-full", "").label;
        ASSERT_TRUE(shell.window_exists(label));
        // The opener is destroyed and its cleanup drained before a new slack-full takes the same
        // label.
        ASSERT_TRUE(shell.destroy_window("slack-full").ok());
        shell.run_posted();
        open_slack_full_window(shell);
        shell.fire_address_change("slack-full", committed(row.new_window));
        EXPECT_EQ(shell.fire_navigation(label, outside), row.loads_inside);
        shell.run_posted();
        // Both windows are torn down, so the next round builds slack-full and its popup afresh.
        ASSERT_TRUE(shell.destroy_window("slack-full").ok());
        (void)shell.destroy_window(label);
        shell.run_posted();
    }
}

// Once its opener is gone, a blank popup counts as signed in as its opener
// did when the popup was built; a popup built while the opener was not
// signed in does not become so.
TEST_F(ChildWindowsTest, a_blank_popup_whose_opener_is_gone_keeps_the_openers_sign_in_as_read_when_it_was_built) {
    // The reading is taken when the popup is built. A later sign-out of the opener does not undo
    // it, and a later sign-in does not grant it.
    const std::string outside = "http://example.org/x";
    struct Case {
        std::string name;
        std::string opener_at_build;
        std::string opener_later;
        bool loads_inside;
    };
    const std::vector<Case> cases = {
        {"signed in when built", "https://app.slack.com/client/T0123/C456", "https://app.slack.com/client/T0123/C456",
         false},
        {"signed in when built, signed out before it went", "https://app.slack.com/client/T0123/C456",
         "https://app.slack.com/client", false},
        {"not signed in when built, signed in before it went", "https://app.slack.com/client",
         "https://app.slack.com/client/T0123/C456", true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        open_slack_full_window(shell);
        shell.fire_address_change("slack-full", committed(row.opener_at_build));
        const std::string label = shell.fire_new_window("slack-full", "").label;
        ASSERT_TRUE(shell.window_exists(label));
        // A popup of the blank popup, built after the opener went, takes the
        // same state down the chain.
        shell.set_current_url("slack-full", row.opener_later);
        ASSERT_TRUE(shell.destroy_window("slack-full").ok());
        shell.run_posted();
        // Built from the blank popup after its opener is gone; it inherits the same reading down
        // the chain.
        const std::string grandchild = shell.fire_new_window(label, "").label;
        ASSERT_TRUE(shell.window_exists(grandchild));
        for (const std::string& child : {grandchild, label}) {
            SCOPED_TRACE(child);
            const std::size_t opened_before = shell.opened_urls().size();
            EXPECT_EQ(shell.fire_navigation(child, outside), row.loads_inside);
            shell.run_posted();
            // Exactly one address reaches the browser per child when the reading is signed in, and
            // none otherwise.
            EXPECT_EQ(shell.opened_urls().size(), opened_before + (row.loads_inside ? 0 : 1));
        }
        // Its new windows are judged the same way.
        if (shell.window_exists(label)) {
            // A new outside window from the blank popup follows the same reading: a popup only
            // while not signed in.
            const bool popup = shell.fire_new_window(label, "https://example.org/a").kind == NewWindowResponse::Kind::Create;
            EXPECT_EQ(popup, row.loads_inside);
        }
        // Everything except main is destroyed, so each row starts with no slack-full and no
        // leftover popups.
        for (const auto& window : shell.webview_window_labels())
            if (window != "main") (void)shell.destroy_window(window);
        shell.run_posted();
    }
}

// The pane is signed in, so its blank popup's request for an outside page goes to the browser.
// Once the popup commits a page of its own that is not the signed-in client, the same request
// becomes a popup.
TEST_F(ChildWindowsTest, a_blank_popups_own_new_windows_are_judged_by_its_openers_sign_in) {
    ASSERT_TRUE(ensure_pane(shell, Profile::Slack));
    shell.set_current_url("pane-slack", "https://app.slack.com/client/T0123/C456");
    const std::string label = shell.fire_new_window("pane-slack", "").label;
    shell.fire_address_change(label, committed("about:blank"));
    // The opener scripts its blank window into opening an outside page.
    EXPECT_EQ(shell.fire_new_window(label, "https://example.org/a").kind, NewWindowResponse::Kind::Deny);
    EXPECT_EQ(shell.opened_urls(), std::vector<std::string>{"https://example.org/a"});
    // With a page of its own that is not the signed-in client, it opens one.
    shell.fire_address_change(label, committed("https://slack.com/help"));
    EXPECT_EQ(shell.fire_new_window(label, "https://example.org/a").kind, NewWindowResponse::Kind::Create);
}

// A popup that loaded a page stays open when a later navigation is refused.
TEST_F(ChildWindowsTest, a_child_that_showed_a_page_stays_open_when_a_later_navigation_is_refused) {
    ASSERT_EQ(shell.fire_new_window("main", SIGN_IN).label, "popup-1");
    EXPECT_TRUE(shell.fire_navigation("popup-1", SIGN_IN));
    EXPECT_FALSE(shell.fire_navigation("popup-1", "https://example.org/help"));
    shell.run_posted();
    EXPECT_TRUE(shell.window_exists("popup-1"));

    // A named window refused at once closes too; built again, it starts
    // afresh.
    open_copilot_window(shell);
    EXPECT_FALSE(shell.fire_navigation("copilot", "https://example.org/"));
    shell.run_posted();
    EXPECT_FALSE(shell.window_exists("copilot"));
    // Rebuilt under the same label, it starts with no page held. Once it loads the Copilot
    // address, a refusal leaves it open.
    open_copilot_window(shell);
    EXPECT_TRUE(shell.fire_navigation("copilot", std::string(services::COPILOT_URL)));
    EXPECT_FALSE(shell.fire_navigation("copilot", "https://example.org/"));
    shell.run_posted();
    EXPECT_TRUE(shell.window_exists("copilot"));
}

// A close request logs the request, the queued cleanup and the destruction at once. The opener's
// resync waits for run_posted, and the registry then keeps only popup-2.
TEST_F(ChildWindowsTest, closing_a_popup_cleans_up_once_and_resyncs_its_opener_after_the_callback) {
    ASSERT_EQ(shell.fire_new_window("main", SIGN_IN).label, "popup-1");
    ASSERT_EQ(shell.fire_new_window("main", SIGN_IN).label, "popup-2");
    new_lines();

    ASSERT_TRUE(shell.request_close_window("popup-1").ok());
    EXPECT_THAT(new_lines(), ElementsAre("child window close requested: popup-1",
                                         "popup cleanup queued: popup-1 (opener=main, live children=1)",
                                         "child window destroyed: popup-1"));
    shell.run_posted();
    EXPECT_THAT(new_lines(), ElementsAre("popup resync: popup-1 gone; opener=main live children=1"));
    EXPECT_EQ(popups(), (Entries{{"popup-2", "main"}}));
    EXPECT_FALSE(shell.window_exists("popup-1"));
}

// Destroyed with no close request, the destruction line comes before the cleanup line, the reverse
// of the close-request order, and the resync again follows the posted run.
TEST_F(ChildWindowsTest, a_child_destroyed_without_a_close_request_is_cleaned_up_then) {
    ASSERT_EQ(shell.fire_new_window("main", SIGN_IN).label, "popup-1");
    new_lines();
    ASSERT_TRUE(shell.destroy_window("popup-1").ok());
    shell.run_posted();
    EXPECT_THAT(new_lines(), ElementsAre("child window destroyed: popup-1",
                                         "popup cleanup queued: popup-1 (opener=main, live children=0)",
                                         "popup resync: popup-1 gone; opener=main live children=0"));
}

// main is on the interstitial and opened popup-1, which then navigates to the interstitial itself
// before trying to go outside.
TEST_F(ChildWindowsTest, the_safe_links_popup_chain_closes_the_popup_and_sends_main_back) {
    // main shows an interstitial that opened a sign-in popup, which itself
    // lands on an interstitial forwarding outside.
    shell.set_current_url("main", INTERSTITIAL);
    ASSERT_EQ(shell.fire_new_window("main", SIGN_IN).label, "popup-1");
    EXPECT_TRUE(shell.fire_navigation("popup-1", INTERSTITIAL));
    new_lines();

    // The outside address goes to the browser, and popup-1's dismissal is queued before the
    // refusal is logged.
    EXPECT_FALSE(shell.fire_navigation("popup-1", "https://example.org/"));
    EXPECT_EQ(shell.opened_urls(), std::vector<std::string>{"https://example.org/"});
    EXPECT_THAT(new_lines(), ElementsAre("safelinks dismiss deferred: popup-1 (queued past the callback)",
                                         "child nav denied: popup-1 host=example.org"));

    shell.run_posted();

    // Running the queue closes popup-1. The opener's resync finds main still on the interstitial
    // and dismisses it by stepping back.
    EXPECT_THAT(new_lines(), ElementsAre("safelinks dismiss: popup-1 -> close window",
                                         "child window close requested: popup-1",
                                         "popup cleanup queued: popup-1 (opener=main, live children=0)",
                                         "child window destroyed: popup-1",
                                         "popup resync: popup-1 gone; opener=main live children=0",
                                         "popup resync: opener main still on safelinks -> dismiss",
                                         "safelinks dismiss: main -> history.back()"));
    EXPECT_FALSE(shell.window_exists("popup-1"));
    const auto& steps = shell.webview("main")->history_steps;
    // main is stepped back exactly once, though both the sweep and the resync touch it.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "back"), 1);
    // The popup's dismissal was forgotten with it.
    std::lock_guard lock(navigation_records(shell).safelinks_dismissals.mutex);
    // The popup's entry left with it, so the guard keeps only main and its interstitial address.
    EXPECT_EQ(navigation_records(shell).safelinks_dismissals.guard.entries, (Entries{{"main", INTERSTITIAL}}));
}

}  // namespace
}  // namespace tavlin
