#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "window_shell/gtk/gobject_ptr.hpp"
#include "window_shell/gtk/notice_bar.hpp"
#include "window_shell/gtk/window_fit.hpp"
#include "window_shell/window_shell.hpp"

namespace tavlin::window_shell::gtk {

class MainThreadTasks;
class MenuBarActions;
class TrayIcon;
namespace testing {
struct GtkShellInternals;
}

// A message dialog waiting for its answer. Gone with its record, unanswered.
struct OpenDialog {
    OpenDialog() = default;
    OpenDialog(const OpenDialog&) = delete;
    OpenDialog& operator=(const OpenDialog&) = delete;
    ~OpenDialog() {
        response.disconnect();
        if (dialog) gtk_widget_destroy(dialog.get());
    }
    GObjectPtr<GtkWidget> dialog;
    DialogAnswerHandler on_answer;
    SignalConnection response;
};

// One window: a GtkApplicationWindow with a client-side header bar and an
// overlay that holds the window's own web view and any added web views.
struct WindowRecord {
    class GtkShell* shell = nullptr;
    std::string label;
    // Tells windows apart for good, unlike their records' addresses, which
    // are reused once a window is gone.
    std::uint64_t serial = 0;
    GObjectPtr<GtkWidget> window;
    GObjectPtr<GtkWidget> header_bar;
    GObjectPtr<GtkWidget> overlay;
    GObjectPtr<GtkCssProvider> title_bar_css;
    std::optional<Colour> title_bar_colour;
    Appearance appearance = Appearance::Light;
    WindowEventHandler handler;
    PhysicalSize last_size;
    std::optional<PhysicalPoint> last_position;
    int last_scale = 1;
    bool last_active = false;
    guint pending_focus = 0;
    // An added web view moved or was resized; the overlay lays its children
    // out again once the current allocation, if any, is through.
    guint pending_layout = 0;
    // A window built for a page's new-window request takes the page's
    // requested geometry once the engine has read it, or else the size it
    // was built with.
    bool wants_page_geometry = false;
    // Where the window of the web view that asked for this one lay when
    // it asked, for a window built for a page's request.
    std::optional<ScreenRect> opener_frame;
    LogicalSize promised_size;
    // The position and inner size the page asked for, a side it did not
    // ask for 0, once the engine has told them; and the turn of the main
    // loop in which the engine tells them, while it lasts.
    std::optional<GdkRectangle> page_request;
    guint pending_request_read = 0;
    // Reads the page's request for the window from the web view built for
    // it; called as the web view is handed to the engine.
    void read_page_request(WebKitWebView* view);
    // The notice bar and the notices standing in the window.
    std::unique_ptr<NoticeBar> notice_bar;
    // The label of the web view that last had the keyboard focus in this
    // window; the notice's buttons give the focus back to it.
    std::string focused_webview;
    std::vector<SignalConnection> connections;
};

// Where files dragged over a web view stand: GTK hands over the paths
// only on request, so the enter and drop events wait for them.
struct DragState {
    bool entered = false;
    // Moves are reported once the enter event with the paths has gone out.
    bool enter_reported = false;
    bool dropping = false;
    PhysicalPointF position;
    guint pending_leave = 0;
};

// One web view and the callbacks the application gave it.
struct WebViewRecord {
    class GtkShell* shell = nullptr;
    std::string label;
    // Tells web views apart for good, unlike their labels.
    std::uint64_t serial = 0;
    std::string window_label;
    GObjectPtr<WebKitWebView> view;
    GObjectPtr<WebKitUserContentManager> content;
    NavigationHandler on_navigation;
    NewWindowHandler on_new_window;
    TitleHandler on_title;
    AddressHandler on_address;
    FileDropHandler on_file_drop;
    FileDropHandling file_drop = FileDropHandling::Shell;
    bool page_may_close_window = true;
    // The address last reported to on_address, so that the engine's
    // notices of an address that did not change are not passed on.
    std::string reported_uri;
    // The main-frame address whose response the navigation callback has
    // decided, so a failed load is not decided twice.
    std::string decided_uri;
    // The navigations the engine asked about last, newest last, as
    // (address without its fragment, kind): the engine says who started a
    // navigation only when it asks about it, not which frame it targets,
    // and says which frame only at the response, by address.
    std::vector<std::pair<std::string, NavigationKind>> recent_actions;
    // The document shown: each committed main-frame load is the next one,
    // and so is the nothing left when the web process ends.
    std::uint64_t document = 1;
    // The document that went with the web process when it last ended; 0
    // for none.
    std::uint64_t process_ended_document = 0;
    // The address the web view was last asked to load (its first, the
    // request a popup was built for, or the one its latest load started
    // with): what a reload brings back when the web process ended before
    // any page was shown.
    std::string asked_uri;
    // The address of the page last really shown: a committed load that
    // is not the engine's error page, moved by the document itself.
    std::string shown_uri;
    // The main-frame address whose failed load the engine is to show its
    // error page for; and whether the latest load is that error page,
    // which is no page shown.
    std::string error_page_uri;
    bool loading_error_page = false;
    // The latest main-frame load failed and none started since.
    bool load_failed = false;
    // The web process ended and no load has started since: the page is
    // gone, and nothing may be sent to it. A message to a page with no
    // process has the engine start an empty one, which its reload then
    // leaves empty.
    bool process_ended = false;
    // The web process ended and no page has been shown since.
    bool page_gone = false;
    // The web view was told that its web process does not answer, and
    // neither that it answers again nor that it ended since.
    bool told_unresponsive = false;
    // A reload ended the web process that did not answer; the page is
    // loaded again once the engine tells of the end.
    bool reload_when_ended = false;
    // The serial number of the new-window request the web view was built
    // for and that the engine has not taken yet; 0 for none.
    std::uint64_t engine_request = 0;
    DragState drag;
    // Where an added web view lies in its window's content, in logical
    // pixels; the overlay allocates exactly this rectangle.
    LogicalPoint placed_position;
    LogicalSize placed_size;
    std::vector<SignalConnection> connections;
};

// The web view that asked for a new window, when the features come with
// such a request from this shell. Main thread.
WebKitWebView* requesting_webview(const WindowFeatures* features);

// The window shell on GTK 3 and WebKitGTK. Built on the main thread once the
// GtkApplication is registered; lives until the process ends (tests build
// one per case).
class GtkShell final : public WindowShell {
public:
    GtkShell(GtkApplication* application, ShellConfig config, AppHooks hooks);
    ~GtkShell() override;
    GtkShell(const GtkShell&) = delete;
    GtkShell& operator=(const GtkShell&) = delete;

    Status build_window(WindowSpec spec) override;
    Status add_child_webview(const std::string& window_label, WebViewSpec spec, LogicalPoint position,
                             LogicalSize size) override;
    Status set_window_event_handler(const std::string& label, WindowEventHandler handler) override;
    bool window_exists(const std::string& label) const override;
    std::vector<std::string> webview_window_labels() const override;

    Status show_window(const std::string& label) override;
    Status hide_window(const std::string& label) override;
    Status unminimize_window(const std::string& label) override;
    Status focus_window(const std::string& label) override;
    Status destroy_window(const std::string& label) override;
    Status request_close_window(const std::string& label) override;
    Status set_window_title(const std::string& label, const std::string& title) override;
    Result<bool> window_is_visible(const std::string& label) const override;
    Result<bool> window_is_focused(const std::string& label) const override;
    Result<double> scale_factor(const std::string& label) const override;
    Result<PhysicalSize> inner_size(const std::string& label) const override;
    Status set_title_bar_colour(const std::string& label, Colour colour) override;
    Status show_notice(const std::string& label, const std::string& text) override;
    Status show_webview_notice(const std::string& webview_label, const std::string& text) override;
    Status clear_webview_notice(const std::string& webview_label) override;
    Status set_appearance(const std::string& label, Appearance appearance) override;

    bool webview_exists(const std::string& label) const override;
    Result<std::uint64_t> document_serial(const std::string& label) const override;
    Result<std::uint64_t> webview_serial(const std::string& label) const override;
    Status document_is_empty(const std::string& label, std::function<void(bool empty)> done) override;
    std::vector<std::string> webview_labels() const override;
    std::optional<std::string> window_of_webview(const std::string& label) const override;
    Result<bool> webview_is_on_screen(const std::string& label) const override;
    Status evaluate_script(const std::string& label, const std::string& script) override;
    Status evaluate_script_then(const std::string& label, const std::string& script, EvaluationDone done) override;
    Status evaluate_script_in(const std::string& label, std::uint64_t document, const std::string& script,
                              DocumentEvaluationDone done) override;
    Status reload(const std::string& label) override;
    Status go_back(const std::string& label) override;
    Status go_forward(const std::string& label) override;
    Status navigate(const std::string& label, const std::string& url) override;
    Result<std::string> current_url(const std::string& label) const override;
    Result<PhysicalPoint> webview_position(const std::string& label) const override;
    Result<PhysicalSize> webview_size(const std::string& label) const override;
    Status set_webview_position(const std::string& label, LogicalPoint position) override;
    Status set_webview_size(const std::string& label, LogicalSize size) override;
    Status show_webview(const std::string& label) override;
    Status hide_webview(const std::string& label) override;
    Status focus_webview(const std::string& label) override;

    Status post(Task task) override;
    Status post_delayed(std::chrono::milliseconds delay, Task task) override;
    Status start_worker(Worker work) override;
    [[noreturn]] void exit(int status) override;
    std::optional<std::filesystem::path> data_dir() const override;
    std::optional<Icon> default_window_icon() const override;
    Status set_badge(const std::string& window_label, std::optional<std::int64_t> count) override;
    void open_external(const std::string& url) override;
    Status create_tray(TraySpec spec) override;
    Status set_menu_choice(const std::string& action, const std::string& target) override;
    Status choose_files(FileChooserSpec spec, FilesChosen chosen) override;
    Status show_message_dialog(MessageDialogSpec spec, DialogAnswerHandler on_answer) override;
    Status clear_website_data(Completion on_done) override;
    std::optional<std::string> page_calls_unavailable() const override;

    // Installs the menu bar the application built. Main thread.
    Status install_menu_bar(const MenuBar& bar);

private:
    // The test support library reaches the widgets behind the labels.
    friend struct testing::GtkShellInternals;
    friend struct WebViewSignals;
    friend struct WindowSignals;
    friend struct DialogSignals;

    WindowRecord* find_window(const std::string& label) const;
    WebViewRecord* find_webview(const std::string& label) const;
    // The web view in front in the window: the last shown of those added
    // to it, else the window's own. None when it holds none.
    const WebViewRecord* front_webview(const WindowRecord& window) const;
    bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }
    bool label_in_use(const std::string& label) const;
    static Error no_such(const char* what, const std::string& label);

    WebKitWebContext* web_context();
    // Looks for the web process extension that carries page calls.
    void find_page_transport();
    void load_page_transport(WebKitWebContext* context);
    // Points the store at ShellConfig::network_proxy, when one is named.
    void apply_network_proxy(WebKitWebsiteDataManager* manager);
    Result<WebViewRecord*> create_webview(WebViewSpec spec, const std::string& window_label,
                                          const WindowFeatures* features);
    void forget_webview(const std::string& label);
    void emit_window_event(const std::string& label, const WindowEvent& event);
    void apply_title_bar_style(WindowRecord& window);
    // Builds the window's notice bar, which asks the shell which web view
    // is in front and reloads a page from its button.
    void attach_notice_bar(WindowRecord& window);
    // The web view in front in the window may have changed: its notice
    // shows.
    void refresh_notice(const std::string& window_label);
    // The web view's page is back (a load committed a page): its notice
    // goes.
    void drop_webview_notice(const WebViewRecord& view);
    void queue_child_layout(const std::string& window_label);
    // Whether scripts can run in pages at all (the extension is there).
    // Any thread: set once at construction.
    Status can_run_scripts() const;
    // For a script handed over from another thread: the web view is live
    // and scripts can run. Any thread.
    Status can_post_script(const std::string& label) const;
    Status run_script(const std::string& label, const std::string& script);
    // done is told how the page ended the script: Ran, Threw, or Failed
    // (not run).
    Status run_script_then(const std::string& label, const std::string& script, DocumentEvaluationDone done);
    // Steps the web view of the label through one of the engine's own
    // operations (reload, back, forward). Main thread.
    Status step_webview(const std::string& label, void (*step)(WebViewRecord&));
    // Marks the web view's web process ended, or back with a load. Main
    // thread.
    void note_process_ended(WebViewRecord& view, bool ended);
    void run_standard_item(StandardItem item);
    WindowRecord* active_window() const;

    void on_desktop_theme_changed();
    static void on_theme_setting(GObject*, GParamSpec*, gpointer data);

    GObjectPtr<GtkApplication> application_;
    ShellConfig config_;
    AppHooks hooks_;
    std::thread::id main_thread_;
    std::optional<std::filesystem::path> data_dir_;
    // What post and post_delayed hand to the main loop; closed when the
    // shell goes, so no task runs against a shell that is gone.
    std::shared_ptr<MainThreadTasks> tasks_;
    GObjectPtr<WebKitWebContext> context_;
    // Where the page transport extension lies; none when it is missing,
    // and page_calls_unavailable_ says so.
    std::optional<std::filesystem::path> web_extensions_dir_;
    std::optional<std::string> page_calls_unavailable_;
    std::map<std::string, std::unique_ptr<WindowRecord>> windows_;
    std::map<std::string, std::unique_ptr<WebViewRecord>> webviews_;
    std::unique_ptr<MenuBarActions> menu_bar_;
    std::vector<std::unique_ptr<TrayIcon>> trays_;
    // Open message dialogs, oldest first.
    std::vector<std::unique_ptr<OpenDialog>> dialogs_;
    std::vector<SignalConnection> theme_connections_;
    // The badge the desktop was last told of; none before the first.
    std::optional<std::optional<std::int64_t>> badge_sent_;
    std::uint64_t next_window_serial_ = 1;
    std::uint64_t next_webview_serial_ = 1;
    // Held by answers the engine gives after the current event: gone, the
    // shell is gone and they are dropped.
    std::shared_ptr<bool> lifetime_ = std::make_shared<bool>(true);
    bool tearing_down_ = false;

    // Labels of live web views, and of those among them whose web process
    // ended, for the checks of any-thread operations.
    mutable std::mutex labels_mutex_;
    std::set<std::string> live_webviews_;
    std::set<std::string> processless_webviews_;

    // Stopped and joined first when the shell goes.
    WorkerGroup workers_;
};

}  // namespace tavlin::window_shell::gtk
