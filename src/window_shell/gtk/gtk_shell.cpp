/*
 * Implements the GTK shell's bookkeeping and desktop-facing services: windows and web views are
 * kept in label-keyed maps, and lookups, front-view choice and on-screen checks all read those
 * maps. The constructor records the main thread, builds the task queue, locates the page-call
 * extension and subscribes to the desktop's theme settings, whose changes fan out as ThemeChanged
 * events to every window. Badge counts go out as launcher-entry signals on the session bus, while
 * trays and the menu bar hand their events to the application's on_menu hook. The destructor
 * closes the task queue and joins workers before any window is destroyed.
 */
#include "window_shell/gtk/gtk_shell.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "window_shell/gtk/data_dir.hpp"
#include "window_shell/gtk/gtk_menu_bar.hpp"
#include "window_shell/gtk/gtk_tray.hpp"
#include "window_shell/gtk/launcher_entry.hpp"
#include "window_shell/gtk/main_thread_tasks.hpp"
#include "window_shell/gtk/title_bar_style.hpp"
#include "window_shell/gtk/web_extension_location.hpp"

namespace tavlin::window_shell::gtk {
namespace {

// The launcher-entry signal that docks read the unread count from.
constexpr const char* LAUNCHER_ENTRY_INTERFACE = "com.canonical.Unity.LauncherEntry";

}  // namespace

// Must run on the main thread: main_thread_ is taken from the constructing thread and
// on_main_thread compares against it. data_dir_ can read config_.bundle_identifier because config_
// is declared, and so initialised, before data_dir_.
GtkShell::GtkShell(GtkApplication* application, ShellConfig config, AppHooks hooks)
    : application_(GObjectPtr<GtkApplication>::retain(application)),
      config_(std::move(config)),
      hooks_(std::move(hooks)),
      main_thread_(std::this_thread::get_id()),
      data_dir_(data_dir_from_environment(config_.bundle_identifier)),
      tasks_(MainThreadTasks::create(g_main_context_default())) {
    // Sets exactly one of web_extensions_dir_ and page_calls_unavailable_, so
    // page_calls_unavailable() is settled before any web view exists.
    find_page_transport();
    // Without default settings no theme connection is made and windows never hear of desktop theme
    // changes; both properties route to the same handler.
    if (GtkSettings* settings = gtk_settings_get_default()) {
        for (const char* property : {"notify::gtk-theme-name", "notify::gtk-application-prefer-dark-theme"})
            theme_connections_.emplace_back(settings, property, G_CALLBACK(on_theme_setting), this);
    }
}

// A configured directory is the only candidate and is not checked against the running program;
// with neither it nor a known program, the candidate list is empty and find_web_extension reports
// what is missing.
void GtkShell::find_page_transport() {
    std::vector<std::filesystem::path> candidates;
    if (config_.web_extensions_dir) {
        candidates.push_back(*config_.web_extensions_dir);
    } else if (auto program = running_program()) {
        candidates = web_extension_candidates(*program);
    }
    auto found = find_web_extension(candidates);
    web_extensions_dir_ = std::move(found.directory);
    if (!web_extensions_dir_) page_calls_unavailable_ = std::move(found.missing);
}

std::optional<std::string> GtkShell::page_calls_unavailable() const { return page_calls_unavailable_; }

// data is the shell passed at connection time; theme_connections_ is cleared in the destructor, so
// the handler never sees a destroyed shell.
void GtkShell::on_theme_setting(GObject*, GParamSpec*, gpointer data) {
    static_cast<GtkShell*>(data)->on_desktop_theme_changed();
}

// Both settings are read in one call, and a missing theme name is treated as an empty string
// before desktop_appearance decides. Labels are copied first because event handlers may open or
// close windows, which would disturb iteration over windows_.
void GtkShell::on_desktop_theme_changed() {
    GtkSettings* settings = gtk_settings_get_default();
    g_autofree char* theme = nullptr;
    gboolean prefers_dark = FALSE;
    g_object_get(settings, "gtk-theme-name", &theme, "gtk-application-prefer-dark-theme", &prefers_dark, nullptr);
    const Appearance appearance = desktop_appearance(theme != nullptr ? theme : "", prefers_dark);
    std::vector<std::string> labels;
    for (const auto& [label, window] : windows_) labels.push_back(label);
    for (const auto& label : labels) emit_window_event(label, window_event::ThemeChanged{appearance});
}

// Order matters: tearing_down_ is set before anything is destroyed, the queue is closed before
// workers join so their late posts are refused, and workers are joined while the windows and web
// views they may use still exist.
GtkShell::~GtkShell() {
    tearing_down_ = true;
    // Nothing posted to this shell runs once it is gone, not even what the
    // windows' last events post below. The workers are asked to stop, lose
    // the tasks they wait for, and end before anything they use goes.
    tasks_->close();
    workers_.stop_and_join();
    theme_connections_.clear();
    trays_.clear();
    menu_bar_.reset();
    // destroy_window erases from windows_, so the labels are collected before any destruction.
    std::vector<std::string> labels;
    for (const auto& [label, record] : windows_) labels.push_back(label);
    for (const auto& label : labels) (void)destroy_window(label);
}

WindowRecord* GtkShell::find_window(const std::string& label) const {
    auto found = windows_.find(label);
    return found == windows_.end() ? nullptr : found->second.get();
}

WebViewRecord* GtkShell::find_webview(const std::string& label) const {
    auto found = webviews_.find(label);
    return found == webviews_.end() ? nullptr : found->second.get();
}

Error GtkShell::no_such(const char* what, const std::string& label) {
    return make_error(std::string("no ") + what + " labelled " + label);
}

// Windows and web views share one label space, so a new window cannot take a web view's label, and
// a web view cannot take a window's label.
bool GtkShell::label_in_use(const std::string& label) const {
    return windows_.contains(label) || webviews_.contains(label);
}

bool GtkShell::window_exists(const std::string& label) const { return windows_.contains(label); }

// Lists a window only when it holds no web view apart from its own, the one sharing its label. For
// example, window "main" holding web views "main" and "side" is left out, while a window holding
// no web views at all is listed.
std::vector<std::string> GtkShell::webview_window_labels() const {
    std::vector<std::string> labels;
    for (const auto& [label, window] : windows_) {
        bool own_only = true;
        for (const auto& [view_label, view] : webviews_)
            if (view->window_label == label && view_label != label) own_only = false;
        if (own_only) labels.push_back(label);
    }
    return labels;
}

bool GtkShell::webview_exists(const std::string& label) const { return webviews_.contains(label); }

Result<std::uint64_t> GtkShell::document_serial(const std::string& label) const {
    if (auto* view = find_webview(label)) return view->document;
    return no_such("web view", label);
}

Result<std::uint64_t> GtkShell::webview_serial(const std::string& label) const {
    if (auto* view = find_webview(label)) return view->serial;
    return no_such("web view", label);
}

Status GtkShell::start_worker(Worker work) { return workers_.start(std::move(work)); }

std::vector<std::string> GtkShell::webview_labels() const {
    std::vector<std::string> labels;
    for (const auto& [label, view] : webviews_) labels.push_back(label);
    return labels;
}

std::optional<std::string> GtkShell::window_of_webview(const std::string& label) const {
    if (auto* view = find_webview(label)) return view->window_label;
    return std::nullopt;
}

// For example, visible added views with serials 3 and 5 give 5; if 5 is hidden, 3 wins; if none is
// visible, the window's own view, or null, is returned.
const WebViewRecord* GtkShell::front_webview(const WindowRecord& window) const {
    const WebViewRecord* own = nullptr;
    const WebViewRecord* front = nullptr;
    for (const auto& [label, view] : webviews_) {
        if (view->window_label != window.label) continue;
        if (label == window.label) {
            own = view.get();
            continue;
        }
        // Added web views lie over the window's own, later ones over earlier.
        if (!gtk_widget_get_visible(GTK_WIDGET(view->view.get()))) continue;
        if (front == nullptr || view->serial > front->serial) front = view.get();
    }
    return front != nullptr ? front : own;
}

// An unknown web view is an error, but a view whose window record is gone is simply not on screen.
// A hidden or iconified window hides every view in it.
Result<bool> GtkShell::webview_is_on_screen(const std::string& label) const {
    auto* view = find_webview(label);
    if (view == nullptr) return no_such("web view", label);
    auto* window = find_window(view->window_label);
    if (window == nullptr) return false;
    GtkWidget* widget = window->window.get();
    if (!gtk_widget_get_visible(widget)) return false;
    if (GdkWindow* shown = gtk_widget_get_window(widget);
        shown != nullptr && (gdk_window_get_state(shown) & GDK_WINDOW_STATE_ICONIFIED) != 0)
        return false;
    return front_webview(*window) == view;
}

// Fails only once tasks_ is closed, which the destructor does first.
Status GtkShell::post(Task task) {
    if (!tasks_->post(std::move(task))) return make_error("the shell is gone");
    return {};
}

Status GtkShell::post_delayed(std::chrono::milliseconds delay, Task task) {
    if (!tasks_->post_delayed(delay, std::move(task))) return make_error("the shell is gone");
    return {};
}

void GtkShell::exit(int status) {
    // Detached workers may still run; static destructors must not run under
    // them, so the process ends without them once output is flushed.
    std::fflush(nullptr);
    std::_Exit(status);
}

std::optional<std::filesystem::path> GtkShell::data_dir() const { return data_dir_; }

std::optional<Icon> GtkShell::default_window_icon() const { return config_.window_icon; }

// badge_sent_ is empty before the first send, so even a first nullopt count reaches the desktop. A
// nullopt count is sent as 0 with count-visible false. badge_sent_ changes only after a successful
// flush, so a failed send is retried on the next call, even with the same count.
Status GtkShell::set_badge(const std::string& window_label, std::optional<std::int64_t> count) {
    if (!window_exists(window_label)) return no_such("window", window_label);
    // The application sets the badge at every report of the page (every
    // few seconds); the desktop hears of it only when it changes, since
    // each signal wakes every listener on the bus.
    if (badge_sent_ && *badge_sent_ == count) return {};
    g_autoptr(GError) error = nullptr;
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) return make_error(std::string("no session bus: ") + error->message);

    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count.value_or(0)));
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count.has_value()));
    // The desktop entry's file is named after the bundle identifier.
    const std::string app_uri = "application://" + config_.bundle_identifier;
    const std::string path = launcher_entry_path(config_.bundle_identifier);
    if (!g_dbus_connection_emit_signal(bus, nullptr, path.c_str(), LAUNCHER_ENTRY_INTERFACE, "Update",
                                       g_variant_new("(sa{sv})", app_uri.c_str(), &properties), &error))
        return make_error(std::string("badge signal failed: ") + error->message);
    // Flushes so the signal leaves at once rather than waiting in the connection's queue.
    if (!g_dbus_connection_flush_sync(bus, nullptr, &error))
        return make_error(std::string("badge signal failed: ") + error->message);
    badge_sent_ = count;
    return {};
}

// The program is copied because argv needs mutable strings. The opener is looked up on PATH and
// receives the URL as its only argument.
void GtkShell::open_external(const std::string& url) {
    std::string program = config_.external_opener;
    gchar* argv[] = {program.data(), const_cast<gchar*>(url.c_str()), nullptr};
    // Without DO_NOT_REAP_CHILD GLib reaps the child itself; nobody waits
    // for it and a failure to start is not reported.
    g_autoptr(GError) error = nullptr;
    (void)g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error);
}

// When there is no runtime directory, both bases name the same folder, and the duplicate check
// keeps only one entry. Null or empty bases are skipped, so the list may end up empty.
Status GtkShell::create_tray(TraySpec spec) {
    // The icon's file belongs to the running session, not to the user's
    // data: in the runtime directory, or the cache directory when the
    // runtime one takes no file. Without a runtime directory GLib answers
    // the cache directory for it.
    std::vector<std::filesystem::path> icon_directories;
    for (const char* base : {g_get_user_runtime_dir(), g_get_user_cache_dir()}) {
        if (base == nullptr || *base == '\0') continue;
        const auto directory = std::filesystem::path(base) / config_.bundle_identifier;
        if (std::find(icon_directories.begin(), icon_directories.end(), directory) == icon_directories.end())
            icon_directories.push_back(directory);
    }
    // The menu callback captures this; trays_ is cleared in the destructor before the shell's
    // members go.
    auto tray = TrayIcon::create(std::move(spec), icon_directories, [this](const MenuEvent& event) {
        if (hooks_.on_menu) hooks_.on_menu(*this, event);
    });
    if (!tray) return tray.error();
    trays_.push_back(std::move(tray.value()));
    return {};
}

Status GtkShell::install_menu_bar(const MenuBar& bar) {
    // The old bar goes first: its actions leave the application by name,
    // and the new bar's may carry the same names.
    menu_bar_.reset();
    // Both handlers capture this; menu_bar_ is reset in the destructor before the windows are
    // destroyed.
    menu_bar_ = std::make_unique<MenuBarActions>(
        application_.get(), bar,
        [this](const MenuEvent& event) {
            if (hooks_.on_menu) hooks_.on_menu(*this, event);
        },
        [this](StandardItem item) { run_standard_item(item); });
    return {};
}

// Also fails when no menu bar has been installed.
Status GtkShell::set_menu_choice(const std::string& action, const std::string& target) {
    if (menu_bar_ && menu_bar_->set_choice(action, target)) return {};
    return make_error("no menu item of the action " + action + " has the target " + target);
}

// Returns the first active window in label order, or null when no window is active.
WindowRecord* GtkShell::active_window() const {
    for (const auto& [label, window] : windows_)
        if (gtk_window_is_active(GTK_WINDOW(window->window.get()))) return window.get();
    return nullptr;
}

// Editing items act only when the active window's focused widget is a WebKit web view; otherwise
// they do nothing. Window items need an active window and are ignored without one.
void GtkShell::run_standard_item(StandardItem item) {
    WindowRecord* window = active_window();
    GtkWindow* gtk_window = window != nullptr ? GTK_WINDOW(window->window.get()) : nullptr;
    GtkWidget* focus = gtk_window != nullptr ? gtk_window_get_focus(gtk_window) : nullptr;
    WebKitWebView* view = focus != nullptr && WEBKIT_IS_WEB_VIEW(focus) ? WEBKIT_WEB_VIEW(focus) : nullptr;
    auto edit = [view](const char* command) {
        if (view != nullptr) webkit_web_view_execute_editing_command(view, command);
    };
    switch (item) {
        case StandardItem::About:
            // The platform's own panel: the application supplies no details.
        {
            GtkWidget* about = gtk_about_dialog_new();
            if (gtk_window != nullptr) gtk_window_set_transient_for(GTK_WINDOW(about), gtk_window);
            // gtk_dialog_run runs a nested main loop, so this call returns only after the dialog
            // is dismissed.
            gtk_dialog_run(GTK_DIALOG(about));
            gtk_widget_destroy(about);
            break;
        }
        case StandardItem::Quit:
            // exit never returns, so no break is needed.
            exit(0);
        case StandardItem::Undo: edit(WEBKIT_EDITING_COMMAND_UNDO); break;
        case StandardItem::Redo: edit(WEBKIT_EDITING_COMMAND_REDO); break;
        case StandardItem::Cut: edit(WEBKIT_EDITING_COMMAND_CUT); break;
        case StandardItem::Copy: edit(WEBKIT_EDITING_COMMAND_COPY); break;
        case StandardItem::Paste: edit(WEBKIT_EDITING_COMMAND_PASTE); break;
        case StandardItem::SelectAll: edit(WEBKIT_EDITING_COMMAND_SELECT_ALL); break;
        case StandardItem::Minimize:
            if (gtk_window != nullptr) gtk_window_iconify(gtk_window);
            break;
        case StandardItem::Maximize:
            // Toggles: a maximized window is restored, any other is maximized.
            if (gtk_window == nullptr) break;
            if (gtk_window_is_maximized(gtk_window))
                gtk_window_unmaximize(gtk_window);
            else
                gtk_window_maximize(gtk_window);
            break;
        case StandardItem::CloseWindow:
            if (gtk_window != nullptr) gtk_window_close(gtk_window);
            break;
    }
}

}  // namespace tavlin::window_shell::gtk
