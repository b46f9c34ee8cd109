/*
 * Tests what the fake shell offers beyond the shared contract: failure injection, window events
 * and close requests, file drops, navigation and new-window handlers, page-call admission, the
 * virtual clock, its thread rules and the application-wide requests it records. Most tests build
 * windows on the fixture's FakeShell and then play the user or the engine by firing events
 * directly, checking both what the handlers saw and the state the fake keeps. Handlers run inside
 * the fire calls, so state can be checked right after them, while posted and delayed tasks wait
 * for run_posted or advance_clock.
 */
#include "window_shell/fake/fake_shell.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// What the fake adds to the shared contract: the test API that stands in
// for the user and the engine, and the fake's own bookkeeping.
namespace tavlin::window_shell {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// The label serves as both window title and web view label, so the tests can look up either by the
// same name.
WindowSpec window_spec(const std::string& label, const std::string& url = "https://teams.microsoft.com/") {
    WindowSpec spec;
    spec.title = label;
    spec.inner_size = {1280, 800};
    spec.webview.label = label;
    spec.webview.url = url;
    return spec;
}

class FakeShellTest : public ::testing::Test {
protected:
    // ASSERT_TRUE in this helper ends only the helper on failure; the calling test body carries
    // on.
    void build(const std::string& label) { ASSERT_TRUE(shell_.build_window(window_spec(label)).ok()); }

    FakeShell shell_;
};

TEST_F(FakeShellTest, injected_failures_hit_the_named_operation_and_label_until_cleared) {
    build("main");
    build("copilot");
    // A failure named with a label hits only that label; one named without a label hits the
    // operation for every label.
    shell_.inject_failure("set_title_bar_colour", "main");
    shell_.inject_failure("evaluate_script");

    EXPECT_EQ(shell_.set_title_bar_colour("main", {1, 2, 3}).error().message, "injected failure");
    EXPECT_TRUE(shell_.set_title_bar_colour("copilot", {1, 2, 3}).ok());
    EXPECT_FALSE(shell_.evaluate_script("main", "1").ok());
    EXPECT_FALSE(shell_.evaluate_script("copilot", "1").ok());
    // A failing call leaves no trace: the colour stays unset and no script is recorded for either
    // web view.
    EXPECT_FALSE(shell_.window("main")->title_bar_colour.has_value());
    EXPECT_TRUE(shell_.evaluated_scripts("copilot").empty());

    // clear_failures removes both kinds at once.
    shell_.clear_failures();
    EXPECT_TRUE(shell_.set_title_bar_colour("main", {1, 2, 3}).ok());
    EXPECT_EQ(shell_.window("main")->title_bar_colour, (Colour{1, 2, 3}));
}

TEST_F(FakeShellTest, window_events_update_the_state_before_the_handler_runs) {
    build("main");
    double width_seen = 0;
    bool focus_seen = false;
    ASSERT_TRUE(shell_.set_window_event_handler("main", [&](const WindowEvent&) {
        width_seen = shell_.window("main")->inner_size.width;
        focus_seen = shell_.window_is_focused("main").value_or(false);
    }).ok());

    // The scale factor of 2.0 comes first, so the 2000 x 1400 resize is seen as 1000 x 700: the
    // handler reads width 1000 and the web view height 700, while inner_size still reports the
    // unscaled 2000.
    shell_.fire_window_event("main", window_event::ScaleFactorChanged{2.0, {2560, 1600}});
    shell_.fire_window_event("main", window_event::Resized{{2000, 1400}});
    EXPECT_EQ(width_seen, 1000);
    EXPECT_EQ(shell_.webview("main")->size.height, 700);
    EXPECT_EQ(shell_.inner_size("main").value().width, 2000u);

    shell_.fire_window_event("main", window_event::Focused{true});
    EXPECT_TRUE(focus_seen);
}

TEST_F(FakeShellTest, a_close_request_not_prevented_destroys_the_window_and_reports_it) {
    build("popup-1");
    std::vector<std::string> events;
    ASSERT_TRUE(shell_.set_window_event_handler("popup-1", [&](const WindowEvent& event) {
        if (std::holds_alternative<window_event::CloseRequested>(event)) events.push_back("close");
        if (std::holds_alternative<window_event::Destroyed>(event)) {
            // The handler checks whether the label still exists; the expected "destroyed" shows
            // the window is already removed when Destroyed fires.
            events.push_back(shell_.window_exists("popup-1") ? "destroyed, label taken" : "destroyed");
        }
    }).ok());

    shell_.request_close("popup-1");

    EXPECT_THAT(events, ElementsAre("close", "destroyed"));
    // destroyed_windows keeps the label after the window itself is gone.
    EXPECT_THAT(shell_.destroyed_windows(), ElementsAre("popup-1"));
}

TEST_F(FakeShellTest, drops_on_a_window_that_leaves_them_to_the_engine_never_reach_it) {
    WindowSpec spec = window_spec("muse-popup-1", "https://claude.ai/");
    // With drops left to the engine, neither a window-level drop nor one from the web view reaches
    // the handler, so drops stays 0.
    spec.webview.file_drop = FileDropHandling::Engine;
    ASSERT_TRUE(shell_.build_window(std::move(spec)).ok());
    int drops = 0;
    ASSERT_TRUE(shell_.set_window_event_handler("muse-popup-1", [&](const WindowEvent& event) {
        if (std::holds_alternative<window_event::FileDrop>(event)) ++drops;
    }).ok());

    shell_.fire_window_event("muse-popup-1", window_event::FileDrop{{FileDropKind::Drop, {"/tmp/a"}, {}}});
    shell_.fire_webview_file_drop("muse-popup-1", {FileDropKind::Drop, {"/tmp/a"}, {}});

    EXPECT_EQ(drops, 0);
}

TEST_F(FakeShellTest, a_window_can_be_made_to_stay_invisible_after_show) {
    build("main");
    // Hidden first so that show_window has a change to make; the override then keeps the window
    // hidden.
    ASSERT_TRUE(shell_.hide_window("main").ok());
    shell_.set_window_visible_after_show("main", false);

    ASSERT_TRUE(shell_.show_window("main").ok());

    // value_or(true) makes a missing answer fail the check as well.
    EXPECT_EQ(shell_.window_is_visible("main").value_or(true), false);
}

TEST_F(FakeShellTest, navigation_and_new_window_answers_move_the_pages) {
    WindowSpec spec = window_spec("main");
    // Only URLs with this prefix are allowed; a refused navigation leaves current_url where it
    // was.
    spec.webview.on_navigation = [](const std::string& url, NavigationKind) {
        return url.starts_with("https://teams.");
    };
    // The handler builds the popup itself and answers create with its label, or deny when the
    // build fails.
    spec.webview.on_new_window = [this](const std::string&, WindowFeatures features) {
        WindowSpec popup = window_spec("popup-1", "about:blank");
        popup.features = std::move(features);
        return shell_.build_window(std::move(popup)).ok() ? NewWindowResponse::create("popup-1")
                                                          : NewWindowResponse::deny();
    };
    ASSERT_TRUE(shell_.build_window(std::move(spec)).ok());

    EXPECT_FALSE(shell_.fire_navigation("main", "https://example.com/"));
    EXPECT_EQ(shell_.current_url("main").value(), "https://teams.microsoft.com/");
    EXPECT_TRUE(shell_.fire_navigation("main", "https://teams.microsoft.com/v2/"));
    EXPECT_EQ(shell_.current_url("main").value(), "https://teams.microsoft.com/v2/");

    WindowFeatures features;
    features.inner_size = LogicalSize{600, 400};
    const auto response = shell_.fire_new_window("main", "https://login.microsoftonline.com/", features);
    ASSERT_EQ(response.kind, NewWindowResponse::Kind::Create);
    // The popup ends at the requested URL, with the requested 600-wide inner size applied to its
    // window.
    EXPECT_EQ(shell_.current_url("popup-1").value(), "https://login.microsoftonline.com/");
    EXPECT_EQ(shell_.window("popup-1")->inner_size.width, 600);
    EXPECT_TRUE(shell_.webview("main")->navigations.empty());
}

TEST_F(FakeShellTest, a_navigation_reaches_the_handler_with_who_started_it) {
    WindowSpec spec = window_spec("main");
    std::vector<NavigationKind> heard;
    spec.webview.on_navigation = [&heard](const std::string&, NavigationKind kind) {
        heard.push_back(kind);
        return true;
    };
    ASSERT_TRUE(shell_.build_window(std::move(spec)).ok());
    (void)shell_.fire_navigation("main", "https://teams.microsoft.com/a");
    (void)shell_.fire_navigation("main", "https://teams.microsoft.com/b", NavigationKind::UserLinkClick);
    (void)shell_.fire_navigation("main", "https://teams.microsoft.com/c", NavigationKind::Redirect);
    EXPECT_EQ(heard, (std::vector<NavigationKind>{NavigationKind::Other, NavigationKind::UserLinkClick,
                                                  NavigationKind::Redirect}));
}

TEST_F(FakeShellTest, a_committed_navigation_and_an_address_change_reach_the_address_handler) {
    WindowSpec spec = window_spec("main");
    spec.webview.on_navigation = [](const std::string& url, NavigationKind) {
        return url.starts_with("https://teams.");
    };
    std::vector<AddressChange> heard;
    spec.webview.on_address = [&heard](const AddressChange& change) { heard.push_back(change); };
    ASSERT_TRUE(shell_.build_window(std::move(spec)).ok());
    const std::uint64_t first = shell_.document_serial("main").value();

    EXPECT_FALSE(shell_.fire_navigation("main", "https://example.com/"));
    // A refused navigation reaches no address handler.
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(shell_.fire_navigation("main", "https://teams.microsoft.com/v2/"));
    // Written into without a load: the same document, a new address.
    shell_.fire_address_change("main", {AddressChange::Kind::Rewritten, "https://teams.microsoft.com/v2/#x"});
    EXPECT_EQ(shell_.current_url("main").value(), "https://teams.microsoft.com/v2/#x");
    // Only the committed navigation gives a new document; the rewrite keeps it, so the serial ends
    // one above its value after the build.
    EXPECT_EQ(shell_.document_serial("main").value(), first + 1);
    using enum AddressChange::Kind;
    EXPECT_EQ(heard, (std::vector<AddressChange>{{Committed, "https://teams.microsoft.com/v2/"},
                                                 {Rewritten, "https://teams.microsoft.com/v2/#x"}}));
}

TEST_F(FakeShellTest, page_calls_take_the_window_label_and_address_through_admission) {
    std::vector<std::string> admitted;
    // Admission receives command, window label and page address; the command hook returns false
    // for names it does not handle.
    FakeShell shell(FakeShell::Options{
        .admits = [&](std::string_view command, std::string_view window, std::string_view page) {
            admitted.push_back(std::string(command) + " " + std::string(window) + " " + std::string(page));
            return command != "tavlin_refused";
        },
        .on_command = [](CommandCall& call) {
            if (call.name() != "tavlin_echo") return false;
            call.resolve(call.webview_label());
            return true;
        },
    });
    ASSERT_TRUE(shell.build_window(window_spec("main")).ok());
    WebViewSpec pane;
    pane.label = "pane-slack";
    pane.url = "https://app.slack.com/client";
    // The child web view sits inside "main", so its calls are admitted under that window's label.
    ASSERT_TRUE(shell.add_child_webview("main", pane, {72, 0}, {800, 600}).ok());

    const auto echoed = shell.page_call("pane-slack", "tavlin_echo", nlohmann::json::object());
    const auto refused = shell.page_call("main", "tavlin_refused", nlohmann::json::object());
    const auto unknown = shell.page_call("main", "tavlin_unknown", nlohmann::json::object());
    const auto missing = shell.page_call("ghost", "tavlin_echo", nlohmann::json::object());

    EXPECT_TRUE(echoed.resolved);
    EXPECT_EQ(echoed.value, "pane-slack");
    // A refused command and an unhandled one get different texts.
    EXPECT_EQ(refused.error, "command tavlin_refused not allowed");
    EXPECT_EQ(unknown.error, "command tavlin_unknown not found");
    EXPECT_FALSE(missing.resolved);
    // The child's call carries its own address with its window's label; the call from an unknown
    // label never reaches admission, so four calls leave three entries.
    EXPECT_THAT(admitted, ElementsAre("tavlin_echo main https://app.slack.com/client",
                                      "tavlin_refused main https://teams.microsoft.com/",
                                      "tavlin_unknown main https://teams.microsoft.com/"));
}

TEST_F(FakeShellTest, the_virtual_clock_runs_delayed_tasks_in_due_order_with_what_they_post) {
    std::vector<std::string> ran;
    ASSERT_TRUE(shell_.post_delayed(250ms, [&] { ran.push_back("250"); }).ok());
    // Delayed tasks run in due order, ties in posting order, and tasks posted while running join
    // the same advance.
    ASSERT_TRUE(shell_.post_delayed(100ms, [&] {
        ran.push_back("100 at " + std::to_string(shell_.now().count()));
        (void)shell_.post([&] { ran.push_back("posted by 100"); });
        (void)shell_.post_delayed(100ms, [&] { ran.push_back("200"); });
    }).ok());
    ASSERT_TRUE(shell_.post_delayed(250ms, [&] { ran.push_back("250 second"); }).ok());

    // Advancing 249 ms runs the 100 ms task, which sees now() = 100; its plain post runs right
    // after it, and its own 100 ms delay falls due at 200, still inside 249. The two 250 ms tasks
    // wait for the next millisecond.
    shell_.advance_clock(249ms);
    EXPECT_THAT(ran, ElementsAre("100 at 100", "posted by 100", "200"));
    shell_.advance_clock(1ms);
    EXPECT_THAT(ran, ElementsAre("100 at 100", "posted by 100", "200", "250", "250 second"));
    // The clock ends at the advanced total, 249 + 1 = 250 ms.
    EXPECT_EQ(shell_.now(), 250ms);
}

TEST_F(FakeShellTest, worker_threads_may_evaluate_scripts_while_the_test_reads_them) {
    build("main");
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        // Four workers each issue 500 evaluations while the main thread keeps reading the list.
        workers.emplace_back([this] {
            for (int i = 0; i < 500; ++i) (void)shell_.evaluate_script("main", "window.__tavlinReportTitle()");
        });
    }
    for (int i = 0; i < 1000; ++i) (void)shell_.evaluated_scripts("main");
    for (auto& worker : workers) worker.join();
    // 4 x 500 = 2000 scripts, none lost to the concurrent reads.
    EXPECT_EQ(shell_.evaluated_scripts("main").size(), 2000u);
}

TEST_F(FakeShellTest, records_the_application_wide_requests) {
    build("main");
    // A badge for an unknown window is refused.
    EXPECT_FALSE(shell_.set_badge("nowhere", 3).ok());
    ASSERT_TRUE(shell_.set_badge("main", 3).ok());
    ASSERT_TRUE(shell_.set_menu_choice("theme", "fsu").ok());
    shell_.open_external("https://example.com/");
    TraySpec tray;
    tray.id = "tavlin-tray";
    ASSERT_TRUE(shell_.create_tray(tray).ok());

    EXPECT_EQ(shell_.badge(), 3);
    EXPECT_EQ(shell_.menu_choice("theme"), "fsu");
    EXPECT_EQ(shell_.menu_choice("other"), std::nullopt);
    EXPECT_THAT(shell_.opened_urls(), ElementsAre("https://example.com/"));
    // A second tray with the same id is refused and the first one stays.
    EXPECT_FALSE(shell_.create_tray(tray).ok());
    EXPECT_EQ(shell_.tray()->id, "tavlin-tray");
    // exit throws FakeExit carrying the status rather than returning, so the test can catch it;
    // reaching the next line means exit returned.
    try {
        shell_.exit(7);
        ADD_FAILURE() << "exit returned";
    } catch (const FakeExit& exit) {
        EXPECT_EQ(exit.status, 7);
    }
}

// The interface keeps most operations to the main thread; the fake plays
// the thread that built it as the main thread and fails a test that breaks
// the rule, while the any-thread operations stay open to workers.
TEST(FakeShellThreads, a_main_thread_operation_from_another_thread_fails_the_test) {
    FakeShell shell;
    WindowSpec spec;
    spec.title = "main";
    spec.webview.label = "main";
    ASSERT_TRUE(shell.build_window(std::move(spec)).ok());
    // Each operation runs on a fresh thread that is joined at once, so its reported failure is
    // raised off the main thread, where EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS still catches it.
    const auto off_main = [&](auto operation) { std::thread(operation).join(); };
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(off_main([&] { (void)shell.webview_exists("main"); }),
                                           "FakeShell::webview_exists was called off the main thread");
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(off_main([&] { (void)shell.document_serial("main"); }),
                                           "FakeShell::document_serial was called off the main thread");
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(off_main([&] { (void)shell.show_window("main"); }),
                                           "FakeShell::show_window was called off the main thread");
    // These three operations are open to any thread and must succeed without a reported failure.
    off_main([&] {
        EXPECT_TRUE(shell.evaluate_script("main", "1").ok());
        EXPECT_TRUE(shell.evaluate_script_in("main", 1, "2", {}).ok());
        EXPECT_TRUE(shell.post([] {}).ok());
    });
    EXPECT_EQ(shell.evaluated_scripts("main"), (std::vector<std::string>{"1", "2"}));
}

TEST(FakeShellThreads, workers_are_joined_when_the_shell_goes) {
    std::atomic<bool> stopped{false};
    {
        // The shell lives only in this block, so its destructor must stop and join the worker
        // before stopped is read.
        FakeShell shell;
        ASSERT_TRUE(shell.start_worker([&](std::stop_token stop) {
            while (!stop.stop_requested()) std::this_thread::yield();
            stopped = true;
        }).ok());
    }
    EXPECT_TRUE(stopped);
}

TEST(FakeShellThreads, an_evaluation_for_another_document_sends_nothing) {
    FakeShell shell;
    WindowSpec spec;
    spec.title = "main";
    spec.webview.label = "main";
    ASSERT_TRUE(shell.build_window(std::move(spec)).ok());
    const std::uint64_t first = shell.document_serial("main").value();
    // Navigating gives the web view a new document serial.
    ASSERT_TRUE(shell.navigate("main", "https://example.com/").ok());
    EXPECT_NE(shell.document_serial("main").value(), first);
    std::vector<EvaluationOutcome> outcomes;
    const auto note = [&](EvaluationOutcome outcome) { outcomes.push_back(outcome); };
    ASSERT_TRUE(shell.evaluate_script_in("main", first, "old", note).ok());
    ASSERT_TRUE(shell.evaluate_script_in("main", shell.document_serial("main").value(), "new", note).ok());
    // The bound evaluations are decided when the posted tasks run: the one for the old serial is
    // dropped with OtherDocument, and the current one is recorded and reports Ran.
    shell.run_posted();
    EXPECT_EQ(shell.evaluated_scripts("main"), std::vector<std::string>{"new"});
    EXPECT_EQ(outcomes, (std::vector<EvaluationOutcome>{EvaluationOutcome::OtherDocument, EvaluationOutcome::Ran}));
}

}  // namespace
}  // namespace tavlin::window_shell
