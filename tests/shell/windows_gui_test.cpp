// The side panes, the popups and the reset of the website data in real
// WebKitGTK: fixture pages are loaded at the service hosts as their base
// address, so no case reaches the network.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gtk_test_support.hpp"
#include "hostile_hosts.hpp"
#include "local_server.hpp"
#include "browsing/browsing_state.hpp"
#include "browsing/main_window.hpp"
#include "browsing/view_switching.hpp"
#include "common/white_space.hpp"
#include "manifest/permission_table.hpp"
#include "manifest/services.hpp"
#include "shell/app_menu.hpp"
#include "shell/command_dispatcher.hpp"
#include "shell/menu_events.hpp"
#include "shell/reset_cache.hpp"
#include "application_admission.hpp"
#include "popup_opening.hpp"
#include "shell_test_support.hpp"

namespace tavlin {
namespace {

using namespace std::chrono_literals;
using window_shell::gtk::SignalConnection;

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << "(" << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height << ")";
}

// The application as it runs: its permission table admits page calls and
// its dispatcher handles them.
class WindowsGui : public window_shell::gtk::testing::GtkShellTest {
protected:
    void SetUp() override {
        GtkShellTest::SetUp();
        admits_ = testing::application_admission();
        ASSERT_TRUE(admits_);
        command_hook_ = handle_command;
        before_main_window();
        ASSERT_TRUE(build_main_window(shell()).ok());
        settle("main");
        load_page("main", "<html><body><p>teams</p></body></html>", "https://teams.microsoft.com/");
    }

    // What the application does before it builds the main window.
    virtual void before_main_window() {}

    // The engine's own attempt at a web view's address ends (there is no
    // network here) before a fixture page is put in its place.
    void settle(const std::string& label) {
        ASSERT_TRUE(run_until([&] { return !webkit_web_view_is_loading(webview_widget(shell(), label)); }));
    }

    std::vector<std::string> log() const { return testing::diag_log_messages(*shell_->data_dir()); }
    bool logged(const std::string& line) const {
        const auto lines = log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // A pane's place in the main window as GTK laid it out, in logical
    // pixels of the window's content.
    Rect pane_rect(const std::string& label) {
        GtkWidget* pane = GTK_WIDGET(webview_widget(shell(), label));
        GtkWidget* content = GTK_WIDGET(webview_widget(shell(), "main"));
        int x = 0;
        int y = 0;
        gtk_widget_translate_coordinates(pane, content, 0, 0, &x, &y);
        return {x, y, gtk_widget_get_allocated_width(pane), gtk_widget_get_allocated_height(pane)};
    }
    bool pane_shown(const std::string& label) {
        return gtk_widget_get_visible(GTK_WIDGET(webview_widget(shell(), label))) != FALSE;
    }

    std::string invoke(const std::string& label, const std::string& command, const std::string& args) {
        const auto result = call(label, "try { return {value: await window.__TAVLIN_SHELL__.core.invoke('" +
                                            command + "', " + args + ")}; } catch (e) { return {error: String(e)}; }");
        if (!result.ok) return "script failed: " + result.error;
        const auto settled = nlohmann::json::parse(result.json);
        return settled.contains("error") ? "rejected: " + settled["error"].get<std::string>() : "resolved";
    }
};

TEST_F(WindowsGui, switching_views_shows_and_hides_the_pane_widgets_where_the_layout_puts_them) {
    ASSERT_TRUE(run_until([&] { return shell().inner_size("main").value().width > 0; }));
    const double scale = shell().scale_factor("main").value();
    ASSERT_EQ(shell().inner_size("main").value().width, unsigned(1280 * scale));

    show_view(shell(), "slack");
    ASSERT_TRUE(shell().webview_exists("pane-slack"));
    EXPECT_TRUE(pane_shown("pane-slack"));
    EXPECT_TRUE(run_until([&] { return pane_rect("pane-slack") == Rect{72, 0, 1208, 800}; }))
        << pane_rect("pane-slack");

    show_view(shell(), "muse");
    EXPECT_TRUE(pane_shown("pane-muse"));
    EXPECT_FALSE(pane_shown("pane-slack"));
    EXPECT_TRUE(run_until([&] { return pane_rect("pane-muse") == Rect{72, 0, 1208, 800}; }))
        << pane_rect("pane-muse");

    // The user makes the window smaller: the panes follow.
    gtk_window_resize(GTK_WINDOW(window_widget(shell(), "main")), 1000, 700);
    EXPECT_TRUE(run_until([&] { return pane_rect("pane-muse") == Rect{72, 0, 928, 700}; }))
        << pane_rect("pane-muse");

    show_view(shell(), "teams");
    EXPECT_FALSE(pane_shown("pane-muse"));
    EXPECT_FALSE(pane_shown("pane-slack"));
    show_view(shell(), "slack");
    EXPECT_TRUE(run_until([&] { return pane_rect("pane-slack") == Rect{72, 0, 928, 700}; }))
        << pane_rect("pane-slack");
}

TEST_F(WindowsGui, the_rail_reporting_its_edge_moves_the_shown_pane) {
    show_view(shell(), "slack");
    ASSERT_EQ(invoke("main", "tavlin_set_pane_inset", "{px: 120}"), "resolved");
    EXPECT_TRUE(run_until([&] { return pane_rect("pane-slack") == Rect{120, 0, 1160, 800}; }))
        << pane_rect("pane-slack");
}

TEST_F(WindowsGui, a_sign_in_popup_opens_titled_from_its_page_and_closes_itself_with_its_clean_up) {
    const std::string sign_in = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize?client_id=t";
    ASSERT_EQ(value("main", "window.open('" + sign_in + "', 'signin', 'width=600,height=400'); return true"), "true");
    ASSERT_TRUE(run_until([&] { return shell().window_exists("popup-1"); }));
    ASSERT_TRUE(run_until([&] { return shell().window_is_visible("popup-1").value_or(false); }));
    EXPECT_TRUE(logged("child window created: popup-1 profile=teams host=login.microsoftonline.com"));
    EXPECT_TRUE(logged("popup registered: popup-1 opener=main live children=1"));
    const double scale = shell().scale_factor("popup-1").value();
    EXPECT_TRUE(run_until([&] { return shell().inner_size("popup-1").value().width == unsigned(600 * scale); }));
    EXPECT_EQ(shell().inner_size("popup-1").value().height, unsigned(400 * scale));

    // The sign-in page as the service would serve it, once the engine's own
    // attempt to reach the service (there is no network here) is over.
    ASSERT_TRUE(run_until([&] {
        return shell().current_url("popup-1").value_or("") == sign_in &&
               !webkit_web_view_is_loading(webview_widget(shell(), "popup-1"));
    }));
    load_page("popup-1", "<html><head><title>Sign in to your account</title></head><body>sign in</body></html>",
              sign_in);
    EXPECT_TRUE(run_until([&] {
        return std::string(gtk_window_get_title(GTK_WINDOW(window_widget(shell(), "popup-1")))) ==
               "Sign in to your account";
    }));

    // The popup's page speaks under its own label, not its opener's.
    EXPECT_EQ(invoke("popup-1", "tavlin_set_window_mode", "{mode: 'dark'}"), "resolved");
    EXPECT_TRUE(logged("mode report IGNORED from popup-1: dark"));

    // Sign-in ends: the page closes its own window.
    ASSERT_EQ(value("popup-1", "setTimeout(() => window.close(), 0); return true"), "true");
    ASSERT_TRUE(run_until([&] { return logged("popup resync: popup-1 gone; opener=main live children=0"); }));
    EXPECT_FALSE(shell().window_exists("popup-1"));
    auto lines = log();
    const auto first = std::find(lines.begin(), lines.end(), "child window close requested: popup-1");
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(std::vector<std::string>(first, lines.end()),
              (std::vector<std::string>{"child window close requested: popup-1",
                                        "popup cleanup queued: popup-1 (opener=main, live children=0)",
                                        "child window destroyed: popup-1",
                                        "popup resync: popup-1 gone; opener=main live children=0"}));
}

TEST_F(WindowsGui, a_page_closing_the_main_window_leaves_it_shown) {
    // The engine lets a page close its window while its history holds one
    // entry; the close must reach the shell for the case to mean anything.
    int closes = 0;
    SignalConnection heard(webview_widget(shell(), "main"), "close",
                           G_CALLBACK(+[](WebKitWebView*, gpointer data) { ++*static_cast<int*>(data); }), &closes);
    ASSERT_EQ(value("main", "return history.length"), "1");
    ASSERT_EQ(value("main", "setTimeout(() => window.close(), 0); return true"), "true");
    ASSERT_TRUE(run_until([&] { return closes == 1; }));
    run_for(200ms);
    EXPECT_TRUE(shell().window_exists("main"));
    EXPECT_TRUE(shell().window_is_visible("main").value_or(false));
    EXPECT_FALSE(logged("close requested -> hidden"));
}

TEST_F(WindowsGui, a_window_asked_for_an_outside_host_opens_nothing_and_goes_to_the_browser) {
    EXPECT_EQ(value("main", "return window.open('https://example.org/report') === null"), "true");
    ASSERT_TRUE(run_until([&] { return !opened().empty(); }));
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.org/report"});
    run_for(200ms);
    EXPECT_EQ(shell().webview_window_labels(), std::vector<std::string>{"main"});
    EXPECT_TRUE(logged("new-window externalized: from=main host=example.org"));
}

// A page may open about, blob and data addresses with a host of any bytes;
// each becomes a popup whose "child window created" line holds the host
// escaped, on its one line, and the log stays valid UTF-8.
TEST_F(WindowsGui, a_popups_host_from_window_open_reaches_the_log_escaped) {
    int number = 0;
    for (const char* scheme : testing::HOSTILE_SCHEMES) {
        for (const auto& host : testing::HOSTILE_HOSTS) {
            const std::string address = std::string(scheme) + "://" + host.host + "/";
            const std::string label = "popup-" + std::to_string(++number);
            EXPECT_EQ(value("main", "return window.open('" + address + "') !== null"), "true") << address;
            ASSERT_TRUE(run_until([&] {
                const auto lines = log();
                return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                    return line.starts_with("popup registered: " + label + " ");
                });
            })) << address;
            EXPECT_TRUE(logged("child window created: " + label + " profile=teams host=" + host.logged)) << address;
        }
    }
    std::ifstream file(*shell_->data_dir() / "tavlin-diag.log", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    EXPECT_TRUE(is_valid_utf8(text));
    EXPECT_EQ(text.find("\n[1700000000]"), std::string::npos);
}

// Three windows opened at about addresses with a 100 KB host each: every
// "child window created" line holds the host's first 253 bytes and its
// length, so the log stays small.
TEST_F(WindowsGui, a_popups_long_host_from_window_open_reaches_the_log_cut) {
    const auto log_file = *shell_->data_dir() / "tavlin-diag.log";
    const auto before = std::filesystem::file_size(log_file);
    for (int number = 1; number <= 3; ++number) {
        const std::string label = "popup-" + std::to_string(number);
        EXPECT_EQ(value("main", "return window.open('about://' + 'h'.repeat(100000) + '/') !== null"), "true");
        ASSERT_TRUE(run_until([&] {
            const auto lines = log();
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.starts_with("popup registered: " + label + " ");
            });
        })) << label;
        EXPECT_TRUE(logged("child window created: " + label + " profile=teams host=" + std::string(253, 'h') +
                           "\xE2\x80\xA6(100000 bytes)"))
            << label;
    }
    EXPECT_LT(std::filesystem::file_size(log_file) - before, 8192u);
}

TEST_F(WindowsGui, a_muse_popup_runs_no_page_script_and_its_page_commands_are_refused) {
    show_view(shell(), "muse");
    load_page("pane-muse", "<html><body>muse</body></html>", "https://claude.ai/");
    ASSERT_EQ(value("pane-muse", "window.open('https://claude.ai/settings'); return true"), "true");
    ASSERT_TRUE(run_until([&] { return shell().window_exists("muse-popup-1"); }));
    ASSERT_TRUE(run_until([&] {
        return shell().current_url("muse-popup-1").value_or("") == "https://claude.ai/settings" &&
               !webkit_web_view_is_loading(webview_widget(shell(), "muse-popup-1"));
    }));
    load_page("muse-popup-1", "<html><body>settings</body></html>", "https://claude.ai/settings");

    EXPECT_EQ(value("muse-popup-1", "return Object.keys(window).filter(k => k.startsWith('__tavlin')).length"), "0");
    EXPECT_EQ(invoke("muse-popup-1", "tavlin_show_view", "{view: 'teams'}").rfind("rejected", 0), 0u);
    EXPECT_EQ(active_view(shell()), "muse");
}

TEST_F(WindowsGui, the_copilot_and_full_slack_windows_open_once_however_often_they_are_asked_for) {
    for (int i = 0; i < 3; ++i) {
        handle_menu(shell(), {"copilot-in-tavlin"});
        handle_menu(shell(), {"slack-full-window"});
        run_for(50ms);
    }
    auto windows = shell().webview_window_labels();
    std::sort(windows.begin(), windows.end());
    EXPECT_EQ(windows, (std::vector<std::string>{"copilot", "main", "slack-full"}));
    const auto lines = log();
    for (const char* line : {"popup registered: copilot opener=main live children=1",
                             "popup registered: slack-full opener=main live children=2"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    EXPECT_EQ(std::string(gtk_window_get_title(GTK_WINDOW(window_widget(shell(), "copilot")))), "Copilot");
}

// The user types in the focused window: a key press and its release as
// the display delivers them.
void press_key(GtkWidget* window, guint keyval, GdkModifierType modifiers) {
    GdkDisplay* display = gtk_widget_get_display(window);
    GdkKeymapKey* keys = nullptr;
    gint found = 0;
    gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &found);
    for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
        event->key.send_event = FALSE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.state = modifiers;
        event->key.keyval = keyval;
        event->key.hardware_keycode = found > 0 ? guint16(keys[0].keycode) : 0;
        event->key.group = found > 0 ? guint8(keys[0].group) : 0;
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    g_free(keys);
}

// The application's menu bar installed, the main window focused and a page
// with two inputs, the first focused.
class EditingKeysGui : public WindowsGui {
protected:
    // As at start-up: the menu bar first, then the main window under it.
    void before_main_window() override {
        auto bar = build_menu(shell());
        ASSERT_TRUE(bar.ok());
        ASSERT_TRUE(shell().install_menu_bar(bar.value()).ok());
    }
    void SetUp() override {
        WindowsGui::SetUp();
        load_page("main",
                  "<html><body><input id=a value='typed text'><input id=b>"
                  "<script>window.seen = []; document.addEventListener('keydown', e => window.seen.push("
                  "(e.ctrlKey ? 'Ctrl+' : '') + (e.shiftKey ? 'Shift+' : '') + e.key.toLowerCase()), true);"
                  "</script></body></html>",
                  "https://teams.microsoft.com/");
        window_ = window_widget(shell(), "main");
        gtk_window_present(GTK_WINDOW(window_));
        gtk_widget_grab_focus(GTK_WIDGET(webview_widget(shell(), "main")));
        ASSERT_TRUE(run_until([&] { return gtk_window_is_active(GTK_WINDOW(window_)) != FALSE; }));
        ASSERT_EQ(value("main", "document.getElementById('a').focus(); return document.hasFocus()"), "true");
    }
    void press(guint keyval, GdkModifierType modifiers = GDK_CONTROL_MASK) { press_key(window_, keyval, modifiers); }

    GtkWidget* window_ = nullptr;
};

TEST_F(EditingKeysGui, the_page_sees_each_editing_key_first) {
    // Ctrl+Z, Ctrl+Shift+Z, Ctrl+X, Ctrl+C, Ctrl+V, Ctrl+A: Undo, Redo,
    // Cut, Copy, Paste and Select All.
    ASSERT_EQ(value("main",
                    "document.addEventListener('keydown', e => e.preventDefault(), true); return true"),
              "true");
    press(GDK_KEY_z);
    press(GDK_KEY_Z, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    press(GDK_KEY_x);
    press(GDK_KEY_c);
    press(GDK_KEY_v);
    press(GDK_KEY_a);
    const std::string expected = R"(["Ctrl+z","Ctrl+Shift+z","Ctrl+x","Ctrl+c","Ctrl+v","Ctrl+a"])";
    EXPECT_TRUE(run_until([&] { return value("main", "return window.seen") == expected; }))
        << value("main", "return window.seen");
    // The page took them: the engine neither cut nor pasted.
    EXPECT_EQ(value("main", "return document.getElementById('a').value"), R"("typed text")");
    EXPECT_TRUE(menu_events_.empty());
}

// The engine takes key events one at a time, after the page's scripts run:
// each step waits for what the key did.
TEST_F(EditingKeysGui, a_page_that_leaves_the_keys_alone_gets_the_engines_editing) {
    press(GDK_KEY_a);
    ASSERT_TRUE(run_until([&] {
        return value("main", "const a = document.getElementById('a'); return [a.selectionStart, a.selectionEnd]") ==
               "[0,10]";
    }));
    press(GDK_KEY_c);
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    ASSERT_TRUE(run_until([&] {
        g_autofree char* text = gtk_clipboard_wait_for_text(clipboard);
        return text != nullptr && std::string(text) == "typed text";
    }));
    ASSERT_EQ(value("main", "document.getElementById('b').focus(); return true"), "true");
    press(GDK_KEY_v);
    EXPECT_TRUE(run_until([&] { return value("main", "return document.getElementById('b').value") == R"("typed text")"; }))
        << value("main", "return document.getElementById('b').value");
}

TEST_F(EditingKeysGui, choosing_the_items_from_the_menu_edits_in_the_focused_page) {
    using window_shell::gtk::testing::activate_detailed_action;
    activate_detailed_action(application_.get(), "app.select-all");
    activate_detailed_action(application_.get(), "app.copy");
    ASSERT_EQ(value("main", "document.getElementById('b').focus(); return true"), "true");
    activate_detailed_action(application_.get(), "app.paste");
    EXPECT_TRUE(run_until([&] { return value("main", "return document.getElementById('b').value") == R"("typed text")"; }))
        << value("main", "return document.getElementById('b').value");
}

// The keys an open menu shows beside its items, by the items' text.
void shown_keys(GtkWidget* widget, std::map<std::string, std::string>& keys) {
    if (GTK_IS_ACCEL_LABEL(widget)) {
        guint key = 0;
        GdkModifierType modifiers{};
        gtk_accel_label_get_accel(GTK_ACCEL_LABEL(widget), &key, &modifiers);
        g_autofree char* name = gtk_accelerator_name(key, modifiers);
        if (key != 0) keys[gtk_label_get_text(GTK_LABEL(widget))] = name;
        return;
    }
    if (GTK_IS_MENU_ITEM(widget)) {
        if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))) shown_keys(submenu, keys);
    }
    // The window's menu bar is one of its internal children.
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            +[](GtkWidget* child, gpointer data) {
                shown_keys(child, *static_cast<std::map<std::string, std::string>*>(data));
            },
            &keys);
}

TEST_F(EditingKeysGui, the_edit_menu_still_shows_the_editing_keys) {
    std::map<std::string, std::string> keys;
    shown_keys(window_, keys);
    const std::map<std::string, std::string> expected = {
        {"Undo", "<Primary>z"},     {"Redo", "<Primary><Shift>z"}, {"Cut", "<Primary>x"},
        {"Copy", "<Primary>c"},     {"Paste", "<Primary>v"},       {"Select All", "<Primary>a"},
        {"Back", "<Primary>bracketleft"},
    };
    for (const auto& [item, key] : expected) {
        EXPECT_TRUE(keys.contains(item)) << item;
        if (keys.contains(item)) {
            EXPECT_EQ(keys.at(item), key) << item;
        }
    }
}

TEST_F(EditingKeysGui, the_navigation_keys_still_reach_their_actions) {
    press(GDK_KEY_r);
    press(GDK_KEY_bracketleft);
    EXPECT_EQ(detailed_menu_events(), (std::vector<std::string>{"resync", "back"}));
}

// A field the user types in, and how its text is read.
struct TypedField {
    const char* name;
    const char* id;
};

const TypedField TYPED_FIELDS[] = {{"an input", "typed-input"}, {"a contenteditable", "typed-editable"}};

// Undo and Redo by key: a page that leaves the keys alone gets them from
// the engine, in main, in a side pane and in a popup; a page that prevents
// them keeps its text. The cases type real keys, one at a time, and wait
// for what each did.
class UndoKeysGui : public EditingKeysGui {
protected:
    // Two empty fields; the page prevents Ctrl+Z and Ctrl+Shift+Z while
    // window.preventUndoKeys is true.
    static std::string fields_page(bool prevents) {
        return std::string("<html><body><input id=typed-input><div id=typed-editable contenteditable "
                           "style='min-height:2em'></div><script>window.seen = []; window.preventUndoKeys = ") +
               (prevents ? "true" : "false") +
               "; document.addEventListener('keydown', e => { if (!e.ctrlKey) return;"
               " window.seen.push((e.shiftKey ? 'Ctrl+Shift+' : 'Ctrl+') + e.key.toLowerCase());"
               " if (window.preventUndoKeys && e.key.toLowerCase() === 'z') e.preventDefault(); }, true);"
               "</script></body></html>";
    }

    // Puts the fixture page in the web view labelled label and gives it the
    // keyboard, its window in front.
    void focus_surface(const std::string& label, const std::string& base_uri, bool prevents) {
        load_page(label, fields_page(prevents), base_uri);
        GtkWidget* window = window_widget(shell(), *shell().window_of_webview(label));
        gtk_window_present(GTK_WINDOW(window));
        gtk_widget_grab_focus(GTK_WIDGET(webview_widget(shell(), label)));
        ASSERT_TRUE(run_until([&] { return gtk_window_is_active(GTK_WINDOW(window)) != FALSE; }));
        window_ = window;
        label_ = label;
    }

    // The engine hears of a window's activation a moment after GTK does.
    void focus_field(const TypedField& field) {
        const std::string focus = std::string("document.getElementById('") + field.id +
                                  "').focus(); return document.hasFocus()";
        ASSERT_TRUE(run_until([&] { return value(label_, focus) == "true"; }));
    }

    std::string text_of(const TypedField& field) {
        return value(label_, std::string("const f = document.getElementById('") + field.id +
                                 "'); return f.value !== undefined ? f.value : f.textContent");
    }

    void type(const std::string& text) {
        for (const char c : text) press(gdk_unicode_to_keyval(gunichar(c)), GdkModifierType(0));
    }

    // Waits until the field holds the text.
    bool holds(const TypedField& field, const std::string& text) {
        const std::string quoted = "\"" + text + "\"";
        return run_until([&] { return text_of(field) == quoted; });
    }

    void undo_key() { press(GDK_KEY_z); }
    void redo_key() { press(GDK_KEY_Z, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK)); }

    // Each surface: main, the Slack pane, a sign-in popup.
    void open_surface(const std::string& surface, bool prevents) {
        if (surface == "main") {
            focus_surface("main", "https://teams.microsoft.com/", prevents);
        } else if (surface == "pane-slack") {
            show_view(shell(), "slack");
            settle("pane-slack");
            focus_surface("pane-slack", "https://app.slack.com/client/T1/C1", prevents);
        } else {
            const std::string sign_in = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize?client_id=t";
            ASSERT_EQ(value("main", "window.open('" + sign_in + "', 'signin', 'width=600,height=400'); return true"),
                      "true");
            ASSERT_TRUE(run_until([&] { return shell().window_is_visible("popup-1").value_or(false); }));
            ASSERT_TRUE(run_until([&] {
                return shell().current_url("popup-1").value_or("") == sign_in &&
                       !webkit_web_view_is_loading(webview_widget(shell(), "popup-1"));
            }));
            focus_surface("popup-1", sign_in, prevents);
        }
    }

    std::string label_;
};

const char* const UNDO_SURFACES[] = {"main", "pane-slack", "popup-1"};

TEST_F(UndoKeysGui, undo_and_redo_keys_a_page_leaves_alone_undo_and_redo_typing) {
    for (const char* surface : UNDO_SURFACES) {
        SCOPED_TRACE(surface);
        open_surface(surface, false);
        for (const auto& field : TYPED_FIELDS) {
            SCOPED_TRACE(field.name);
            focus_field(field);
            type("hello");
            ASSERT_TRUE(holds(field, "hello")) << text_of(field);
            undo_key();
            EXPECT_TRUE(holds(field, "")) << text_of(field);
            redo_key();
            EXPECT_TRUE(holds(field, "hello")) << text_of(field);
        }
        EXPECT_EQ(value(label_, "return window.seen"),
                  R"(["Ctrl+z","Ctrl+Shift+z","Ctrl+z","Ctrl+Shift+z"])");
    }
    EXPECT_TRUE(menu_events_.empty());
}

// Keys are taken in order: once a later key's letter is in, the undo or
// redo key before it has done all it will.
TEST_F(UndoKeysGui, undo_and_redo_keys_a_page_prevents_edit_nothing) {
    using window_shell::gtk::testing::activate_detailed_action;
    for (const char* surface : UNDO_SURFACES) {
        SCOPED_TRACE(surface);
        open_surface(surface, true);
        for (const auto& field : TYPED_FIELDS) {
            SCOPED_TRACE(field.name);
            focus_field(field);
            type("hello");
            ASSERT_TRUE(holds(field, "hello")) << text_of(field);
            undo_key();
            type("!");
            EXPECT_TRUE(holds(field, "hello!")) << text_of(field);
            // The menu item still undoes; the prevented redo key does not
            // bring the text back.
            activate_detailed_action(application_.get(), "app.undo");
            ASSERT_TRUE(holds(field, "")) << text_of(field);
            redo_key();
            type("?");
            EXPECT_TRUE(holds(field, "?")) << text_of(field);
        }
        EXPECT_EQ(value(label_, "return window.seen"),
                  R"(["Ctrl+z","Ctrl+Shift+z","Ctrl+z","Ctrl+Shift+z"])");
    }
}

// Stands in for the network as the web views' proxy: it answers the Safe
// Links host itself, as a tenant's service would, and refuses every other
// request, tunnels included, with 502.
class SafeLinksProxy {
public:
    SafeLinksProxy()
        : server_(window_shell::gtk::GObjectPtr<SoupServer>::adopt(soup_server_new(nullptr, nullptr))),
          port_(window_shell::gtk::testing::listen_on_loopback(server_.get(), on_request, this)) {}
    ~SafeLinksProxy() { soup_server_disconnect(server_.get()); }
    SafeLinksProxy(const SafeLinksProxy&) = delete;
    SafeLinksProxy& operator=(const SafeLinksProxy&) = delete;

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // A Microsoft host the proxy answers too.
    static inline const std::string IN_APP_HOST = "contoso.sharepoint.com";
    // An outside host the proxy answers: every address on it forwards, by
    // HTTP redirect, to http://example.org/x.
    static inline const std::string SHORTENER_HOST = "short.example.net";
    // The Safe Links requests, as their queries.
    std::vector<std::string> safelinks_queries;

private:
    static void on_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
        auto* proxy = static_cast<SafeLinksProxy*>(data);
        GUri* uri = soup_server_message_get_uri(message);
        const std::string method = soup_server_message_get_method(message);
        const std::string host = g_uri_get_host(uri) != nullptr ? g_uri_get_host(uri) : "";
        const std::string query = g_uri_get_query(uri) != nullptr ? g_uri_get_query(uri) : "";
        const std::string path = g_uri_get_path(uri);
        if (method != "CONNECT" && host == IN_APP_HOST) {
            // An in-app address that forwards, by HTTP redirect, to another.
            if (path == "/chain") {
                soup_server_message_set_redirect(message, 302, ("http://" + IN_APP_HOST + "/landed").c_str());
                return;
            }
            // An in-app address that forwards outside.
            if (path == "/out") {
                soup_server_message_set_redirect(message, 302, "http://example.org/x");
                return;
            }
            const std::string page = "<html><body>landed</body></html>";
            soup_server_message_set_status(message, 200, nullptr);
            soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, page.data(), page.size());
            return;
        }
        // An outside link shortener.
        if (method != "CONNECT" && host == SHORTENER_HOST) {
            soup_server_message_set_redirect(message, 302, "http://example.org/x");
            return;
        }
        if (method == "CONNECT" || !host.ends_with("." + std::string(services::SAFELINKS_HOST))) {
            soup_server_message_set_status(message, 502, nullptr);
            return;
        }
        proxy->safelinks_queries.push_back(query);
        if (query.starts_with("redirect-secure")) {
            soup_server_message_set_redirect(message, 302, "https://example.org/clean");
            return;
        }
        if (query.starts_with("redirect")) {
            soup_server_message_set_redirect(message, 302, "http://example.org/clean");
            return;
        }
        const std::string page =
            "<html><body>checking<script>setTimeout(function () { location.href = "
            "'http://example.org/forwarded'; }, 100);</script></body></html>";
        soup_server_message_set_status(message, 200, nullptr);
        soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, page.data(), page.size());
    }

    window_shell::gtk::GObjectPtr<SoupServer> server_;
    int port_ = 0;
};

class SafeLinksGui : public WindowsGui {
protected:
    void SetUp() override {
        network_proxy_ = proxy_.address();
        WindowsGui::SetUp();
    }
    // The close of the popup as the user's close writes it.
    void expect_closed_like_the_user_closes_it(const std::string& label) {
        ASSERT_TRUE(run_until([&] { return logged("popup resync: " + label + " gone; opener=main live children=0"); }));
        EXPECT_FALSE(shell().window_exists(label));
        const auto lines = log();
        const auto first = std::find(lines.begin(), lines.end(), "child window close requested: " + label);
        ASSERT_NE(first, lines.end());
        EXPECT_EQ(std::vector<std::string>(first, lines.end()),
                  (std::vector<std::string>{"child window close requested: " + label,
                                            "popup cleanup queued: " + label + " (opener=main, live children=0)",
                                            "child window destroyed: " + label,
                                            "popup resync: " + label + " gone; opener=main live children=0"}));
    }

    SafeLinksProxy proxy_;
};

TEST_F(SafeLinksGui, a_link_the_service_forwards_by_http_redirect_goes_to_the_browser_and_leaves_no_window) {
    const std::string link = "http://nam12." + std::string(services::SAFELINKS_HOST) +
                             "/?redirect&url=http%3A%2F%2Fexample.org%2Fclean";
    ASSERT_EQ(value("main", "window.open('" + link + "'); return true"), "true");
    ASSERT_TRUE(run_until([&] { return logged("popup registered: popup-1 opener=main live children=1"); }));
    ASSERT_TRUE(run_until([&] { return !opened().empty(); }));
    EXPECT_EQ(opened(), std::vector<std::string>{"http://example.org/clean"});
    EXPECT_EQ(proxy_.safelinks_queries, std::vector<std::string>{"redirect&url=http%3A%2F%2Fexample.org%2Fclean"});
    expect_closed_like_the_user_closes_it("popup-1");
}

// The load of the page a popup was built for is its opener's doing, even
// when the user's click in the opener asked for it.
TEST_F(SafeLinksGui, a_popup_the_users_link_opens_straight_to_a_redirect_outside_still_leaves_no_window) {
    struct Row {
        std::string link;
        std::string browser_gets;
    };
    const std::vector<Row> rows = {
        {"http://nam12." + std::string(services::SAFELINKS_HOST) + "/?redirect&url=http%3A%2F%2Fexample.org%2Fclean",
         "http://example.org/clean"},
        {"http://" + SafeLinksProxy::IN_APP_HOST + "/out", "http://example.org/x"},
    };
    GtkWidget* view = GTK_WIDGET(webview_widget(shell(), "main"));
    gtk_window_present(GTK_WINDOW(window_widget(shell(), "main")));
    int number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.link);
        const std::string popup = "popup-" + std::to_string(++number);
        std::filesystem::remove(opened_file_);
        load_page("main",
                  "<html><body style='margin:0'><a href='" + row.link +
                      "' target=_blank style='display:block;width:300px;height:120px'>go</a></body></html>",
                  "https://teams.microsoft.com/");
        ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(view) && gtk_widget_get_allocated_height(view) > 120; }));
        ASSERT_EQ(value("main", "await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))); "
                                "return true"),
                  "true");
        EXPECT_EQ(window_shell::gtk::testing::press_at(view, 150, 60), view);
        ASSERT_TRUE(run_until([&] { return logged("popup registered: " + popup + " opener=main live children=1"); }));
        ASSERT_TRUE(run_until([&] { return !opened().empty(); }));
        expect_closed_like_the_user_closes_it(popup);
        EXPECT_EQ(opened(), std::vector<std::string>{row.browser_gets});
    }
}

TEST_F(SafeLinksGui, a_redirect_to_a_secure_outside_address_leaves_no_window_either) {
    // The outside host is unreachable here (the proxy refuses the tunnel),
    // so the engine's load fails before any response: the same rule holds.
    const std::string link = "http://nam12." + std::string(services::SAFELINKS_HOST) + "/?redirect-secure";
    ASSERT_EQ(value("main", "window.open('" + link + "'); return true"), "true");
    ASSERT_TRUE(run_until([&] { return !opened().empty(); }));
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.org/clean"});
    expect_closed_like_the_user_closes_it("popup-1");
}

TEST_F(SafeLinksGui, an_interstitial_that_forwards_by_script_is_still_dismissed) {
    const std::string link = "http://nam12." + std::string(services::SAFELINKS_HOST) +
                             "/?script&url=http%3A%2F%2Fexample.org%2Fforwarded";
    ASSERT_EQ(value("main", "window.open('" + link + "'); return true"), "true");
    ASSERT_TRUE(run_until([&] { return !opened().empty(); }));
    EXPECT_EQ(opened(), std::vector<std::string>{"http://example.org/forwarded"});
    expect_closed_like_the_user_closes_it("popup-1");
    // The page had loaded: the Safe Links dismissal closed it.
    EXPECT_TRUE(logged("safelinks dismiss: popup-1 -> close window"));
}

// What becomes of a page's window.open() calls, carried out by the real
// engine: which windows open, what the browser gets, and whether a popup
// stays.
struct PopupCase {
    std::string name{};
    // Run in the opener; the popup of the case is the first it opens.
    std::string opener_script{};
    // Run in the popup once it is there (empty: nothing).
    std::string popup_script{};
    std::vector<std::string> browser_gets{};
    bool popup_stays = false;
    // For a popup that stays: its address once settled (OPENER_ADDRESS: the
    // opener's, which a written document takes), and a check of its page
    // that answers true (empty: none).
    std::string popup_address{};
    std::string popup_check{};
    // The openers the case runs from (empty: all three): "main" on the
    // Teams page, "pane-slack" on a workspace page, which is the signed-in
    // Slack client, and "popup", a Teams popup on a Microsoft page.
    std::vector<std::string> openers{};
    // The user presses on the element of this id in the popup, after the
    // popup script.
    std::string user_clicks{};
    // The opener closes before the user's press.
    bool opener_closes = false;
};

const std::string OPENER_ADDRESS = "(the opener's)";

class PopupTableGui : public SafeLinksGui {
protected:
    // The Teams popup that opens popups in the cases from "popup", built
    // again when a case closed it.
    std::string popup_opener() {
        if (!popup_opener_.empty() && shell().window_exists(popup_opener_)) return popup_opener_;
        popup_opener_ = "popup-" + std::to_string(popup_registry(shell()).next_number.load());
        EXPECT_EQ(value("main", "window.open('" + OPENER_PAGE + "'); return true"), "true");
        EXPECT_TRUE(run_until([&] {
            return shell().webview_exists(popup_opener_) &&
                   shell().current_url(popup_opener_).value_or("") == OPENER_PAGE &&
                   !webkit_web_view_is_loading(webview_widget(shell(), popup_opener_));
        }));
        return popup_opener_;
    }

    void show_slack_pane() {
        if (shell().webview_exists("pane-slack")) return;
        show_view(shell(), "slack");
        settle("pane-slack");
        load_page("pane-slack", "<html><body><p>general</p></body></html>", WORKSPACE);
    }

    // The user presses on the element in the page of the window's web view,
    // through the display.
    void user_clicks(const std::string& label, const std::string& id) {
        GtkWidget* view = GTK_WIDGET(webview_widget(shell(), label));
        gtk_window_present(GTK_WINDOW(window_widget(shell(), label)));
        ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(view) && gtk_widget_get_allocated_width(view) > 1; }));
        const auto centre = nlohmann::json::parse(
            value(label, "const r = document.getElementById('" + id +
                             "').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]"));
        EXPECT_EQ(window_shell::gtk::testing::press_at(view, int(centre[0].get<double>()), int(centre[1].get<double>())), view);
    }

    bool logged_starting(const std::string& start) const {
        const auto lines = log();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); });
    }

    void run_case(const PopupCase& row, const std::string& opener_name) {
        if (opener_name == "pane-slack") show_slack_pane();
        const std::string opener = opener_name == "popup" ? popup_opener() : opener_name;
        // Each case starts with nothing opened but the opener.
        for (const auto& label : shell().webview_window_labels())
            if (label != "main" && label != opener) (void)shell().destroy_window(label);
        run_for(50ms);
        std::filesystem::remove(opened_file_);
        const std::string opener_address = shell().current_url(opener).value_or("");
        const std::string popup = std::string(opener == "pane-slack" ? "slack-popup-" : "popup-") +
                                  std::to_string(popup_registry(shell()).next_number.load());
        ASSERT_EQ(value(opener, row.opener_script), "true");
        ASSERT_TRUE(run_until([&] { return logged_starting("popup registered: " + popup + " opener=" + opener); }));
        if (!row.popup_script.empty() || !row.user_clicks.empty()) {
            ASSERT_TRUE(run_until([&] { return !webkit_web_view_is_loading(webview_widget(shell(), popup)); }));
        }
        if (!row.popup_script.empty()) {
            ASSERT_EQ(value(popup, row.popup_script), "true");
        }
        if (row.opener_closes) {
            ASSERT_TRUE(shell().request_close_window(opener).ok());
            ASSERT_TRUE(run_until([&] { return !shell().window_exists(opener); }));
        }
        if (!row.user_clicks.empty()) user_clicks(popup, row.user_clicks);
        const std::string expected_address = row.popup_address == OPENER_ADDRESS ? opener_address : row.popup_address;
        if (row.browser_gets.empty()) {
            ASSERT_TRUE(run_until([&] {
                return shell().webview_exists(popup) && shell().current_url(popup).value_or("") == expected_address &&
                       !webkit_web_view_is_loading(webview_widget(shell(), popup));
            })) << shell().current_url(popup).value_or("(gone)");
        } else {
            ASSERT_TRUE(run_until([&] { return opened().size() >= row.browser_gets.size(); }));
        }
        run_for(300ms);
        EXPECT_EQ(opened(), row.browser_gets);
        EXPECT_EQ(shell().window_exists(popup), row.popup_stays);
        if (row.popup_stays) {
            EXPECT_EQ(shell().current_url(popup).value_or(""), expected_address);
            if (!row.popup_check.empty()) {
                EXPECT_EQ(value(popup, row.popup_check), "true");
            }
        } else {
            EXPECT_TRUE(logged_starting("popup resync: " + popup + " gone; opener=" + opener + " "));
            EXPECT_TRUE(logged("child window close requested: " + popup));
        }
    }

    static inline const std::string WORKSPACE = "https://app.slack.com/client/T01ABCDEF/C02GHIJKL";
    static inline const std::string OPENER_PAGE = "http://" + SafeLinksProxy::IN_APP_HOST + "/opener";
    std::string popup_opener_;
};

TEST_F(PopupTableGui, popup_cases_follow_the_table) {
    const std::string safelinks_redirect = "http://nam12." + std::string(services::SAFELINKS_HOST) +
                                           "/?redirect&url=http%3A%2F%2Fexample.org%2Fclean";
    const std::string outside = "http://example.org/x";
    const std::string in_app = "http://" + SafeLinksProxy::IN_APP_HOST;
    // A link the user can hit: a large block at the top of the page.
    const auto link_to = [](const std::string& address) {
        return "<a id=x href=\"" + address + "\" style=\"display:block;height:80px\">x</a>";
    };
    // The opener writes a link to an address into the window it opened,
    // asked for with the address given.
    const auto written = [&](const std::string& asked, const std::string& address) {
        return "const w = window.open(" + asked + "); w.document.write('" + link_to(address) +
               "'); w.document.close(); return true";
    };
    // The opener builds the link in the window through the DOM, without
    // writing.
    const auto built_to = [&](const std::string& asked, const std::string& address) {
        return "const w = window.open(" + asked + "); w.document.body.innerHTML = '" + link_to(address) +
               "'; return true";
    };
    const auto built = [&](const std::string& asked) { return built_to(asked, outside); };
    const std::string shortener = "http://" + SafeLinksProxy::SHORTENER_HOST + "/abc";
    // The opener writes a placeholder into the window, then sends it on.
    const auto loading_then = [&](const std::string& send_on) {
        return "const w = window.open(); w.document.write('Loading...'); " + send_on + "; return true";
    };
    const std::string has_link = "return document.getElementById('x') !== null";
    const std::string no_opener_pattern =
        "const w = window.open(); w.opener = null; w.location = '" + outside + "'; return true";
    const std::vector<std::string> teams_openers = {"main", "popup"};
    const std::vector<PopupCase> cases = {
        {"window.open() gives a blank window", "return window.open() !== null", "", {}, true, "about:blank"},
        {"window.open('') gives a blank window", "return window.open('') !== null", "", {}, true, "about:blank"},
        {"the no-opener pattern ends in the browser with no window left", no_opener_pattern, "", {outside}, false},
        // Written or built by its opener, it holds no page of its own; the
        // user's own click on an outside link in it leaves it open.
        {"a popup written by its opener after open('about:blank') survives the user's click on an outside link",
         written("'about:blank'", outside), "", {outside}, true, OPENER_ADDRESS, has_link, {}, "x"},
        {"a popup written by its opener after open() survives the user's click on an outside link",
         written("", outside), "", {outside}, true, OPENER_ADDRESS, has_link, {}, "x"},
        {"a popup built through the DOM after open() survives the user's click on an outside link", built(""), "",
         {outside}, true, "about:blank", has_link, {}, "x"},
        {"a popup built through the DOM after open('about:blank') survives the user's click on an outside link",
         built("'about:blank'"), "", {outside}, true, "about:blank", has_link, {}, "x"},
        {"a popup written by its opener survives the user's click once its opener has closed",
         written("", outside), "", {outside}, true, OPENER_ADDRESS, has_link, {"popup"}, "x", true},
        // A script, not the user, sends it on.
        {"a \"Loading...\" popup its opener sends outside goes to the browser and leaves no window",
         loading_then("w.location = '" + outside + "'"), "", {outside}, false},
        {"a \"Loading...\" popup its opener sends outside a second later goes to the browser and leaves no window",
         loading_then("setTimeout(() => { w.location = '" + outside + "'; }, 1000)"), "", {outside}, false},
        {"a written popup whose own script clicks its outside link goes to the browser and leaves no window",
         written("", outside), "setTimeout(() => document.getElementById('x').click(), 1500); return true",
         {outside}, false},
        {"a blank popup from open('about:blank') sent outside goes to the browser and leaves no window",
         "const w = window.open('about:blank'); w.location = '" + outside + "'; return true", "", {outside}, false},
        {"a blank popup from open() sent outside goes to the browser and leaves no window",
         "const w = window.open(); w.location = '" + outside + "'; return true", "", {outside}, false},
        {"a blank popup sent outside after a moment goes to the browser and leaves no window",
         "const w = window.open(); setTimeout(() => { w.location = '" + outside + "'; }, 200); return true", "",
         {outside}, false},
        {"a named window sent outside by a second open() goes to the browser and leaves no window",
         "window.open('about:blank', 'tavlin-named'); window.open('" + outside + "', 'tavlin-named'); return true",
         "", {outside}, false},
        {"a blank popup sent to a Microsoft page shows it",
         "const w = window.open('about:blank'); w.location = '" + in_app + "/landed'; return true", "", {}, true,
         in_app + "/landed", "", teams_openers},
        // A redirect keeps the kind of the navigation it redirects: after
        // the user's click, the window keeps what it shows.
        {"a written popup whose in-app link the user clicks and the server sends outside survives",
         written("", in_app + "/out"), "", {outside}, true, OPENER_ADDRESS, has_link, {}, "x"},
        {"a DOM-built popup whose in-app link the user clicks and the server sends outside survives",
         built_to("", in_app + "/out"), "", {outside}, true, "about:blank", has_link, {}, "x"},
        {"a written popup whose Safe Links link the user clicks survives the redirect outside",
         written("", safelinks_redirect), "", {"http://example.org/clean"}, true, OPENER_ADDRESS, has_link, {}, "x"},
        {"a DOM-built popup whose Safe Links link the user clicks survives the redirect outside",
         built_to("", safelinks_redirect), "", {"http://example.org/clean"}, true, "about:blank", has_link, {}, "x"},
        {"a written popup whose shortened outside link the user clicks survives",
         written("", shortener), "", {outside}, true, OPENER_ADDRESS, has_link, {}, "x"},
        {"a DOM-built popup whose shortened outside link the user clicks survives",
         built_to("", shortener), "", {outside}, true, "about:blank", has_link, {}, "x"},
        {"a Safe Links redirect goes to the browser and leaves no window",
         "window.open('" + safelinks_redirect + "'); return true", "", {"http://example.org/clean"}, false, "", "",
         teams_openers},
        {"an in-app redirect chain stays in its popup", "window.open('" + in_app + "/chain'); return true", "", {},
         true, in_app + "/landed", "", teams_openers},
    };
    for (const PopupCase& row : cases) {
        for (const std::string opener : {"main", "pane-slack", "popup"}) {
            if (!row.openers.empty() && std::find(row.openers.begin(), row.openers.end(), opener) == row.openers.end())
                continue;
            SCOPED_TRACE(row.name + ", from " + opener);
            run_case(row, opener);
        }
    }
}

// A blank Slack popup keeps counting as signed in as its opener did when it
// was built: once the opener is gone, the outside site a timer of its own
// sends it to still goes to the browser.
TEST_F(PopupTableGui, a_blank_slack_popup_whose_signed_in_opener_closed_sends_outside_sites_to_the_browser) {
    handle_menu(shell(), {"slack-full-window"});
    settle("slack-full");
    load_page("slack-full", "<html><body><p>general</p></body></html>", WORKSPACE);
    const std::string popup = "slack-popup-" + std::to_string(popup_registry(shell()).next_number.load());
    // The popup's own timer waits for its opener to go.
    ASSERT_EQ(value("slack-full",
                    "const w = window.open(); w.eval(\"const t = setInterval(function () { if (!window.opener || "
                    "window.opener.closed) { clearInterval(t); location = 'http://example.org/x'; } }, 50);\"); "
                    "return true"),
              "true");
    ASSERT_TRUE(run_until([&] { return shell().window_exists(popup); }));
    ASSERT_TRUE(shell().request_close_window("slack-full").ok());
    ASSERT_TRUE(run_until([&] { return !opened().empty(); }));
    run_for(300ms);
    EXPECT_EQ(opened(), std::vector<std::string>{"http://example.org/x"});
    EXPECT_FALSE(shell().window_exists(popup));
    EXPECT_TRUE(logged("child nav denied: " + popup + " host=example.org"));
}

// The sign-in and export pattern: the user's click in the opener opens an
// empty named window and sends a form, or the user's link or form, into
// it. Refused, it goes to the browser and no empty window is left.
TEST_F(PopupTableGui, an_empty_named_window_the_user_sends_outside_goes_to_the_browser_and_leaves_no_window) {
    struct Row {
        std::string name;
        // The element the user presses in the opener's page.
        std::string body;
        // Run in the opener first (empty: nothing): opens the named window.
        std::string opens;
        std::string browser_gets;
    };
    const std::string outside = "http://example.org/x";
    const auto target = [](const std::string& inner) {
        return "<div style='position:fixed;left:0;top:0;width:300px;height:120px'>" + inner + "</div>";
    };
    const auto sign_in_button = [&](const std::string& method) {
        return target("<form id=f method=" + method + " action='" + outside +
                      "' target=pw><input name=q value=1></form><button id=go style='width:300px;height:120px' "
                      "onclick=\"window.open('', 'pw'); document.getElementById('f').submit()\">go</button>");
    };
    const std::vector<Row> rows = {
        {"the user's click opens the window and submits a GET form into it", sign_in_button("get"), "",
         outside + "?q=1"},
        {"the user's click opens the window and submits a POST form into it", sign_in_button("post"), "", outside},
        {"the user's link into an empty named window",
         target("<a href='" + outside + "' target=nm style='display:block;width:300px;height:120px'>go</a>"),
         "window.open('', 'nm')", outside},
        {"the user's form into an empty named window",
         target("<form action='" + outside + "' target=nm><input type=submit style='width:300px;height:120px'>"
                "</form>"),
         "window.open('', 'nm')", outside + "?"},
    };
    for (const std::string opener : {"main", "pane-slack"}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name + ", from " + opener);
            if (opener == "pane-slack") show_slack_pane();
            for (const auto& label : shell().webview_window_labels())
                if (label != "main") (void)shell().destroy_window(label);
            run_for(50ms);
            std::filesystem::remove(opened_file_);
            const std::string popup = std::string(opener == "pane-slack" ? "slack-popup-" : "popup-") +
                                      std::to_string(popup_registry(shell()).next_number.load());
            load_page(opener, "<html><body style='margin:0'>" + row.body + "</body></html>",
                      opener == "main" ? "https://teams.microsoft.com/" : WORKSPACE);
            if (!row.opens.empty()) {
                ASSERT_EQ(value(opener, row.opens + "; return true"), "true");
                ASSERT_TRUE(run_until([&] { return shell().window_exists(popup); }));
                ASSERT_TRUE(run_until([&] { return !webkit_web_view_is_loading(webview_widget(shell(), popup)); }));
            }
            GtkWidget* view = GTK_WIDGET(webview_widget(shell(), opener));
            gtk_window_present(GTK_WINDOW(window_widget(shell(), "main")));
            ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(view) && gtk_widget_get_allocated_height(view) > 120; }));
            ASSERT_EQ(value(opener, "await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))); "
                                    "return true"),
                      "true");
            EXPECT_EQ(window_shell::gtk::testing::press_at(view, 150, 60), view);
            ASSERT_TRUE(run_until([&] { return !opened().empty(); }));
            ASSERT_TRUE(run_until([&] { return !shell().window_exists(popup); }));
            run_for(300ms);
            EXPECT_EQ(opened(), std::vector<std::string>{row.browser_gets});
            EXPECT_EQ(shell().webview_labels().size(), opener == "main" ? 1u : 2u);
        }
    }
}

// A new full Slack window under the label of a blank popup's closed opener
// is not its opener: the outside site the popup is sent to still goes to
// the browser, though the new window is not signed in yet.
TEST_F(PopupTableGui, a_blank_slack_popup_reads_no_new_window_under_its_closed_openers_label) {
    handle_menu(shell(), {"slack-full-window"});
    settle("slack-full");
    load_page("slack-full", "<html><body><p>general</p></body></html>", WORKSPACE);
    const std::string popup = "slack-popup-" + std::to_string(popup_registry(shell()).next_number.load());
    ASSERT_EQ(value("slack-full", "window.open(); return true"), "true");
    ASSERT_TRUE(run_until([&] { return shell().window_exists(popup); }));
    ASSERT_TRUE(shell().request_close_window("slack-full").ok());
    ASSERT_TRUE(run_until([&] { return !shell().window_exists("slack-full"); }));
    handle_menu(shell(), {"slack-full-window"});
    settle("slack-full");
    ASSERT_TRUE(shell().webview_exists("slack-full"));
    ASSERT_EQ(value(popup, "location = 'http://example.org/x'; return true"), "true");
    ASSERT_TRUE(run_until([&] { return !opened().empty(); }));
    run_for(300ms);
    EXPECT_EQ(opened(), std::vector<std::string>{"http://example.org/x"});
    EXPECT_FALSE(shell().window_exists(popup));
}

// As at start-up: the application's menu bar lies in every window, above
// the page.
class WindowSizesGui : public WindowsGui {
protected:
    void before_main_window() override {
        auto bar = build_menu(shell());
        ASSERT_TRUE(bar.ok());
        ASSERT_TRUE(shell().install_menu_bar(bar.value()).ok());
    }

    static int menu_bar_height(GtkWidget* window) {
        GtkWidget* bar = window_shell::gtk::testing::menu_bar_of(window);
        return bar != nullptr ? gtk_widget_get_allocated_height(bar) : 0;
    }
};

TEST_F(WindowSizesGui, each_page_gets_the_inner_size_it_was_promised_below_the_menu_bar) {
    struct Row {
        std::string label;
        std::string opened_by;  // a menu id, or a script run in "main"
        int width;
        int height;
    };
    const std::string sign_in = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize";
    const std::vector<Row> rows = {
        {"main", "", 1280, 800},
        {"copilot", "copilot-in-tavlin", 1100, 800},
        {"slack-full", "slack-full-window", 1240, 860},
        {"popup-1", "window.open('" + sign_in + "')", 520, 680},
        {"popup-2", "window.open('" + sign_in + "', 'sized', 'width=600,height=400')", 600, 400},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        if (row.opened_by.starts_with("window.open"))
            ASSERT_EQ(value("main", row.opened_by + "; return true"), "true");
        else if (!row.opened_by.empty())
            handle_menu(shell(), {row.opened_by});
        ASSERT_TRUE(run_until([&] { return shell().window_is_visible(row.label).value_or(false); }));
        GtkWidget* window = window_widget(shell(), row.label);
        GtkWidget* view = GTK_WIDGET(webview_widget(shell(), row.label));
        const double scale = shell().scale_factor(row.label).value();
        const window_shell::PhysicalSize promised{unsigned(row.width * scale), unsigned(row.height * scale)};
        EXPECT_TRUE(run_until([&] {
            const auto size = shell().inner_size(row.label).value();
            return size.width == promised.width && size.height == promised.height;
        })) << shell().inner_size(row.label).value().width << "x" << shell().inner_size(row.label).value().height;
        EXPECT_EQ(gtk_widget_get_allocated_width(view), row.width);
        EXPECT_EQ(gtk_widget_get_allocated_height(view), row.height);
        // The menu bar is there, above the page.
        EXPECT_GT(menu_bar_height(window), 0);
    }

    // The main window cannot be made smaller than its page's minimum size.
    gtk_window_resize(GTK_WINDOW(window_widget(shell(), "main")), 300, 200);
    const double scale = shell().scale_factor("main").value();
    EXPECT_TRUE(run_until([&] {
        const auto size = shell().inner_size("main").value();
        return size.width == unsigned(800 * scale) && size.height == unsigned(600 * scale);
    })) << shell().inner_size("main").value().width << "x" << shell().inner_size("main").value().height;
}

// Popups asked for by links, forms and scripts in the Teams page: the user
// presses each target through the display.
TEST_F(WindowSizesGui, a_popup_a_link_or_form_opens_gets_520_x_680_and_a_page_gets_the_size_it_asks_for) {
    const std::string sign_in = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize";
    struct Row {
        std::string name;
        // An element with the id "go" the user presses, or, with press
        // false, a script run in the page on its own.
        std::string body;
        bool press;
        int width;
        int height;
    };
    const auto target = [](const std::string& inner) {
        return "<div style='position:fixed;left:0;top:0;width:300px;height:120px'>" + inner + "</div>";
    };
    const auto link = [&](const std::string& attributes) {
        return target("<a id=go href='" + sign_in + "' " + attributes +
                      " style='display:block;width:300px;height:120px'>go</a>");
    };
    const auto opens = [&](const std::string& features) {
        return "<script>setTimeout(() => window.open('" + sign_in + "', '', " + features + "), 100);</script>";
    };
    const std::vector<Row> rows = {
        {"a link with target=_blank", link("target=_blank"), true, 520, 680},
        {"a link with target=_blank and rel=noopener", link("target=_blank rel=noopener"), true, 520, 680},
        {"a link with a named target", link("target=signin"), true, 520, 680},
        {"a form with target=_blank",
         target("<form action='" + sign_in + "' target=_blank><input id=go type=submit "
                "style='width:300px;height:120px'></form>"),
         true, 520, 680},
        {"the page's script clicks a link with target=_blank",
         link("target=_blank") + "<script>setTimeout(() => document.getElementById('go').click(), 100);</script>",
         false, 520, 680},
        {"a script asks for its opener's own size", opens("'width=' + innerWidth + ',height=' + innerHeight"), false,
         1280, 800},
        {"a script asks for exactly 520 x 680", opens("'width=520,height=680'"), false, 520, 680},
    };
    GtkWidget* main_view = GTK_WIDGET(webview_widget(shell(), "main"));
    gtk_window_present(GTK_WINDOW(window_widget(shell(), "main")));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string label = testing::open_popup(shell(), [&] {
            load_page("main", "<html><body style='margin:0'>" + row.body + "</body></html>",
                      "https://teams.microsoft.com/");
            if (!row.press) return;
            ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(main_view) && gtk_widget_get_allocated_height(main_view) > 120; }));
            ASSERT_EQ(value("main", "await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))); "
                                    "return true"),
                      "true");
            EXPECT_EQ(window_shell::gtk::testing::press_at(main_view, 150, 60), main_view);
        });
        ASSERT_FALSE(label.empty());
        const double scale = shell().scale_factor(label).value();
        EXPECT_TRUE(run_until([&] {
            const auto size = shell().inner_size(label).value();
            return size.width == unsigned(row.width * scale) && size.height == unsigned(row.height * scale);
        })) << shell().inner_size(label).value().width << "x" << shell().inner_size(label).value().height;
        ASSERT_TRUE(shell().destroy_window(label).ok());
    }
}

// A page asking for more than the screen holds gets a window that fits the
// monitor's work area, title bar and menu bar included.
TEST_F(WindowSizesGui, a_popup_asking_for_more_than_the_screen_fits_the_work_area) {
    const std::string sign_in = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize";
    const std::string label =
        testing::open_popup(shell(), "main", "window.open('" + sign_in + "', '', 'width=5000,height=5000')");
    ASSERT_FALSE(label.empty());
    GtkWidget* window = window_widget(shell(), label);
    GtkWidget* view = GTK_WIDGET(webview_widget(shell(), label));
    GdkRectangle area{};
    gdk_monitor_get_workarea(
        gdk_display_get_monitor_at_window(gtk_widget_get_display(window), gtk_widget_get_window(window)), &area);
    // The page takes what the screen leaves it.
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_allocated_height(view) > 680; }));
    run_for(300ms);
    const int title_bar = gtk_widget_get_allocated_height(gtk_window_get_titlebar(GTK_WINDOW(window)));
    EXPECT_GT(title_bar, 0);
    EXPECT_LE(gtk_widget_get_allocated_width(view), area.width);
    EXPECT_LE(title_bar + menu_bar_height(window) + gtk_widget_get_allocated_height(view), area.height);
    EXPECT_GT(gtk_widget_get_allocated_width(view), area.width / 2);
    EXPECT_GT(gtk_widget_get_allocated_height(view), area.height / 2);
}

// Wherever a page asks its popup to open, the whole window, title bar and
// menu bar in, opens in the work area: moved back by what runs past, never
// above or left of the area, and left where the page put it along a side
// where it fits.
TEST_F(WindowSizesGui, a_popup_opens_wholly_in_the_work_area_wherever_its_page_asks) {
    using window_shell::gtk::testing::describe;
    using window_shell::gtk::testing::lies_within;
    using window_shell::gtk::testing::whole_window;
    using window_shell::gtk::testing::work_area_of;
    const std::string sign_in = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize";
    const GdkRectangle area = work_area_of(window_widget(shell(), "main"));
    // Where one side of the window ends up: where the page asked, or
    // against the area's first or last edge.
    enum class Edge { AsAsked, First, Last };
    struct Row {
        std::string name;
        int left;
        int top;
        std::string size;  // more features, or none
        Edge x;
        Edge y;
        int width;
        int height;
    };
    const int right = area.x + area.width;
    const int bottom = area.y + area.height;
    const std::vector<Row> rows = {
        {"far past the bottom right", 5000, 5000, "", Edge::Last, Edge::Last, 520, 680},
        {"above and left of the screen", -300, -300, "", Edge::First, Edge::First, 520, 680},
        {"near the corner with a size", right - 200, bottom - 100, ",width=600,height=400", Edge::Last, Edge::Last,
         600, 400},
        {"across in the screen, down past it", area.x + 200, 5000, "", Edge::AsAsked, Edge::Last, 520, 680},
        {"down in the screen, left of it", -300, area.y + 50, ",width=400,height=200", Edge::First, Edge::AsAsked,
         400, 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string features =
            "left=" + std::to_string(row.left) + ",top=" + std::to_string(row.top) + row.size;
        const std::string label =
            testing::open_popup(shell(), "main", "window.open('" + sign_in + "', '', '" + features + "')");
        ASSERT_FALSE(label.empty());
        GtkWidget* window = window_widget(shell(), label);
        const double scale = shell().scale_factor(label).value();
        EXPECT_TRUE(run_until([&] {
            const auto size = shell().inner_size(label).value();
            return gtk_widget_get_mapped(window) && size.width == unsigned(row.width * scale) &&
                   size.height == unsigned(row.height * scale);
        })) << shell().inner_size(label).value().width << "x" << shell().inner_size(label).value().height;
        run_for(200ms);
        const GdkRectangle whole = whole_window(window);
        EXPECT_TRUE(lies_within(whole, area)) << describe(whole) << " in " << describe(area);
        EXPECT_GT(whole.height, row.height);  // the bars are counted in
        // A window left where its page put it is off by no more than its
        // own border around the page.
        const auto edge_holds = [](Edge edge, int at, int extent, int border, int asked, int first, int last) {
            switch (edge) {
                case Edge::AsAsked: return at <= asked && at >= asked - border;
                case Edge::First: return at == first;
                case Edge::Last: return at + extent == last;
            }
            return false;
        };
        EXPECT_TRUE(edge_holds(row.x, whole.x, whole.width, whole.width - row.width, row.left, area.x, right))
            << describe(whole);
        EXPECT_TRUE(edge_holds(row.y, whole.y, whole.height, whole.height - row.height, row.top, area.y, bottom))
            << describe(whole);
        ASSERT_TRUE(shell().destroy_window(label).ok());
    }
}

// A popup whose page asks to be narrower than the window's menu bar is
// placed by the window it gets, as wide as the bar: asked at the right
// edge, it ends there, wholly in the work area.
TEST_F(WindowSizesGui, a_popup_narrower_than_its_menu_bar_opens_wholly_in_the_work_area) {
    using window_shell::gtk::testing::describe;
    using window_shell::gtk::testing::lies_within;
    using window_shell::gtk::testing::whole_window;
    using window_shell::gtk::testing::work_area_of;
    const std::string sign_in = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize";
    const GdkRectangle area = work_area_of(window_widget(shell(), "main"));
    const int right = area.x + area.width;
    const int bottom = area.y + area.height;
    struct Row {
        std::string name;
        int left;
        int top;
        int width;
        int height;
    };
    const std::vector<Row> rows = {
        {"100 x 100 its own width from the right edge", right - 100, area.y + 200, 100, 100},
        {"300 x 200 at the bottom right corner", right, bottom, 300, 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string features = "left=" + std::to_string(row.left) + ",top=" + std::to_string(row.top) +
                                     ",width=" + std::to_string(row.width) + ",height=" + std::to_string(row.height);
        const std::string label =
            testing::open_popup(shell(), "main", "window.open('" + sign_in + "', '', '" + features + "')");
        ASSERT_FALSE(label.empty());
        GtkWidget* window = window_widget(shell(), label);
        GtkWidget* page = GTK_WIDGET(webview_widget(shell(), label));
        ASSERT_TRUE(run_until([&] {
            return gtk_widget_get_mapped(window) && gtk_widget_get_allocated_height(page) == row.height;
        }));
        run_for(200ms);
        ASSERT_GT(gtk_widget_get_allocated_width(page), row.width) << "the menu bar is no wider than the page";
        const GdkRectangle whole = whole_window(window);
        EXPECT_TRUE(lies_within(whole, area)) << describe(whole) << " in " << describe(area);
        EXPECT_EQ(whole.x + whole.width, right) << describe(whole);
        ASSERT_TRUE(shell().destroy_window(label).ok());
    }
}

// A side the page asks below 100 px is 100 px, the other side as asked. The
// menu bar above the page is wider than that: the page is never narrower
// than the bar.
TEST_F(WindowSizesGui, a_side_a_page_asks_below_100_px_is_100_px) {
    const std::string sign_in = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize";
    struct Row {
        std::string features;
        int width;
        int height;
    };
    const std::vector<Row> rows = {
        {"width=10,height=10", 100, 100},
        {"width=1,height=1", 100, 100},
        {"width,height", 100, 100},
        {"width=600,height=99", 600, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.features);
        const std::string label =
            testing::open_popup(shell(), "main", "window.open('" + sign_in + "', '', '" + row.features + "')");
        ASSERT_FALSE(label.empty());
        const double scale = shell().scale_factor(label).value();
        GtkWidget* bar = window_shell::gtk::testing::menu_bar_of(window_widget(shell(), label));
        ASSERT_NE(bar, nullptr);
        int bar_width = 0;
        gtk_widget_get_preferred_width(bar, &bar_width, nullptr);
        const int width = std::max(row.width, bar_width);
        EXPECT_TRUE(run_until([&] {
            const auto size = shell().inner_size(label).value();
            return size.width == unsigned(width * scale) && size.height == unsigned(row.height * scale);
        })) << shell().inner_size(label).value().width << "x" << shell().inner_size(label).value().height;
        ASSERT_TRUE(shell().destroy_window(label).ok());
    }
}

// A page that notes, as it loads, which of its stored data it still finds.
const std::string STORED_DATA_PAGE =
    "<html><body><script>window.seenAtLoad = document.cookie + '|' + localStorage.getItem('k');</script></body>"
    "</html>";

// A web view whose page comes from a local server, so that a reload fetches
// it again, holds a cookie and a local-storage entry in the shared store.
class ResetCacheGui : public WindowsGui {
protected:
    void SetUp() override {
        WindowsGui::SetUp();
        server_.page("/stored", STORED_DATA_PAGE);
        build("popup-7");
        connection_ = SignalConnection(webview_widget(shell(), "popup-7"), "load-changed", G_CALLBACK(on_load), &loads_);
        ASSERT_TRUE(shell().navigate("popup-7", server_.url("/stored")).ok());
        ASSERT_TRUE(run_until([&] { return loads_ == 1; }));
        ASSERT_EQ(value("popup-7", "return window.seenAtLoad"), "\"|null\"");
        ASSERT_EQ(value("popup-7",
                        "document.cookie = 'tavlin=1; path=/; max-age=3600'; localStorage.setItem('k', 'v'); "
                        "return document.cookie"),
                  "\"tavlin=1\"");
        loads_ = 0;
    }

    static void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        if (event == WEBKIT_LOAD_FINISHED) ++*static_cast<int*>(data);
    }

    void answer(gint response) {
        ASSERT_TRUE(run_until([&] { return message_dialog_widget(shell()) != nullptr; }));
        gtk_dialog_response(GTK_DIALOG(message_dialog_widget(shell())), response);
    }

    window_shell::gtk::testing::LocalServer server_;
    int loads_ = 0;
    SignalConnection connection_;
};

TEST_F(ResetCacheGui, cancel_keeps_the_cookie_and_the_local_storage) {
    confirmed_reset_cache(shell(), "popup-7");
    answer(GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(run_until([&] { return logged("reset-cache: cancelled at confirmation"); }));
    run_for(300ms);
    EXPECT_EQ(loads_, 0);

    ASSERT_TRUE(shell().reload("popup-7").ok());
    ASSERT_TRUE(run_until([&] { return loads_ == 1; }));
    EXPECT_EQ(value("popup-7", "return window.seenAtLoad"), "\"tavlin=1|v\"");
}

TEST_F(ResetCacheGui, ok_clears_the_store_and_the_page_reloads_after_the_clearing) {
    confirmed_reset_cache(shell(), "popup-7");
    answer(GTK_RESPONSE_OK);
    ASSERT_TRUE(run_until([&] { return loads_ == 1; }));
    EXPECT_TRUE(logged("reset-cache: CONFIRMED — clearing all browsing data"));
    // Had the page reloaded before the data was gone, it would have seen it.
    EXPECT_EQ(value("popup-7", "return window.seenAtLoad"), "\"|null\"");
    EXPECT_EQ(value("popup-7", "return document.cookie"), "\"\"");
    EXPECT_EQ(value("popup-7", "return localStorage.getItem('k')"), "null");
}

TEST_F(ResetCacheGui, ok_after_the_web_view_went_still_clears_the_shared_store) {
    build("popup-8");
    confirmed_reset_cache(shell(), "popup-8");
    ASSERT_TRUE(shell().destroy_window("popup-8").ok());
    answer(GTK_RESPONSE_OK);
    ASSERT_TRUE(run_until([&] { return logged("reset-cache: CONFIRMED — clearing all browsing data"); }));
    run_for(500ms);
    EXPECT_EQ(loads_, 0);

    ASSERT_TRUE(shell().reload("popup-7").ok());
    ASSERT_TRUE(run_until([&] { return loads_ == 1; }));
    EXPECT_EQ(value("popup-7", "return window.seenAtLoad"), "\"|null\"");
}

}  // namespace
}  // namespace tavlin
