// Windows and web views of the GTK shell in real WebKitGTK.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "gtk_test_support.hpp"

namespace tavlin::window_shell::gtk::testing {
namespace {

using GtkShellWindows = GtkShellTest;

// Maps a success to "" and a failure to its message, so a test can check that an error carries
// text.
std::string error_of(const Status& status) { return status.ok() ? "" : status.error().message; }

// Windows and web views share one set of labels. A window's own web view takes the window's label,
// so a child web view can't reuse "main", a window can't take a child's label, and a child can't
// go into a window that doesn't exist.
TEST_F(GtkShellWindows, refuses_a_label_in_use_by_a_window_or_web_view) {
    build("main");
    EXPECT_FALSE(shell().build_window(window_spec("main")).ok());
    EXPECT_FALSE(shell().add_child_webview("main", webview_spec("main"), {0, 0}, {10, 10}).ok());
    ASSERT_TRUE(shell().add_child_webview("main", webview_spec("pane-slack"), {0, 0}, {10, 10}).ok());
    EXPECT_FALSE(shell().build_window(window_spec("pane-slack")).ok());
    EXPECT_FALSE(shell().add_child_webview("main", webview_spec("pane-slack"), {0, 0}, {10, 10}).ok());
    EXPECT_FALSE(shell().add_child_webview("nowhere", webview_spec("pane-muse"), {0, 0}, {10, 10}).ok());
}

TEST_F(GtkShellWindows, destroy_frees_the_label_at_once_and_reports_destroyed) {
    build("main");
    ASSERT_TRUE(shell().add_child_webview("main", webview_spec("pane-slack"), {0, 0}, {10, 10}).ok());
    record_events("main");
    ASSERT_TRUE(shell().destroy_window("main").ok());
    // The Destroyed event is already recorded when destroy_window returns, without a loop turn.
    // The window's own web view and its added web view both lose their labels along with it.
    EXPECT_EQ(events_of<window_event::Destroyed>("main").size(), 1u);
    EXPECT_FALSE(shell().window_exists("main"));
    EXPECT_FALSE(shell().webview_exists("main"));
    EXPECT_FALSE(shell().webview_exists("pane-slack"));
    // Destroying an already destroyed label is an error, not a silent no-op.
    EXPECT_FALSE(shell().destroy_window("main").ok());
    // No main-loop turn in between: the label is free already.
    build("main");
    EXPECT_TRUE(shell().window_exists("main"));
}

TEST_F(GtkShellWindows, a_destroyed_window_lets_its_widgets_and_web_views_go) {
    build("main");
    ASSERT_TRUE(shell().add_child_webview("main", webview_spec("pane-slack"), {72, 0}, {100, 100}).ok());
    // The page calls the page API before the window goes. The check that follows needs every
    // object to be released even so.
    load_page("main", "<html><body><script>window.__TAVLIN_SHELL__.core.invoke('tavlin_x', {}).catch(() => {});"
                      "</script></body></html>",
              "https://teams.microsoft.com/");
    record_events("main");
    // The window, its title bar, its own web view and the added web view are watched through weak
    // references, so watching them keeps none of them alive.
    std::vector<GObject*> objects = {G_OBJECT(window_widget(shell(), "main")), G_OBJECT(title_bar_widget(shell(), "main")),
                                     G_OBJECT(webview_widget(shell(), "main")),
                                     G_OBJECT(webview_widget(shell(), "pane-slack"))};
    std::vector<GWeakRef> weak(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) g_weak_ref_init(&weak[i], objects[i]);
    auto alive = [&] {
        std::size_t count = 0;
        for (auto& ref : weak) {
            // g_weak_ref_get returns a strong reference. Adopting it means the reference is
            // dropped at the end of each iteration, so counting never holds an object back.
            auto object = GObjectPtr<GObject>::adopt(static_cast<GObject*>(g_weak_ref_get(&ref)));
            if (object) ++count;
        }
        return count;
    };
    ASSERT_EQ(alive(), objects.size());
    ASSERT_TRUE(shell().destroy_window("main").ok());
    // Release may take loop turns, so the test waits until all four weak references come back
    // empty.
    EXPECT_TRUE(run_until([&] { return alive() == 0; }));
    for (auto& ref : weak) g_weak_ref_clear(&ref);
}

TEST_F(GtkShellWindows, a_prevented_close_request_keeps_the_window) {
    build("main");
    std::vector<std::string> seen;
    ASSERT_TRUE(shell()
                    .set_window_event_handler("main",
                                              [&](const WindowEvent& event) {
                                                  if (auto* close = std::get_if<window_event::CloseRequested>(&event)) {
                                                      seen.push_back("close");
                                                      // Hiding from inside the handler shows that the
                                                      // handler may call back into the shell while the
                                                      // close is being decided.
                                                      close->prevent();
                                                      (void)shell().hide_window("main");
                                                  } else if (std::holds_alternative<window_event::Destroyed>(event)) {
                                                      seen.push_back("destroyed");
                                                  }
                                              })
                    .ok());
    ASSERT_TRUE(shell().request_close_window("main").ok());
    run_until([&] { return !seen.empty(); });
    // The extra wait gives a Destroyed event time to show up, so the single "close" entry proves
    // the window was kept.
    run_for(std::chrono::milliseconds(100));
    EXPECT_EQ(seen, std::vector<std::string>{"close"});
    ASSERT_TRUE(shell().window_exists("main"));
    EXPECT_FALSE(shell().window_is_visible("main").value());
    ASSERT_TRUE(shell().show_window("main").ok());
    EXPECT_TRUE(shell().window_is_visible("main").value());
}

TEST_F(GtkShellWindows, a_close_request_not_prevented_destroys_the_window) {
    build("copilot");
    record_events("copilot");
    ASSERT_TRUE(shell().request_close_window("copilot").ok());
    ASSERT_TRUE(run_until([&] { return !events_of<window_event::Destroyed>("copilot").empty(); }));
    EXPECT_EQ(events_of<window_event::CloseRequested>("copilot").size(), 1u);
    // Exactly two events are expected: CloseRequested and then Destroyed.
    EXPECT_EQ(events_["copilot"].size(), 2u);  // nothing else in between
    EXPECT_FALSE(shell().window_exists("copilot"));
}

TEST_F(GtkShellWindows, a_window_rebuilt_by_the_close_handler_stays) {
    build("copilot");
    int closes = 0;
    ASSERT_TRUE(shell()
                    .set_window_event_handler("copilot",
                                              [&](const WindowEvent& event) {
                                                  if (!std::holds_alternative<window_event::CloseRequested>(event))
                                                      return;
                                                  ++closes;
                                                  // Not prevented: the window asked goes, its successor stays.
                                                  (void)shell().destroy_window("copilot");
                                                  // The close request belongs to the window that was
                                                  // asked. The successor built under the same label
                                                  // during the handler must survive it; the widget
                                                  // pointer check tells the two apart.
                                                  build("copilot");
                                              })
                    .ok());
    GtkWidget* first = window_widget(shell(), "copilot");
    ASSERT_TRUE(shell().request_close_window("copilot").ok());
    ASSERT_TRUE(run_until([&] { return closes == 1; }));
    run_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(shell().window_exists("copilot"));
    EXPECT_NE(window_widget(shell(), "copilot"), first);
    EXPECT_TRUE(shell().window_is_visible("copilot").value());
}

TEST_F(GtkShellWindows, reports_focus_only_for_window_activation) {
    build("main");
    build("copilot");
    ASSERT_TRUE(shell().add_child_webview("main", webview_spec("pane-slack"), {50, 0}, {100, 100}).ok());
    record_events("main");
    auto focus = [&] {
        std::vector<bool> seen;
        // Only the focused flags of Focused events are kept, in order. The last entry tells
        // whether the window was most recently gained or lost.
        for (const auto& event : events_of<window_event::Focused>("main")) seen.push_back(event.focused);
        return seen;
    };
    ASSERT_TRUE(shell().focus_window("main").ok());
    ASSERT_TRUE(run_until([&] { return !focus().empty() && focus().back(); }));
    EXPECT_TRUE(shell().window_is_focused("main").value());
    // Focus moving between the web views inside the window is no event.
    const auto before = focus().size();
    ASSERT_TRUE(shell().focus_webview("pane-slack").ok());
    ASSERT_TRUE(shell().focus_webview("main").ok());
    run_for(std::chrono::milliseconds(100));
    // Moving keyboard focus between web views of one window leaves the event count unchanged.
    EXPECT_EQ(focus().size(), before);
    ASSERT_TRUE(shell().focus_window("copilot").ok());
    // Activating the other window sends main a Focused event with false.
    ASSERT_TRUE(run_until([&] { return !focus().back(); }));
    EXPECT_FALSE(shell().window_is_focused("main").value());
}

TEST_F(GtkShellWindows, scripts_from_a_worker_reach_the_page_in_order) {
    build("main");
    load_page("main", "<html><body><script>window.seen = [];</script></body></html>", "https://teams.microsoft.com/");
    std::thread worker([this] {
        // The worker only queues the scripts. They run when the main thread turns the loop in
        // run_until, and they must run in the order queued. An unknown label fails at once, even
        // when asked from the worker.
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(shell().evaluate_script("main", "window.seen.push(" + std::to_string(i) + ")").ok());
        EXPECT_FALSE(shell().evaluate_script("nowhere", "1").ok());
    });
    worker.join();
    ASSERT_TRUE(run_until([&] { return value("main", "return window.seen.length") == "100"; }));
    std::string expected = "[";
    // This builds "[0,1,...,99]", the JSON form value() reports for the array.
    for (int i = 0; i < 100; ++i) expected += (i ? "," : "") + std::to_string(i);
    EXPECT_EQ(value("main", "return window.seen"), expected + "]");
}

// Each script's end is told from its own run: one that threw leaves nothing
// that marks the next as thrown, in the same document or in the next one
// the page shows. The scripts name the page's globals bare, so they reach
// the document they run in, not whichever the window shows.
TEST_F(GtkShellWindows, a_script_that_throws_is_told_and_the_next_one_runs_clean) {
    build("main");
    load_page("main", "<html><body><script>window.seen = [];</script></body></html>", "https://teams.microsoft.com/");
    std::vector<std::string> ends;
    auto record = [&ends](std::string what) {
        // The label is captured by value, because the temporary string passed to record is gone
        // before the callback runs.
        return [&ends, what](bool ran) { ends.push_back(what + (ran ? " ran" : " threw")); };
    };
    ASSERT_TRUE(shell().evaluate_script_then("main", "seen.push(1)", record("first")).ok());
    ASSERT_TRUE(shell().evaluate_script_then("main", "throw new Error('no')", record("throwing")).ok());
    ASSERT_TRUE(shell().evaluate_script_then("main", "seen.push(2)", record("after it")).ok());
    ASSERT_TRUE(run_until([&] { return ends.size() == 3; }));
    // "[1,2]" shows that the script after the throwing one still ran in the same document.
    EXPECT_EQ(value("main", "return window.seen"), "[1,2]");

    load_page("main", "<html><body><script>window.seen = ['next'];</script></body></html>",
              "https://app.slack.com/next");
    ASSERT_TRUE(shell().evaluate_script_then("main", "null.x", record("throwing in the next")).ok());
    ASSERT_TRUE(shell().evaluate_script_then("main", "seen.push(3)", record("after it in the next")).ok());
    ASSERT_TRUE(run_until([&] { return ends.size() == 5; }));
    EXPECT_EQ(ends, (std::vector<std::string>{"first ran", "throwing threw", "after it ran", "throwing in the next threw",
                                              "after it in the next ran"}));
    // Only the new document's array is changed: its own "next" entry plus 3.
    EXPECT_EQ(value("main", "return window.seen"), R"(["next",3])");
}

// The shell may end inside one of its own tasks (a test's, or the
// application's exit path): what waits behind it is dropped, windows and
// scripts included.
TEST_F(GtkShellWindows, a_task_that_ends_the_shell_runs_nothing_after_it) {
    build("main");
    std::vector<std::string> ran;
    ASSERT_TRUE(shell().post([&] {
        ran.push_back("ending");
        // Resetting shell_ destroys the shell from inside its own task.
        shell_.reset();
    }).ok());
    ASSERT_TRUE(shell().post([&] { ran.push_back("behind"); }).ok());
    // A zero delay is still queued behind the ending task and must be dropped with it.
    ASSERT_TRUE(shell().post_delayed(std::chrono::milliseconds(0), [&] { ran.push_back("delayed"); }).ok());
    // The script is accepted while the shell still exists, since the ending task has not run yet,
    // but it never reaches the page.
    std::thread worker([this] { EXPECT_TRUE(shell().evaluate_script("main", "window.late = 1").ok()); });
    worker.join();

    run_for(std::chrono::milliseconds(200));

    // Only the ending task ran. The second post, the delayed post and the worker's script were all
    // accepted but then dropped.
    EXPECT_EQ(ran, std::vector<std::string>{"ending"});
    EXPECT_EQ(shell_, nullptr);
}

TEST_F(GtkShellWindows, places_added_web_views_in_logical_pixels) {
    build("main");
    ASSERT_TRUE(shell().add_child_webview("main", webview_spec("pane-slack"), {100, 20}, {300, 200}).ok());
    const double scale = shell().scale_factor("main").value();
    auto position = shell().webview_position("pane-slack").value();
    auto size = shell().webview_size("pane-slack").value();
    // Placement is given in logical pixels but read back multiplied by the window's scale. At
    // scale 2, (100, 20) and 300 by 200 read back as (200, 40) and 600 by 400. The int() and
    // unsigned() casts truncate the same way the expected values do.
    EXPECT_EQ(position.x, int(100 * scale));
    EXPECT_EQ(position.y, int(20 * scale));
    EXPECT_EQ(size.width, unsigned(300 * scale));
    EXPECT_EQ(size.height, unsigned(200 * scale));
    EXPECT_EQ(shell().window_of_webview("pane-slack"), "main");

    ASSERT_TRUE(shell().set_webview_position("pane-slack", {72, 0}).ok());
    ASSERT_TRUE(shell().set_webview_size("pane-slack", {400, 300}).ok());
    GtkWidget* pane = GTK_WIDGET(webview_widget(shell(), "pane-slack"));
    GtkWidget* overlay = gtk_widget_get_parent(pane);
    ASSERT_TRUE(run_until([&] {
        int x = -1;
        int y = -1;
        // GTK widget coordinates and allocations are logical, so they match the requested values
        // without scaling.
        gtk_widget_translate_coordinates(pane, overlay, 0, 0, &x, &y);
        return x == 72 && y == 0 && gtk_widget_get_allocated_width(pane) == 400 &&
               gtk_widget_get_allocated_height(pane) == 300;
    }));
    EXPECT_EQ(shell().webview_position("pane-slack").value().x, int(72 * scale));

    ASSERT_TRUE(shell().hide_webview("pane-slack").ok());
    // Hiding and showing take effect on the widget before the call returns.
    EXPECT_FALSE(gtk_widget_get_visible(pane));
    ASSERT_TRUE(shell().show_webview("pane-slack").ok());
    EXPECT_TRUE(gtk_widget_get_visible(pane));
    // "main" is a window's own web view, not an added one, so it can't be moved this way.
    EXPECT_FALSE(shell().set_webview_position("main", {1, 1}).ok());
}

TEST_F(GtkShellWindows, an_added_web_view_shrinks_and_moves_when_asked_from_a_resize_of_its_window) {
    build("main");
    ASSERT_TRUE(shell().add_child_webview("main", webview_spec("pane-slack"), {72, 0}, {568, 480}).ok());
    GtkWidget* pane = GTK_WIDGET(webview_widget(shell(), "pane-slack"));
    auto allocated = [&](int width, int height) {
        return gtk_widget_get_allocated_width(pane) == width && gtk_widget_get_allocated_height(pane) == height;
    };
    ASSERT_TRUE(run_until([&] { return allocated(568, 480); }));

    // Laid out again from the window's own resize handler, in the middle of
    // GTK's allocation, the way the application does it.
    ASSERT_TRUE(shell().set_window_event_handler("main", [&](const WindowEvent& event) {
        // The Resized size is physical, so the handler divides by the scale to get back to the
        // logical units that set_webview_size takes.
        if (const auto* resized = std::get_if<window_event::Resized>(&event)) {
            const double scale = shell().scale_factor("main").value();
            (void)shell().set_webview_size("pane-slack", {resized->size.width / scale - 72,
                                                          resized->size.height / scale});
        }
    }).ok());
    gtk_window_resize(GTK_WINDOW(window_widget(shell(), "main")), 500, 400);
    // Resizing the window to 500 by 400 logical gives 500 - 72 = 428 by 400 for the pane. This
    // holds at any scale, because the handler's division undoes the scaling.
    EXPECT_TRUE(run_until([&] { return allocated(428, 400); }));

    // Larger than the window: the web view runs past its edge.
    ASSERT_TRUE(shell().set_webview_size("pane-slack", {900, 700}).ok());
    EXPECT_TRUE(run_until([&] { return allocated(900, 700); }));
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(window_widget(shell(), "main")), &width, &height);
    // The window keeps its width: a web view larger than its window does not grow the window.
    EXPECT_EQ(width, 500);
}

TEST_F(GtkShellWindows, lists_windows_whose_web_views_carry_their_own_label) {
    build("main");
    build("copilot");
    // The list comes back sorted by label.
    EXPECT_EQ(shell().webview_window_labels(), (std::vector<std::string>{"copilot", "main"}));
    ASSERT_TRUE(shell().add_child_webview("main", webview_spec("pane-muse"), {0, 0}, {10, 10}).ok());
    // Once main holds an added web view it drops out of this list, while webview_labels still
    // names every web view, sorted.
    EXPECT_EQ(shell().webview_window_labels(), std::vector<std::string>{"copilot"});
    EXPECT_EQ(shell().webview_labels(), (std::vector<std::string>{"copilot", "main", "pane-muse"}));
}

TEST_F(GtkShellWindows, builds_the_requested_inner_size_and_reports_resizes) {
    build("main");
    record_events("main");
    const double scale = shell().scale_factor("main").value();
    // The 640 by 480 logical size is reported in physical pixels; at scale 2 that is 1280 by 960.
    // Building may settle over a few loop turns, hence the wait.
    ASSERT_TRUE(run_until([&] { return shell().inner_size("main").value().width == unsigned(640 * scale); }));
    EXPECT_EQ(shell().inner_size("main").value().height, unsigned(480 * scale));
    gtk_window_resize(GTK_WINDOW(window_widget(shell(), "main")), 900, 700);
    ASSERT_TRUE(run_until([&] {
        const auto resized = events_of<window_event::Resized>("main");
        // Resized events are physical too: a 900-wide logical resize is reported as 900 times the
        // scale.
        return !resized.empty() && resized.back().size.width == unsigned(900 * scale);
    }));
}

TEST_F(GtkShellWindows, paints_each_title_bar_with_its_own_colour) {
    build("main");
    build("copilot");
    ASSERT_TRUE(shell().set_title_bar_colour("main", {0x12, 0x34, 0x56}).ok());
    ASSERT_TRUE(shell().set_appearance("main", Appearance::Dark).ok());
    auto background = [&](const std::string& label) {
        GdkRGBA* colour = nullptr;
        GtkStyleContext* style = gtk_widget_get_style_context(title_bar_widget(shell(), label));
        // gtk_style_context_get returns a newly allocated GdkRGBA, which is copied out and then
        // freed with gdk_rgba_free.
        gtk_style_context_get(style, gtk_style_context_get_state(style), "background-color", &colour, nullptr);
        const GdkRGBA copy = *colour;
        gdk_rgba_free(colour);
        return copy;
    };
    const GdkRGBA main_colour = background("main");
    // Each channel of the chosen colour is the byte divided by 255, within rounding.
    EXPECT_NEAR(main_colour.red, 0x12 / 255.0, 1e-3);
    EXPECT_NEAR(main_colour.green, 0x34 / 255.0, 1e-3);
    EXPECT_NEAR(main_colour.blue, 0x56 / 255.0, 1e-3);
    const GdkRGBA other = background("copilot");
    // The second window must not pick up main's colour. It is enough that either red or blue
    // differs.
    EXPECT_FALSE(std::abs(other.red - main_colour.red) < 1e-3 && std::abs(other.blue - main_colour.blue) < 1e-3);

    // A dark bar gets light text, a light one dark text.
    // A button in the bar stands for the bar's own window buttons.
    GtkWidget* probe = gtk_button_new_with_label("probe");
    // The probe is packed into main's header bar, so it takes the text colour the bar's style
    // gives its children.
    gtk_header_bar_pack_start(GTK_HEADER_BAR(title_bar_widget(shell(), "main")), probe);
    gtk_widget_show(probe);
    // The label argument is ignored: the probe in main's bar is always the one read.
    auto text_colour = [&](const std::string&) {
        GdkRGBA colour{};
        gtk_style_context_get_color(gtk_widget_get_style_context(probe), GTK_STATE_FLAG_NORMAL, &colour);
        return colour;
    };
    // Under the dark appearance the text is near white, so red is above 0.9. Under the light
    // appearance it falls below 0.1.
    EXPECT_GT(text_colour("main").red, 0.9);
    ASSERT_TRUE(shell().set_appearance("main", Appearance::Light).ok());
    // Styles are recomputed on the next frame.
    EXPECT_TRUE(run_until([&] { return text_colour("main").red < 0.1; }));
    ASSERT_TRUE(shell().set_window_title("main", "Tavlin").ok());
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window_widget(shell(), "main"))), "Tavlin");

    // A destroyed window's style no longer applies anywhere.
    ASSERT_TRUE(shell().destroy_window("main").ok());
    // Styling calls on the destroyed label fail rather than reaching a window that is gone.
    EXPECT_FALSE(shell().set_title_bar_colour("main", {1, 2, 3}).ok());
}

TEST_F(GtkShellWindows, reports_a_desktop_theme_change_to_every_window) {
    build("main");
    build("copilot");
    record_events("main");
    record_events("copilot");
    // The setting is changed for the scope of the guard. The checks run without a loop turn, so
    // each window's single ThemeChanged event arrives while the setting is being changed.
    const ScopedDesktopSetting prefer_dark("gtk-application-prefer-dark-theme", true);
    for (const char* label : {"main", "copilot"}) {
        const auto changes = events_of<window_event::ThemeChanged>(label);
        ASSERT_EQ(changes.size(), 1u) << label;
        EXPECT_EQ(changes[0].appearance, Appearance::Dark);
    }
}

TEST_F(GtkShellWindows, keeps_website_data_in_the_data_directory_across_restarts) {
    build("main");
    load_page("main", "<html></html>", "https://teams.microsoft.com/");
    // value() returns JSON, so a string comes back in quotes.
    EXPECT_EQ(value("main", "document.cookie = 'signed_in=yes; max-age=86400; secure'; return document.cookie"),
              "\"signed_in=yes\"");
    const auto cookies = *shell().data_dir() / "webkit" / "cookies.sqlite";
    // The test waits for the cookie store file under the shell's data directory before restarting.
    // Without the wait the cookie might not be on disk yet when the shell ends.
    ASSERT_TRUE(run_until([&] { return std::filesystem::exists(cookies); }));

    restart_shell();
    build("main");
    load_page("main", "<html></html>", "https://teams.microsoft.com/");
    // The rebuilt window reads the same store, so the cookie set before the restart is visible
    // again.
    EXPECT_TRUE(run_until([&] { return value("main", "return document.cookie") == "\"signed_in=yes\""; }));
}

TEST_F(GtkShellWindows, applies_the_user_agent) {
    build("main");
    load_page("main", "<html></html>", "https://teams.microsoft.com/");
    // The user agent comes from the spec the fixture builds with, and is read back as a JSON
    // string.
    EXPECT_EQ(value("main", "return navigator.userAgent"), "\"TavlinTest/1.0\"");
}

TEST_F(GtkShellWindows, runs_the_init_script_in_the_main_frame_only) {
    auto spec = window_spec("main");
    // Both counts are kept on window, so a second run in the same frame would show as 2, and a run
    // in the iframe would show on its contentWindow.
    spec.webview.init_script =
        "\nwindow.__initRuns = (window.__initRuns || 0) + 1;\n"
        "window.__shellSeenByInit = typeof window.__TAVLIN_SHELL__;\n";
    build(std::move(spec));
    load_page("main",
              "<html><body><iframe id=f srcdoc='<p>inner</p>'></iframe>"
              "<script>document.getElementById('f').onload = () => window.frameLoaded = true;</script>"
              "</body></html>",
              "https://teams.microsoft.com/");
    // The test waits for the iframe's load before counting, so a run inside the frame would
    // already have happened.
    ASSERT_TRUE(run_until([&] { return value("main", "return window.frameLoaded === true") == "true"; }));
    EXPECT_EQ(value("main", "return window.__initRuns"), "1");
    // The page API is in place before the application's script runs.
    EXPECT_EQ(value("main", "return window.__shellSeenByInit"), "\"object\"");
    // The srcdoc frame shares the page's origin, so the page can look in.
    EXPECT_EQ(value("main", "return typeof document.getElementById('f').contentWindow.__initRuns"),
              "\"undefined\"");
    EXPECT_EQ(value("main", "return typeof document.getElementById('f').contentWindow.__TAVLIN_SHELL__"),
              "\"undefined\"");
}

// The info bars among a window's widgets, in the overlay's stacking order.
std::vector<GtkWidget*> notices_in(GtkWidget* window) {
    // The window's only child is taken to be the overlay. gtk_container_get_children returns a new
    // list without adding references, so only the list itself is freed.
    std::vector<GtkWidget*> found;
    GtkWidget* overlay = gtk_bin_get_child(GTK_BIN(window));
    GList* children = gtk_container_get_children(GTK_CONTAINER(overlay));
    for (GList* child = children; child != nullptr; child = child->next)
        if (GTK_IS_INFO_BAR(child->data)) found.push_back(GTK_WIDGET(child->data));
    g_list_free(children);
    return found;
}

std::string notice_text(GtkWidget* bar) {
    // The notice's text is the first child of the bar's content area when that child is a label.
    // Otherwise it is "".
    GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))));
    std::string text = children != nullptr && GTK_IS_LABEL(children->data)
                           ? gtk_label_get_text(GTK_LABEL(children->data))
                           : "";
    g_list_free(children);
    return text;
}

TEST_F(GtkShellWindows, a_notice_shows_over_the_top_of_the_content_and_leaves_the_page_its_focus) {
    build("main");
    GtkWidget* window = window_widget(shell(), "main");
    GtkWidget* page = GTK_WIDGET(webview_widget(shell(), "main"));
    gtk_widget_grab_focus(page);
    ASSERT_TRUE(shell().show_notice("main", "the extension is missing (looked in /a, /b)").ok());
    auto bars = notices_in(window);
    ASSERT_EQ(bars.size(), 1u);
    GtkWidget* bar = bars[0];
    EXPECT_TRUE(gtk_widget_get_visible(bar));
    EXPECT_EQ(notice_text(bar), "the extension is missing (looked in /a, /b)");
    // Showing a notice leaves keyboard focus on the page that had it.
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(window)), page);
    // Along the top, the page still filling the window under it.
    ASSERT_TRUE(run_until([&] {
        return gtk_widget_get_allocated_height(bar) > 1 &&
               gtk_widget_get_allocated_width(bar) == gtk_widget_get_allocated_width(page);
    }));
    EXPECT_LT(gtk_widget_get_allocated_height(bar), gtk_widget_get_allocated_height(page));
    int page_y = -1;
    int bar_y = -2;
    int x = 0;
    gtk_widget_translate_coordinates(page, window, 0, 0, &x, &page_y);
    gtk_widget_translate_coordinates(bar, window, 0, 0, &x, &bar_y);
    // The bar's top edge lies at the page's top edge, so the bar overlays the page rather than
    // pushing it down.
    EXPECT_EQ(bar_y, page_y);

    // A web view added later lies under it.
    ASSERT_TRUE(shell().add_child_webview("main", webview_spec("pane-slack"), {0, 0}, {300, 200}).ok());
    GtkWidget* overlay = gtk_bin_get_child(GTK_BIN(window));
    GList* children = gtk_container_get_children(GTK_CONTAINER(overlay));
    // The bar stays the overlay's last child, so a web view added after it is stacked beneath it.
    EXPECT_EQ(g_list_last(children)->data, bar);
    g_list_free(children);

    // A second notice takes the place of the first; the close button hides it.
    ASSERT_TRUE(shell().show_notice("main", "another").ok());
    ASSERT_EQ(notices_in(window).size(), 1u);
    // The same bar widget is reused with the new text. No second bar appears.
    EXPECT_EQ(notice_text(bar), "another");
    gtk_info_bar_response(GTK_INFO_BAR(bar), GTK_RESPONSE_CLOSE);
    // A CLOSE response hides the bar before the call returns.
    EXPECT_FALSE(gtk_widget_get_visible(bar));
    EXPECT_FALSE(shell().show_notice("nowhere", "x").ok());
}

// The first button the user sees in the widget.
GtkWidget* button_in(GtkWidget* widget) {
    // The search skips hidden widgets together with everything inside them, and returns the first
    // visible button found, depth first.
    if (!gtk_widget_get_visible(widget)) return nullptr;
    if (GTK_IS_BUTTON(widget)) return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            +[](GtkWidget* child, gpointer data) {
                auto* found = static_cast<GtkWidget**>(data);
                // Once a button is found, later siblings are left alone, so the first one in child
                // order wins.
                if (*found == nullptr) *found = button_in(child);
            },
            &found);
    return found;
}

// As long as the notices that name a missing file and the folders it was
// looked for in.
const std::string LONG_NOTICE =
    "Page calls are unavailable: the page transport extension libexample-page-transport.so was found in none "
    "of /opt/example/bin/web-extensions, /opt/example/lib/example/web-extensions; the badge and the buttons "
    "added to the pages do not work.";

TEST_F(GtkShellWindows, a_notice_takes_clicks_only_where_it_lies) {
    build("main");
    load_page("main",
              "<html><body style='margin:0;height:100vh'><script>window.presses = [];"
              "document.addEventListener('mousedown', e => window.presses.push(Math.round(e.clientY)));"
              "</script></body></html>",
              "https://teams.microsoft.com/");
    GtkWidget* window = window_widget(shell(), "main");
    GtkWidget* page = GTK_WIDGET(webview_widget(shell(), "main"));
    gtk_window_present(GTK_WINDOW(window));
    // The long text makes the bar wrap to several lines, so the check on its height below means
    // something.
    ASSERT_TRUE(shell().show_notice("main", LONG_NOTICE).ok());
    GtkWidget* bar = notices_in(window).at(0);
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_allocated_height(bar) > 1; }));
    run_for(std::chrono::milliseconds(100));
    int bar_bottom = 0;
    int x = 0;
    // The bar's bottom edge, translated into the page's coordinates, is the first row the page
    // itself should own.
    gtk_widget_translate_coordinates(bar, page, 0, gtk_widget_get_allocated_height(bar), &x, &bar_bottom);
    ASSERT_GT(bar_bottom, 0);
    // The bar is its text's height at the window's width, well short of
    // the page's.
    EXPECT_LT(bar_bottom, gtk_widget_get_allocated_height(page) / 4);

    // Just under the bar, the page takes the press.
    const int below = bar_bottom + 4;
    // press_at returns the widget that took the press. Just below the bar it is the page, and the
    // page's handler sees the same clientY it was pressed at.
    EXPECT_EQ(press_at(page, gtk_widget_get_allocated_width(page) / 2, below), page);
    EXPECT_TRUE(run_until([&] { return value("main", "return window.presses") == "[" + std::to_string(below) + "]"; }))
        << value("main", "return window.presses");
    // On the bar, the bar does.
    EXPECT_NE(press_at(page, gtk_widget_get_allocated_width(page) / 2, bar_bottom / 2), page);
}

TEST_F(GtkShellWindows, closing_a_notice_gives_the_keyboard_back_to_the_web_view_that_had_it) {
    build("main");
    ASSERT_TRUE(shell().add_child_webview("main", webview_spec("pane-slack"), {200, 0}, {300, 400}).ok());
    load_page("main", "<html><body>page</body></html>", "https://teams.microsoft.com/");
    load_page("pane-slack", "<html><body>pane</body></html>", "https://app.slack.com/client/T1/C1");
    GtkWidget* window = window_widget(shell(), "main");
    gtk_window_present(GTK_WINDOW(window));
    ASSERT_TRUE(run_until([&] { return gtk_window_is_active(GTK_WINDOW(window)) != FALSE; }));

    // The loop runs once with the window's own web view focused and once with the added one. Each
    // pass checks that closing returns focus to whichever of them had it.
    for (const std::string label : {"main", "pane-slack"}) {
        SCOPED_TRACE(label);
        GtkWidget* view = GTK_WIDGET(webview_widget(shell(), label));
        gtk_widget_grab_focus(view);
        ASSERT_TRUE(shell().show_notice("main", LONG_NOTICE).ok());
        GtkWidget* bar = notices_in(window).at(0);
        GtkWidget* close = button_in(bar);
        ASSERT_NE(close, nullptr);
        // A bar shown again keeps its last allocation until GTK lays it out
        // anew, and the display learns where it lies only then: the press
        // waits for that layout.
        int laid_out = 0;
        // The connection is dropped when the iteration ends, so the handler never writes to a
        // laid_out counter that is already gone.
        const SignalConnection allocated(bar, "size-allocate",
                                         G_CALLBACK(+[](GtkWidget*, GdkRectangle*, gpointer data) {
                                             ++*static_cast<int*>(data);
                                         }),
                                         &laid_out);
        ASSERT_TRUE(run_until([&] {
            return laid_out > 0 && gtk_widget_get_mapped(bar) && gtk_widget_get_mapped(close) &&
                   gtk_widget_get_allocated_width(close) > 1;
        }));
        // The user clicks the close button, which takes the focus on the press.
        int x = 0;
        int y = 0;
        // The centre of the close button, translated into the view's coordinates, is where the
        // press lands.
        gtk_widget_translate_coordinates(close, view, gtk_widget_get_allocated_width(close) / 2,
                                         gtk_widget_get_allocated_height(close) / 2, &x, &y);
        // The close button takes the focus on the press, so restoring focus afterwards is the
        // shell's job and not left unchanged by GTK.
        EXPECT_EQ(press_at(view, x, y), close);
        ASSERT_TRUE(run_until([&] { return !gtk_widget_get_visible(bar); }));
        EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(window)), view);
        // Focus has to be back in the page as well as on the widget, so document.hasFocus() is
        // polled until it is true.
        EXPECT_TRUE(run_until([&] { return value(label, "return document.hasFocus()") == "true"; }));
    }
}

TEST_F(GtkShellWindows, reports_a_missing_label_as_an_error) {
    // Each call on an unknown label returns an error rather than acting on nothing. The focus call
    // also carries a non-empty message.
    EXPECT_FALSE(shell().show_window("nowhere").ok());
    EXPECT_FALSE(shell().window_is_visible("nowhere").ok());
    EXPECT_FALSE(shell().current_url("nowhere").ok());
    EXPECT_FALSE(shell().navigate("nowhere", "https://teams.microsoft.com/").ok());
    EXPECT_NE(error_of(shell().focus_window("nowhere")), "");
}

}  // namespace
}  // namespace tavlin::window_shell::gtk::testing
