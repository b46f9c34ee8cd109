#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <ostream>
#include <string>
#include <vector>

#include "temporary_dir.hpp"
#include "window_shell/gtk/gobject_ptr.hpp"
#include "window_shell/gtk/gtk_shell.hpp"

namespace tavlin::window_shell::gtk {

// What a test reaches behind a GTK shell's labels; a null widget (or none)
// for a label the shell does not know. Main thread. Found by argument-
// dependent lookup, as load_html(shell(), ...), from any test's namespace.
// Loads a page's HTML into a web view as if it came from base_uri.
Status load_html(GtkShell& shell, const std::string& label, const std::string& html, const std::string& base_uri);
GtkWidget* window_widget(const GtkShell& shell, const std::string& label);
GtkWidget* title_bar_widget(const GtkShell& shell, const std::string& label);
WebKitWebView* webview_widget(const GtkShell& shell, const std::string& label);
GtkWidget* tray_menu_widget(const GtkShell& shell, const std::string& tray_id);
// The item of the tray's menu that a middle click on its icon chooses.
GtkWidget* tray_middle_click_item(const GtkShell& shell, const std::string& tray_id);
// The file the tray's indicator takes its image from, if any.
std::optional<std::filesystem::path> tray_icon_file(const GtkShell& shell, const std::string& tray_id);
// The message dialog shown last that is still open, or nullptr.
GtkWidget* message_dialog_widget(const GtkShell& shell);
// The notice bar along the top of the window's content, shown or not, or
// nullptr when none was ever shown; and the text it shows, none when it is
// not shown.
GtkWidget* notice_widget(const GtkShell& shell, const std::string& window_label);
std::optional<std::string> shown_notice(const GtkShell& shell, const std::string& window_label);

}  // namespace tavlin::window_shell::gtk

namespace tavlin::window_shell::gtk::testing {

// The page API global of every test shell; the application's own comes from
// its record.
inline constexpr std::string_view TEST_PAGE_API_GLOBAL = "__TAVLIN_SHELL__";
// The build's own directory of the web process extension that carries
// page calls.
inline constexpr std::string_view TEST_WEB_EXTENSIONS_DIR = TAVLIN_TEST_WEB_EXTENSIONS_DIR;
// Nothing listens on the discard port: every page a test shell opens that
// is not on this machine fails to load instead of reaching the network.
inline constexpr std::string_view TEST_NETWORK_PROXY = "http://127.0.0.1:9";

using tavlin::testing::TemporaryDataDir;

// A boolean setting of the desktop (GtkSettings, shared by the whole test
// process) changed for one scope: the value it had comes back however the
// scope ends, a failed assertion included.
class ScopedDesktopSetting {
public:
    ScopedDesktopSetting(const char* property, bool value);
    ~ScopedDesktopSetting();
    ScopedDesktopSetting(const ScopedDesktopSetting&) = delete;
    ScopedDesktopSetting& operator=(const ScopedDesktopSetting&) = delete;

private:
    GObjectPtr<GtkSettings> settings_;
    std::string property_;
    gboolean previous_ = FALSE;
};

// What one page-side evaluation gave: the value as JSON, or the error's text.
struct ScriptResult {
    bool ok = false;
    std::string json;   // when ok
    std::string error;  // when not
};

// The registered (non-unique) application that every shell of a test
// process is built on: GIO allows one application per process on the bus.
GtkApplication* shared_test_application();

// What the display does with a button press at a point given in a
// widget's coordinates: the pointer moves there, GDK finds the window under
// it (input shapes and stacking as the display keeps them), and the press
// and its release go to that window. The widget that owns the window.
GtkWidget* press_at(GtkWidget* widget, int x, int y);

// The whole of a mapped top-level window on the desktop as the display
// keeps it, title bar and any frame in, in logical pixels.
GdkRectangle whole_window(GtkWidget* window);
// The part of it that shows as the window: without the shadow GTK draws
// around it under a compositor, which it tells the desktop of in the
// window's _GTK_FRAME_EXTENTS. The whole window where it draws none.
GdkRectangle visible_window(GtkWidget* window);
// The work area of the monitor a mapped window is on, in logical pixels.
GdkRectangle work_area_of(GtkWidget* window);
// The smallest size a window manager may give a realized window, as it
// reads it in the window's size hints (WM_NORMAL_HINTS), across and down
// in logical pixels: the shadow GTK draws under a compositor in. None when
// the hints give no minimum.
std::optional<std::pair<int, int>> minimum_size_hint(GtkWidget* window);
// The application's menu bar that GTK put in the window above its content,
// while it shows; nullptr without one.
GtkWidget* menu_bar_of(GtkWidget* window);
// Whether the rectangle lies wholly in the area.
bool lies_within(const GdkRectangle& rect, const GdkRectangle& area);
// The rectangle as "(x,y wxh)", for a failure's message.
std::string describe(const GdkRectangle& rect);

// Runs the main loop until condition holds or the limit has passed; whether
// it held.
bool run_main_loop_until(const std::function<bool()>& condition, std::chrono::milliseconds limit);
void run_main_loop_for(std::chrono::milliseconds duration);

// A GTK shell for a measure: on the shared test application, its data in
// home, with the build's page transport and no hardware acceleration, and
// one window "main" that has loaded html as if it came from base_uri.
struct MeasurePage {
    std::unique_ptr<GtkShell> shell;
    WebKitWebView* view = nullptr;
};
// None, with the reason, without a display or a web view.
std::variant<MeasurePage, std::string> open_measure_page(const TemporaryDataDir& home, const std::string& html,
                                                         const std::string& base_uri, AdmissionCheck admits = {},
                                                         AppHooks hooks = {});
// The same on a configuration of the caller's (the application's own, say):
// what makes it a measure (its application, extension directory, proxy and
// acceleration) is set over it.
std::variant<MeasurePage, std::string> open_measure_page(const TemporaryDataDir& home, const std::string& html,
                                                         const std::string& base_uri, ShellConfig config,
                                                         AppHooks hooks);
// The same with init_script run at the start of the page's load, as the
// application runs its page scripts.
std::variant<MeasurePage, std::string> open_measure_page(const TemporaryDataDir& home, const std::string& html,
                                                         const std::string& base_uri, ShellConfig config,
                                                         AppHooks hooks, std::string init_script);

// Runs an async function body in a web view's main frame and waits for its
// promise.
ScriptResult call_in_page(WebKitWebView* view, const std::string& body, std::chrono::milliseconds limit);

// The label and detailed action of every item of a menu model, depth
// first: "app.back", or with its target "app.theme::fsu".
void collect_menu_items(GMenuModel* model, std::vector<std::pair<std::string, std::string>>& items);

// Activates an application action by its detailed name, as a desktop tool
// or a script would.
void activate_detailed_action(GtkApplication* application, const std::string& detailed);

// Whether the item of that detailed action shows a tick: a boolean state
// that is true, or a text state that equals the item's target.
bool detailed_action_ticked(GtkApplication* application, const std::string& detailed);

// The background colour a header bar is painted with.
GdkRGBA header_background(GtkWidget* header_bar);

// Watches the session bus for the launcher-entry badge signal of one
// application (test processes running side by side share the bus).
class BadgeWatcher {
public:
    explicit BadgeWatcher(std::string app_uri);
    ~BadgeWatcher();
    BadgeWatcher(const BadgeWatcher&) = delete;
    BadgeWatcher& operator=(const BadgeWatcher&) = delete;

    bool connected() const { return bool(bus_); }

    struct Update {
        std::string app_uri;
        std::int64_t count = 0;
        bool visible = false;
        bool operator==(const Update&) const = default;
    };
    // The signals for the application, in the order they came.
    std::vector<Update> updates;

private:
    static void on_signal(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                          gpointer data);

    std::string app_uri_;
    GObjectPtr<GDBusConnection> bus_;
    guint subscription_ = 0;
};

void PrintTo(const BadgeWatcher::Update& update, std::ostream* out);

// A GTK shell on a registered (non-unique) GtkApplication, with its data
// directory in a temporary folder. The command hook and the admission check
// are the fixture's members, so each case sets its own.
class GtkShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    GtkShell& shell() { return *shell_; }
    // Ends the shell and builds a new one on the same data directory, as a
    // restart of the application would.
    void restart_shell();

    // Runs the main loop until condition holds; false (and a test failure)
    // when it does not within the limit, which is generous: it only stops
    // a hung case.
    bool run_until(const std::function<bool()>& condition,
                   std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Runs the main loop for a while, for checks that something does NOT
    // happen.
    void run_for(std::chrono::milliseconds duration);

    // Keeps every event of the window labelled label in events_[label].
    void record_events(const std::string& label);
    // The events of one kind the window received, in order.
    template <class Event>
    std::vector<Event> events_of(const std::string& label) const {
        std::vector<Event> found;
        if (auto it = events_.find(label); it != events_.end())
            for (const auto& event : it->second)
                if (const auto* wanted = std::get_if<Event>(&event)) found.push_back(*wanted);
        return found;
    }

    WebViewSpec webview_spec(const std::string& label) const;
    WindowSpec window_spec(const std::string& label) const;
    // Builds a window labelled label with an empty page.
    void build(const std::string& label);
    void build(WindowSpec spec);
    // Shows html in the web view as if it came from base_uri, and waits
    // until the load has finished.
    void load_page(const std::string& label, const std::string& html, const std::string& base_uri);
    // Runs an async function body in the page's main frame and waits for
    // its promise.
    ScriptResult call(const std::string& label, const std::string& body);
    // The value of body's promise as JSON; fails the test on an error.
    std::string value(const std::string& label, const std::string& body);

    // The program open_external starts here appends its argument to a file;
    // the addresses handed to it so far.
    std::vector<std::string> opened() const;

    TemporaryDataDir data_home_;
    std::optional<TemporaryDataDir> scratch_;
    GObjectPtr<GtkApplication> application_;
    std::unique_ptr<GtkShell> shell_;
    AdmissionCheck admits_;
    CommandHook command_hook_;
    // Taken when the shell starts (restart_shell() after a change): the
    // web process gets the limits with its page transport.
    ArgumentLimits argument_limits_;
    std::vector<OversizedCall> oversized_calls_;
    // The web processes the shell told of ending, in order.
    std::vector<std::pair<std::string, WebProcessEnd>> process_ends_;
    // What else hears of each end, as the application does.
    std::function<void(WindowShell&, const std::string&, WebProcessEnd)> on_process_end_;
    // What the shell told of web processes that do not answer (false) and
    // answer again (true), in order, and what else hears of it.
    std::vector<std::pair<std::string, bool>> responsiveness_reports_;
    std::function<void(WindowShell&, const std::string&, bool)> on_responsiveness_;
    // Menu events, in the order the shell delivered them.
    std::vector<MenuEvent> menu_events_;
    // The same, each written as its action's detailed name is: "back",
    // "theme::fsu".
    std::vector<std::string> detailed_menu_events() const;
    std::map<std::string, std::vector<WindowEvent>> events_;
    std::filesystem::path opened_file_;
    // The proxy the shell's web views use for every non-local page; a
    // fixture may point it at a server of its own before SetUp.
    std::string network_proxy_{TEST_NETWORK_PROXY};

private:
    void start_shell();
    std::string bundle_identifier_;
    std::string opener_;
};

}  // namespace tavlin::window_shell::gtk::testing
