// The Slack shortcut command and the menu pin with the application's own
// view switching and side panes, through the page-call path.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "browsing/main_window.hpp"
#include "browsing/view_switching.hpp"
#include "pages/pages_state.hpp"
#include "pages/slack_shortcut_store.hpp"
#include "shell/app_menu.hpp"
#include "shell/menu_events.hpp"
#include "application_admission.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using nlohmann::json;
using window_shell::FakeShell;

// The channel address the fixture stores as its only pinned shortcut; the rows compare their
// expected navigations against it.
constexpr char PINNED[] = "https://app.slack.com/client/T01/C02";
// The script the menu pin must evaluate in the pane; the && guard makes it do nothing when the
// page has not defined the function.
constexpr char PIN_SCRIPT[] = "window.__tavlinPinCurrentChannel && window.__tavlinPinCurrentChannel()";

// Where the Slack pane is before the call.
enum class Pane { Absent, Elsewhere, OnThePinnedChannel };

// One table row: the pane's state before the call and the url argument, followed by the expected
// answer, active view, pane existence and visibility, and the navigations the call makes.
struct OpenCase {
    const char* name;
    Pane pane;
    std::optional<json> arguments;  // none: the url key absent
    // What follows.
    bool answer;
    const char* view;
    bool pane_exists;
    bool pane_visible;
    std::vector<std::string> navigations;
};

// A null or absent url only shows the pane. A url inside the pinned channel, even a thread address
// with a query, shows the pane and navigates to PINNED unless the pane already shows it. An
// unpinned channel, or the row named not_a_channel, answers false, keeps the teams view and builds
// no pane.
const std::vector<OpenCase> OPEN_CASES = {
    {"url_absent", Pane::Absent, std::nullopt, true, "slack", true, true, {}},
    {"url_null", Pane::Absent, json(nullptr), true, "slack", true, true, {}},
    {"url_null_with_a_pane", Pane::Elsewhere, json(nullptr), true, "slack", true, true, {}},
    {"pinned_with_the_pane", Pane::Elsewhere, json("https://app.slack.com/client/T01/C02/thread/C02-1?x=[1]"), true,
     "slack", true, true, {PINNED}},
    {"pinned_without_a_pane", Pane::Absent, json(PINNED), true, "slack", true, true, {PINNED}},
    {"pinned_and_already_showing", Pane::OnThePinnedChannel, json(PINNED), true, "slack", true, true, {}},
    {"valid_but_not_pinned", Pane::Elsewhere, json("https://app.slack.com/client/T01/C03"), false, "teams", true,
     false, {}},
    {"valid_but_not_pinned_without_a_pane", Pane::Absent, json("https://app.slack.com/client/T01/C03"), false,
     "teams", false, false, {}},
    {"not_a_channel", Pane::Absent, json("https://app.slack.com/client/T01/D02"), false, "teams", false, false, {}},
};

class SlackShortcutViews : public ::testing::Test {
protected:
    // The menu and shortcuts load before the main window, and main starts on the teams address, so
    // rows that answer false expect the teams view.
    SlackShortcutViews() : shell(testing::with_application_admission(testing::with_data_dir(data_dir))) {
        EXPECT_TRUE(build_menu(shell).ok());
        pages::load_shortcuts(shell);
        EXPECT_TRUE(build_main_window(shell).ok());
        shell.set_current_url("main", "https://teams.microsoft.com/v2/");
        // Replaces the loaded shortcuts with one pinned entry while holding the state's mutex,
        // since the state is shared.
        auto* state = shell.states().find<SlackShortcutsState>();
        std::lock_guard lock(state->mutex);
        state->shortcuts = {{"T01-C02", "general", PINNED}};
    }

    // A pane built and then hidden by going back to the Teams view, showing
    // the address; its own navigations are forgotten.
    void hidden_pane_at(const std::string& address) {
        // Showing the slack view builds the pane and switching back hides it, which gives the
        // Elsewhere and OnThePinnedChannel starting states.
        show_view(shell, "slack");
        show_view(shell, "teams");
        shell.set_current_url("pane-slack", address);
        // Records how many navigations the pane already has, so the test compares only those the
        // call makes.
        navigations_before = shell.webview("pane-slack")->navigations.size();
    }

    testing::TemporaryDataDir data_dir;
    FakeShell shell;
    std::size_t navigations_before = 0;
};

class SlackShortcutOpen : public SlackShortcutViews, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(SlackShortcutOpen, open_slack_shortcut_shows_the_pane_as_the_rail_asks) {
    const OpenCase& c = GetParam();
    if (c.pane == Pane::Elsewhere) hidden_pane_at("https://app.slack.com/client/T01/C09");
    if (c.pane == Pane::OnThePinnedChannel) hidden_pane_at(PINNED);

    // An absent url sends an empty object rather than a null value, which keeps url_absent
    // distinct from url_null.
    const auto answer = shell.page_call("main", "tavlin_open_slack_shortcut",
                                        c.arguments ? json{{"url", *c.arguments}} : json::object());

    ASSERT_TRUE(answer.resolved) << answer.error;
    EXPECT_EQ(answer.value, json(c.answer));
    EXPECT_EQ(active_view(shell), c.view);
    const auto* pane = shell.webview("pane-slack");
    ASSERT_EQ(pane != nullptr, c.pane_exists);
    if (!pane) return;
    EXPECT_EQ(pane->visible, c.pane_visible);
    // Drops the navigations made before the call; navigations_before stays 0 when no pane was
    // prepared.
    const std::vector<std::string> navigations(pane->navigations.begin() +
                                                   static_cast<std::ptrdiff_t>(navigations_before),
                                               pane->navigations.end());
    EXPECT_EQ(navigations, c.navigations);
}

// Names each instance after its row's name.
INSTANTIATE_TEST_SUITE_P(Table, SlackShortcutOpen, ::testing::ValuesIn(OPEN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlackShortcutViews, the_menu_pin_with_no_pane_builds_and_shows_it_then_asks_it) {
    // With no pane yet, the pin command builds the pane, makes slack the active view, and the last
    // script it evaluates there is the pin request.
    handle_menu(shell, {"slack-pin-current"});
    ASSERT_TRUE(shell.webview_exists("pane-slack"));
    EXPECT_TRUE(shell.webview("pane-slack")->visible);
    EXPECT_EQ(active_view(shell), "slack");
    const auto scripts = shell.evaluated_scripts("pane-slack");
    ASSERT_FALSE(scripts.empty());
    EXPECT_EQ(scripts.back(), PIN_SCRIPT);
}

}  // namespace
}  // namespace tavlin
