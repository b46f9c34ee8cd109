/*
 * Implements the helpers of the WindowShell contract and the parameterised cases that every
 * backend runs. Each case gets a fresh driver from its backend in SetUp and acts on the shell only
 * through the interface. It then calls driver hooks such as run_pending or let_time_pass, so that
 * queued work finishes before anything is checked. mark_script and marks_from_scripts are a pair:
 * the first builds a script that appends a mark to a page global, and the second recovers the
 * marks from the texts of such scripts. That lets a fake backend report the same marks a real page
 * would hold.
 */
#include "window_shell_contract.hpp"

#include <algorithm>
#include <memory>
#include <thread>

#include <gmock/gmock.h>

namespace tavlin::window_shell::contract {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

// The mark sits between these two pieces. marks_from_scripts cuts it out by the same pair, so
// changing either piece changes both functions.
constexpr std::string_view MARK_PREFIX = ".concat(['";
constexpr std::string_view MARK_SUFFIX = "']);";

// Linear search. It returns true when the label appears at least once.
bool contains(const std::vector<std::string>& labels, const std::string& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

}  // namespace

// Used as the instantiation's name generator, so each backend's name becomes part of its test
// names. gtest accepts only unique names made of letters, digits and underscores.
std::string backend_name(const ::testing::TestParamInfo<ShellBackend>& info) { return info.param.name; }

// gtest prints parameter values through PrintTo. Printing only the name keeps failure messages
// short and avoids printing the std::function.
void PrintTo(const ShellBackend& backend, std::ostream* out) { *out << backend.name; }

// For mark "a" this gives `window.__tavlinContractMarks = (window.__tavlinContractMarks ||
// []).concat(['a']);`. The `|| []` lets the first mark create the array. The mark goes unescaped
// inside single quotes, which is why marks are limited to letters, digits and '-'.
std::string mark_script(std::string_view mark) {
    const std::string global(MARKS_GLOBAL);
    return global + " = (" + global + " || [])" + std::string(MARK_PREFIX) + std::string(mark) +
           std::string(MARK_SUFFIX);
}

// Reverses mark_script, keeping the order of the scripts. A script counts only if it starts with
// the global's assignment, contains MARK_PREFIX and ends with MARK_SUFFIX.
std::vector<std::string> marks_from_scripts(const std::vector<std::string>& scripts) {
    std::vector<std::string> marks;
    const std::string head = std::string(MARKS_GLOBAL) + " = (";
    for (const auto& script : scripts) {
        const auto start = script.find(MARK_PREFIX);
        if (!script.starts_with(head) || start == std::string::npos || !script.ends_with(MARK_SUFFIX)) continue;
        const auto from = start + MARK_PREFIX.size();
        // For the script of mark "a", from is the index just past `.concat(['`. The length is the
        // script's size minus the four characters of `']);` minus from, which leaves exactly "a".
        marks.push_back(script.substr(from, script.size() - MARK_SUFFIX.size() - from));
    }
    return marks;
}

// Each case gets a new driver, and so a shell with no windows, because gtest makes a fresh fixture
// object for every case.
void WindowShellContract::SetUp() { driver_ = GetParam().make_driver(); }

// Every page is about:blank, so no case needs the network.
WebViewSpec WindowShellContract::webview_spec(const std::string& label) {
    WebViewSpec spec;
    spec.label = label;
    spec.url = "about:blank";
    return spec;
}

// The window's own web view takes the window's label. That is why later cases find a web view
// named "one" after build("one").
WindowSpec WindowShellContract::window_spec(const std::string& label) {
    WindowSpec spec;
    spec.title = "contract " + label;
    spec.inner_size = {400, 300};
    spec.webview = webview_spec(label);
    return spec;
}

// run_pending lets the backend finish making the window before the caller inspects it.
void WindowShellContract::build(const std::string& label) {
    ASSERT_TRUE(shell().build_window(window_spec(label)).ok()) << label;
    driver().run_pending();
}

// --- Labels -----------------------------------------------------------------------

TEST_P(WindowShellContract, refuses_a_label_in_use) {
    // Windows and web views share one label space. A child web view "pane" blocks a window "pane",
    // and the web view of window "one" blocks a child named "one".
    build("one");
    ASSERT_TRUE(shell().add_child_webview("one", webview_spec("pane"), {72, 0}, {200, 100}).ok());

    EXPECT_FALSE(shell().build_window(window_spec("one")).ok());
    EXPECT_FALSE(shell().build_window(window_spec("pane")).ok());
    build("two");
    EXPECT_FALSE(shell().add_child_webview("two", webview_spec("one"), {0, 0}, {10, 10}).ok());
    EXPECT_FALSE(shell().add_child_webview("two", webview_spec("pane"), {0, 0}, {10, 10}).ok());
    // The refused attempts must leave the existing pane where it was.
    EXPECT_EQ(shell().window_of_webview("pane"), "one");
}

// Destroying is synchronous for labels. With no run_pending, the window and every web view it held
// are gone and "one" can be built again at once.
TEST_P(WindowShellContract, destroy_frees_the_label_at_once) {
    build("one");
    ASSERT_TRUE(shell().add_child_webview("one", webview_spec("pane"), {72, 0}, {200, 100}).ok());

    ASSERT_TRUE(shell().destroy_window("one").ok());

    EXPECT_FALSE(shell().window_exists("one"));
    EXPECT_FALSE(shell().webview_exists("one"));
    EXPECT_FALSE(shell().webview_exists("pane"));
    EXPECT_TRUE(shell().build_window(window_spec("one")).ok());
    EXPECT_TRUE(shell().window_exists("one"));
}

// Destroyed reaches the handler only once the main loop runs, and it must arrive exactly once.
TEST_P(WindowShellContract, destroying_reports_destroyed_to_the_window) {
    build("one");
    int destroyed = 0;
    ASSERT_TRUE(shell().set_window_event_handler("one", [&](const WindowEvent& event) {
        if (std::holds_alternative<window_event::Destroyed>(event)) ++destroyed;
    }).ok());

    ASSERT_TRUE(shell().destroy_window("one").ok());
    driver().run_pending();

    EXPECT_EQ(destroyed, 1);
}

// Every per-label call fails on an unknown label. The failed add_child_webview must not leave
// "orphan" registered.
TEST_P(WindowShellContract, operations_on_a_missing_label_fail) {
    EXPECT_FALSE(shell().window_exists("ghost"));
    EXPECT_FALSE(shell().show_window("ghost").ok());
    EXPECT_FALSE(shell().destroy_window("ghost").ok());
    EXPECT_FALSE(shell().window_is_visible("ghost").ok());
    EXPECT_FALSE(shell().scale_factor("ghost").ok());
    EXPECT_FALSE(shell().evaluate_script("ghost", mark_script("lost")).ok());
    EXPECT_FALSE(shell().current_url("ghost").ok());
    EXPECT_FALSE(shell().add_child_webview("ghost", webview_spec("orphan"), {0, 0}, {10, 10}).ok());
    EXPECT_FALSE(shell().webview_exists("orphan"));
    EXPECT_EQ(shell().window_of_webview("ghost"), std::nullopt);
}

// --- Windows ----------------------------------------------------------------------

TEST_P(WindowShellContract, a_built_window_is_visible_and_can_be_hidden_and_shown) {
    build("one");
    // Each value_or default is the opposite of the expected value, so a failed query also fails
    // the check.
    EXPECT_EQ(shell().window_is_visible("one").value_or(false), true);

    ASSERT_TRUE(shell().hide_window("one").ok());
    driver().run_pending();
    EXPECT_EQ(shell().window_is_visible("one").value_or(true), false);

    ASSERT_TRUE(shell().show_window("one").ok());
    driver().run_pending();
    EXPECT_EQ(shell().window_is_visible("one").value_or(false), true);
    EXPECT_EQ(shell().current_url("one").value_or(""), "about:blank");
}

// Calling prevent on CloseRequested cancels the close, so no Destroyed follows and the window
// stays.
TEST_P(WindowShellContract, a_prevented_close_request_keeps_the_window) {
    build("one");
    std::vector<std::string> events;
    ASSERT_TRUE(shell().set_window_event_handler("one", [&](const WindowEvent& event) {
        if (const auto* close = std::get_if<window_event::CloseRequested>(&event)) {
            events.push_back("close");
            close->prevent();
        }
        if (std::holds_alternative<window_event::Destroyed>(event)) events.push_back("destroyed");
    }).ok());

    ASSERT_TRUE(shell().request_close_window("one").ok());
    driver().run_pending();

    EXPECT_THAT(events, ElementsAre("close"));
    EXPECT_TRUE(shell().window_exists("one"));
}

// A close that is not prevented delivers CloseRequested and then Destroyed. It removes the window
// and its own web view.
TEST_P(WindowShellContract, a_close_request_not_prevented_destroys_the_window) {
    build("one");
    std::vector<std::string> events;
    ASSERT_TRUE(shell().set_window_event_handler("one", [&](const WindowEvent& event) {
        if (std::holds_alternative<window_event::CloseRequested>(event)) events.push_back("close");
        if (std::holds_alternative<window_event::Destroyed>(event)) events.push_back("destroyed");
    }).ok());

    ASSERT_TRUE(shell().request_close_window("one").ok());
    driver().run_pending();

    EXPECT_THAT(events, ElementsAre("close", "destroyed"));
    EXPECT_FALSE(shell().window_exists("one"));
    EXPECT_FALSE(shell().webview_exists("one"));
}

// --- Web views ----------------------------------------------------------------------

TEST_P(WindowShellContract, scripts_reach_the_page_in_the_order_issued) {
    // All three scripts are issued before the loop runs, so the check shows the backend keeps
    // their issue order.
    build("one");
    for (const char* mark : {"a", "b", "c"}) ASSERT_TRUE(shell().evaluate_script("one", mark_script(mark)).ok());
    driver().run_pending();

    EXPECT_THAT(driver().marks_in_page("one"), ElementsAre("a", "b", "c"));
}

TEST_P(WindowShellContract, scripts_may_be_issued_from_another_thread) {
    build("one");
    Status from_worker = make_error("not run");
    // The status is read only after join, so the worker's write to from_worker is visible here.
    // The mark itself shows once run_pending runs the main loop.
    std::thread worker([&] { from_worker = shell().evaluate_script("one", mark_script("worker")); });
    worker.join();
    driver().run_pending();

    EXPECT_TRUE(from_worker.ok());
    EXPECT_THAT(driver().marks_in_page("one"), ElementsAre("worker"));
}

// Positions and sizes are given in logical pixels and read back in physical ones. With scale 2, an
// x of 72 reads back as 144. A failed scale query counts as 1.0.
TEST_P(WindowShellContract, a_child_webview_is_placed_in_logical_pixels) {
    build("one");
    ASSERT_TRUE(shell().add_child_webview("one", webview_spec("pane"), {72, 0}, {200, 100}).ok());
    driver().run_pending();
    const double scale = shell().scale_factor("one").value_or(1.0);

    EXPECT_EQ(shell().window_of_webview("pane"), "one");
    EXPECT_TRUE(contains(shell().webview_labels(), "pane"));
    const auto position = shell().webview_position("pane");
    ASSERT_TRUE(position.ok());
    EXPECT_EQ(position.value().x, static_cast<std::int32_t>(72 * scale));
    EXPECT_EQ(position.value().y, 0);

    ASSERT_TRUE(shell().set_webview_position("pane", {100, 10}).ok());
    ASSERT_TRUE(shell().set_webview_size("pane", {150, 80}).ok());
    driver().run_pending();
    const auto moved = shell().webview_position("pane");
    const auto size = shell().webview_size("pane");
    ASSERT_TRUE(moved.ok());
    ASSERT_TRUE(size.ok());
    EXPECT_EQ(moved.value().x, static_cast<std::int32_t>(100 * scale));
    EXPECT_EQ(moved.value().y, static_cast<std::int32_t>(10 * scale));
    EXPECT_EQ(size.value().width, static_cast<std::uint32_t>(150 * scale));
    EXPECT_EQ(size.value().height, static_cast<std::uint32_t>(80 * scale));
    EXPECT_TRUE(shell().hide_webview("pane").ok());
    EXPECT_TRUE(shell().show_webview("pane").ok());
}

// A window is listed while its only web view is its own. Adding a pane to "main" drops "main" from
// the list, and a child pane is never listed itself.
TEST_P(WindowShellContract, webview_windows_are_those_holding_only_their_own_webview) {
    build("main");
    build("child");
    {
        const auto labels = shell().webview_window_labels();
        EXPECT_TRUE(contains(labels, "main"));
        EXPECT_TRUE(contains(labels, "child"));
    }

    ASSERT_TRUE(shell().add_child_webview("main", webview_spec("pane"), {72, 0}, {200, 100}).ok());
    driver().run_pending();

    const auto labels = shell().webview_window_labels();
    EXPECT_FALSE(contains(labels, "main"));
    EXPECT_FALSE(contains(labels, "pane"));
    EXPECT_TRUE(contains(labels, "child"));
}

// A notice about a web view goes to the window that holds it; one about a
// web view or window that is not there is refused.
TEST_P(WindowShellContract, a_notice_about_a_web_view_is_shown_in_its_window) {
    // A notice for a child pane or for a window's own web view is accepted. Unknown labels are
    // refused, and so is a pane whose window has been destroyed.
    build("one");
    ASSERT_TRUE(shell().add_child_webview("one", webview_spec("pane"), {72, 0}, {200, 100}).ok());
    driver().run_pending();

    EXPECT_TRUE(shell().show_notice("one", "the window's own").ok());
    EXPECT_TRUE(shell().show_webview_notice("pane", "the pane stopped").ok());
    EXPECT_TRUE(shell().show_webview_notice("one", "the page stopped").ok());
    EXPECT_FALSE(shell().show_webview_notice("ghost", "nothing").ok());
    EXPECT_FALSE(shell().show_notice("ghost", "nothing").ok());
    ASSERT_TRUE(shell().destroy_window("one").ok());
    EXPECT_FALSE(shell().show_webview_notice("pane", "gone").ok());
}

// A web view's notice shows while that web view is in front of its window,
// the window's own whatever is; the user's close takes down what stands
// over the view in front and leaves the others for when theirs is.
TEST_P(WindowShellContract, a_notice_about_a_web_view_shows_while_the_web_view_is_in_front) {
    // Trace: the page's notice is hidden while the pane is in front, and shows once the pane is
    // hidden. The window's own notice outranks both. Closing it with the pane in front also takes
    // down the pane's notice but keeps the page's, which shows again when the pane is hidden.
    build("one");
    ASSERT_TRUE(shell().add_child_webview("one", webview_spec("pane"), {72, 0}, {200, 100}).ok());
    driver().run_pending();
    using Shown = std::optional<std::string>;
    struct Step {
        std::string what;
        std::function<void()> act;
        Shown shown;
    };
    const std::vector<Step> steps = {
        {"the page's notice, the pane in front", [&] { (void)shell().show_webview_notice("one", "the page stopped"); },
         std::nullopt},
        {"the pane's notice", [&] { (void)shell().show_webview_notice("pane", "the pane stopped"); },
         "the pane stopped"},
        {"the pane hidden", [&] { (void)shell().hide_webview("pane"); }, "the page stopped"},
        {"the window's own", [&] { (void)shell().show_notice("one", "the window's own"); }, "the window's own"},
        {"the pane shown", [&] { (void)shell().show_webview("pane"); }, "the window's own"},
        {"closed over the pane", [&] { driver().close_notice("one"); }, std::nullopt},
        {"the pane hidden again", [&] { (void)shell().hide_webview("pane"); }, "the page stopped"},
        {"the page's taken down", [&] { (void)shell().clear_webview_notice("one"); }, std::nullopt},
        {"the pane's again, the pane hidden", [&] { (void)shell().show_webview_notice("pane", "again"); },
         std::nullopt},
        {"the pane shown again", [&] { (void)shell().show_webview("pane"); }, "again"},
    };
    // SCOPED_TRACE names the step in any failure. run_pending after each action lets the backend
    // settle before shown_notice is read.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        driver().run_pending();
        EXPECT_EQ(driver().shown_notice("one"), step.shown);
    }
}

// --- Main loop ----------------------------------------------------------------------

TEST_P(WindowShellContract, posted_tasks_run_in_order_after_the_current_event) {
    // post never runs a task inline, and tasks run first in, first out. A task posted by a running
    // task queues behind "second", which was already waiting.
    std::vector<std::string> ran;
    ASSERT_TRUE(shell().post([&] {
        ran.push_back("first");
        (void)shell().post([&] { ran.push_back("posted by first"); });
    }).ok());
    ASSERT_TRUE(shell().post([&] { ran.push_back("second"); }).ok());
    EXPECT_TRUE(ran.empty());

    driver().run_pending();

    EXPECT_THAT(ran, ElementsAre("first", "second", "posted by first"));
}

// The 20 ms task runs before the 60 ms one although it was posted later. The 10 s task must not
// run within 200 ms.
TEST_P(WindowShellContract, delayed_tasks_run_in_due_order_once_due) {
    std::vector<std::string> ran;
    ASSERT_TRUE(shell().post_delayed(60ms, [&] { ran.push_back("60"); }).ok());
    ASSERT_TRUE(shell().post_delayed(20ms, [&] { ran.push_back("20"); }).ok());
    ASSERT_TRUE(shell().post_delayed(10s, [&] { ran.push_back("10s"); }).ok());

    // A real main loop lets time pass while it runs, so the only task that
    // is surely not due yet is the one ten seconds away.
    driver().let_time_pass(200ms);

    EXPECT_THAT(ran, ElementsAre("20", "60"));
}

// The sleeping task keeps the loop busy until all three are due. They still run by due time, and
// the two 20 ms tasks keep the order they were posted in.
TEST_P(WindowShellContract, delayed_tasks_that_fall_due_together_run_in_due_order) {
    std::vector<std::string> ran;
    ASSERT_TRUE(shell().post_delayed(60ms, [&] { ran.push_back("60"); }).ok());
    ASSERT_TRUE(shell().post_delayed(20ms, [&] { ran.push_back("20"); }).ok());
    ASSERT_TRUE(shell().post_delayed(20ms, [&] { ran.push_back("20 posted later"); }).ok());
    // Holds the main loop until all three are due, as a loaded machine may.
    ASSERT_TRUE(shell().post([] { std::this_thread::sleep_for(150ms); }).ok());

    driver().let_time_pass(200ms);

    EXPECT_THAT(ran, ElementsAre("20", "20 posted later", "60"));
}

// Plain posts run before delayed tasks, so "posted" comes first. "posted by first due" runs before
// "second due". "delayed by first due" falls due later than "second due", so it runs last.
TEST_P(WindowShellContract, what_a_delayed_task_posts_runs_before_the_next_delayed_task) {
    std::vector<std::string> ran;
    ASSERT_TRUE(shell().post_delayed(0ms, [&] {
        ran.push_back("first due");
        (void)shell().post([&] { ran.push_back("posted by first due"); });
        (void)shell().post_delayed(0ms, [&] { ran.push_back("delayed by first due"); });
    }).ok());
    ASSERT_TRUE(shell().post_delayed(0ms, [&] { ran.push_back("second due"); }).ok());
    ASSERT_TRUE(shell().post([&] { ran.push_back("posted"); }).ok());

    driver().let_time_pass(100ms);

    EXPECT_THAT(ran, ElementsAre("posted", "first due", "posted by first due", "second due", "delayed by first due"));
}

// Each of the four tasks holds a copy of held, including the two posted from another thread. After
// destroy_shell none may run, and each must be released, leaving a use count of 1.
TEST_P(WindowShellContract, tasks_of_a_destroyed_shell_never_run_and_are_let_go) {
    bool ran = false;
    auto held = std::make_shared<int>(0);
    ASSERT_TRUE(shell().post([&ran, held] { ran = true; }).ok());
    ASSERT_TRUE(shell().post_delayed(10ms, [&ran, held] { ran = true; }).ok());
    std::thread worker([&] {
        EXPECT_TRUE(shell().post([&ran, held] { ran = true; }).ok());
        EXPECT_TRUE(shell().post_delayed(0ms, [&ran, held] { ran = true; }).ok());
    });
    worker.join();

    driver().destroy_shell();
    driver().let_time_pass(100ms);

    EXPECT_FALSE(ran);
    EXPECT_EQ(held.use_count(), 1);
}

// Both calls from the worker thread must succeed. The plain task runs before the 10 ms one.
TEST_P(WindowShellContract, tasks_may_be_posted_from_another_thread) {
    std::vector<std::string> ran;
    Status posted = make_error("not run");
    Status delayed = make_error("not run");
    std::thread worker([&] {
        posted = shell().post([&] { ran.push_back("posted"); });
        delayed = shell().post_delayed(10ms, [&] { ran.push_back("delayed"); });
    });
    worker.join();

    driver().let_time_pass(100ms);

    EXPECT_TRUE(posted.ok());
    EXPECT_TRUE(delayed.ok());
    EXPECT_THAT(ran, ElementsAre("posted", "delayed"));
}

// --- State registry -------------------------------------------------------------------

TEST_P(WindowShellContract, a_state_is_registered_once_and_found_by_type) {
    // The types are local to this case, so no state the shell registers itself can collide with
    // them. Only the first state of a type is kept, and the second Counter is refused.
    struct Counter {
        int value = 0;
    };
    struct Other {};
    auto first = std::make_shared<Counter>(Counter{1});

    EXPECT_EQ(shell().states().find<Counter>(), nullptr);
    EXPECT_TRUE(shell().states().register_state(first));
    EXPECT_FALSE(shell().states().register_state(std::make_shared<Counter>(Counter{2})));

    ASSERT_EQ(shell().states().find<Counter>(), first.get());
    EXPECT_EQ(shell().states().find<Counter>()->value, 1);
    EXPECT_EQ(shell().states().find<Other>(), nullptr);
}

// A state made on first use may itself use the registry while it is made,
// and is made once.
TEST_P(WindowShellContract, a_state_made_on_first_use_is_made_once_and_may_use_the_registry) {
    // obtain calls make only while no Loaded exists and returns the same object each time. make
    // itself calls obtain for another type, so the registry must allow a nested call while it
    // builds a state.
    struct Loaded {
        int value = 0;
    };
    struct Used {};
    int made = 0;
    auto make = [&] {
        ++made;
        (void)shell().states().obtain<Used>();
        return std::make_shared<Loaded>(Loaded{7});
    };
    Loaded& first = shell().states().obtain<Loaded>(make);
    Loaded& again = shell().states().obtain<Loaded>(make);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(first.value, 7);
    EXPECT_EQ(made, 1);
    EXPECT_NE(shell().states().find<Used>(), nullptr);
    EXPECT_EQ(shell().states().find<Loaded>(), &first);
}

}  // namespace tavlin::window_shell::contract
