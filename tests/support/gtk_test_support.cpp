/*
 * Gives the tests of the GTK shell a way to reach its private window, web view, tray and dialog
 * records, and to drive GTK the way a user and a desktop would. Pointer presses are warped and
 * sent through GDK, window geometry is read back from X properties, and JavaScript runs in a page
 * while the main loop turns until the answer arrives. GtkShellTest is a fixture that points
 * XDG_DATA_HOME at a temporary directory and initialises GTK before it builds a shell on one
 * shared GtkApplication. It records every callback the shell makes, and TearDown releases the
 * shell before the application. Helpers for menu models, application actions and launcher badge
 * signals on D-Bus complete the set.
 */
#include "gtk_test_support.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "window_shell/gtk/gtk_tray.hpp"

namespace tavlin::window_shell::gtk {
namespace testing {

// The one way in to the shell's records, which it keeps private.
struct GtkShellInternals {
    // Defers to the shell's own lookup; every caller below treats a null result as "no window with
    // that label".
    static WindowRecord* window(const GtkShell& shell, const std::string& label) { return shell.find_window(label); }
    static WebViewRecord* webview(const GtkShell& shell, const std::string& label) {
        return shell.find_webview(label);
    }
    // Searches the shell's trays in order by id; the first match wins, and null means there is no
    // such tray.
    static TrayIcon* tray(const GtkShell& shell, const std::string& tray_id) {
        for (const auto& tray : shell.trays_)
            if (tray->id() == tray_id) return tray.get();
        return nullptr;
    }
    // The newest dialog is the one at the back of the shell's list; null when no dialog is open.
    static GtkWidget* last_dialog(const GtkShell& shell) {
        return shell.dialogs_.empty() ? nullptr : shell.dialogs_.back()->dialog.get();
    }
};

}  // namespace testing

using testing::GtkShellInternals;

// Only starts the load and returns at once; load_page and open_measure_page are the ones that wait
// for it to finish.
Status load_html(GtkShell& shell, const std::string& label, const std::string& html, const std::string& base_uri) {
    auto* view = GtkShellInternals::webview(shell, label);
    if (view == nullptr) return make_error("no web view labelled " + label);
    webkit_web_view_load_html(view->view.get(), html.c_str(), base_uri.c_str());
    return {};
}

// This accessor and the four below return null, or nullopt, when the label or tray id is unknown,
// so tests can check for a window's absence without asserting.
GtkWidget* window_widget(const GtkShell& shell, const std::string& label) {
    auto* window = GtkShellInternals::window(shell, label);
    return window != nullptr ? window->window.get() : nullptr;
}

GtkWidget* title_bar_widget(const GtkShell& shell, const std::string& label) {
    auto* window = GtkShellInternals::window(shell, label);
    return window != nullptr ? window->header_bar.get() : nullptr;
}

WebKitWebView* webview_widget(const GtkShell& shell, const std::string& label) {
    auto* view = GtkShellInternals::webview(shell, label);
    return view != nullptr ? view->view.get() : nullptr;
}

GtkWidget* tray_menu_widget(const GtkShell& shell, const std::string& tray_id) {
    auto* tray = GtkShellInternals::tray(shell, tray_id);
    return tray != nullptr ? tray->menu_widget() : nullptr;
}

GtkWidget* tray_middle_click_item(const GtkShell& shell, const std::string& tray_id) {
    auto* tray = GtkShellInternals::tray(shell, tray_id);
    return tray != nullptr ? tray->secondary_activate_target() : nullptr;
}

std::optional<std::filesystem::path> tray_icon_file(const GtkShell& shell, const std::string& tray_id) {
    auto* tray = GtkShellInternals::tray(shell, tray_id);
    return tray != nullptr ? tray->icon_file() : std::nullopt;
}

GtkWidget* message_dialog_widget(const GtkShell& shell) { return GtkShellInternals::last_dialog(shell); }

// Found among the window's widgets, as the user sees them.
GtkWidget* notice_widget(const GtkShell& shell, const std::string& window_label) {
    // Searches only the direct children of the window's single bin child, which is assumed to be a
    // container.
    GtkWidget* window = window_widget(shell, window_label);
    if (window == nullptr) return nullptr;
    GtkWidget* found = nullptr;
    // The returned list is new and must be freed; the widgets in it are not owned by it.
    GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_bin_get_child(GTK_BIN(window))));
    // If there are several info bars, the last one in child order is the one returned.
    for (GList* child = children; child != nullptr; child = child->next)
        if (GTK_IS_INFO_BAR(child->data)) found = GTK_WIDGET(child->data);
    g_list_free(children);
    return found;
}

std::optional<std::string> shown_notice(const GtkShell& shell, const std::string& window_label) {
    GtkWidget* bar = notice_widget(shell, window_label);
    // A bar that exists but is hidden counts as no notice.
    if (bar == nullptr || !gtk_widget_get_visible(bar)) return std::nullopt;
    GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))));
    // Uses the first child of the content area if it is a label; a visible bar without one yields
    // an empty string, not nullopt.
    std::string text = children != nullptr && GTK_IS_LABEL(children->data) ? gtk_label_get_text(GTK_LABEL(children->data)) : "";
    g_list_free(children);
    return text;
}

}  // namespace tavlin::window_shell::gtk

namespace tavlin::window_shell::gtk::testing {
namespace {

// Does nothing and stays installed; its only job is to wake a blocking main-loop iteration.
gboolean wake(gpointer) { return G_SOURCE_CONTINUE; }

}  // namespace

// What the display does with a button press at a point given in a
// widget's coordinates: the pointer moves there, GDK finds the window under
// it (input shapes and stacking as the display keeps them), and the press
// and its release go to that window. The widget that owns the window.
GtkWidget* press_at(GtkWidget* widget, int x, int y) {
    GdkDisplay* display = gtk_widget_get_display(widget);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int origin_x = 0;
    int origin_y = 0;
    int in_window_x = 0;
    int in_window_y = 0;
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    // Coordinates relative to the toplevel widget, which are then shifted into root coordinates
    // below.
    gtk_widget_translate_coordinates(widget, toplevel, x, y, &in_window_x, &in_window_y);
    GtkAllocation toplevel_allocation{};
    gtk_widget_get_allocation(toplevel, &toplevel_allocation);
    gdk_window_get_origin(gtk_widget_get_window(toplevel), &origin_x, &origin_y);
    // Example: a toplevel GdkWindow at origin (100,50) with allocation at (0,0), and a press at
    // (5,5) in a widget placed at (10,20), gives in-window (15,25) and root (115,75).
    const int root_x = origin_x + toplevel_allocation.x + in_window_x;
    const int root_y = origin_y + toplevel_allocation.y + in_window_y;
    // Moving the real pointer makes the server, not GTK, decide which window lies under the point.
    gdk_device_warp(pointer, gtk_widget_get_screen(widget), root_x, root_y);
    // Waits until the server has moved the pointer before asking which window is under it.
    gdk_display_sync(display);
    gint hit_x = 0;
    gint hit_y = 0;
    // hit_x and hit_y come back relative to the hit window, which is what button events carry.
    GdkWindow* hit = gdk_device_get_window_at_position(pointer, &hit_x, &hit_y);
    // No window of this process under the point: no events are sent.
    if (hit == nullptr) return nullptr;
    // Press first, then release; the release carries the button-1 mask because the button is still
    // down at that moment.
    for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        // The extra reference is needed because freeing the event unrefs its window.
        event->button.window = GDK_WINDOW(g_object_ref(hit));
        event->button.send_event = FALSE;
        event->button.time = GDK_CURRENT_TIME;
        event->button.x = hit_x;
        event->button.y = hit_y;
        event->button.x_root = root_x;
        event->button.y_root = root_y;
        event->button.button = 1;
        event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
        gdk_event_set_device(event, pointer);
        gdk_event_set_source_device(event, pointer);
        // Dispatches straight through GTK, bypassing the event queue, so handlers have run by the
        // time this returns.
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    gpointer owner = nullptr;
    // The widget returned owns the hit GdkWindow; it can differ from the widget passed in, for
    // example when another window covers the point.
    gdk_window_get_user_data(hit, &owner);
    return static_cast<GtkWidget*>(owner);
}

// Frame extents as GDK reports them, which include any shadow margins drawn by a client-decorated
// window.
GdkRectangle whole_window(GtkWidget* window) {
    GdkRectangle rect{};
    gdk_window_get_frame_extents(gtk_widget_get_window(window), &rect);
    return rect;
}

// Subtracts the client-side shadow margins declared in _GTK_FRAME_EXTENTS; when the property is
// missing, the whole frame is returned.
GdkRectangle visible_window(GtkWidget* window) {
    GdkRectangle rect = whole_window(window);
    GdkAtom type = GDK_NONE;
    gint format = 0;
    gint length = 0;
    guchar* data = nullptr;
    if (!gdk_property_get(gtk_widget_get_window(window), gdk_atom_intern_static_string("_GTK_FRAME_EXTENTS"),
                          gdk_atom_intern_static_string("CARDINAL"), 0, 4 * 4, FALSE, &type, &format, &length,
                          &data))
        return rect;
    // Left, right, top and bottom, each as a C long on the client's side.
    if (format == 32 && std::size_t(length) >= 4 * sizeof(long)) {
        const auto* extents = reinterpret_cast<const long*>(data);
        // Example: a whole frame (90,40 820x640) with extents left 10, right 10, top 8 and bottom
        // 12 gives a visible rect of (100,48 800x620).
        rect.x += int(extents[0]);
        rect.y += int(extents[2]);
        rect.width -= int(extents[0] + extents[1]);
        rect.height -= int(extents[2] + extents[3]);
    }
    // Freed whether or not the format matched.
    g_free(data);
    return rect;
}

// The work area GDK reports for the monitor the window is on.
GdkRectangle work_area_of(GtkWidget* window) {
    GdkRectangle area{};
    gdk_monitor_get_workarea(
        gdk_display_get_monitor_at_window(gtk_widget_get_display(window), gtk_widget_get_window(window)), &area);
    return area;
}

std::optional<std::pair<int, int>> minimum_size_hint(GtkWidget* window) {
    GdkWindow* gdk_window = gtk_widget_get_window(window);
    GdkAtom type = GDK_NONE;
    gint format = 0;
    gint length = 0;
    guchar* data = nullptr;
    // Flags, the obsolete x, y, width and height, then the minimum width
    // and height, each 32 bits on the display and a C long on the client's
    // side.
    constexpr std::size_t MINIMUM_WIDTH = 5;
    // When this flag bit is clear, the minimum fields are not meaningful and the result is
    // nullopt.
    constexpr long MINIMUM_GIVEN = 1L << 4;  // PMinSize
    // Requests the seven leading fields: flags, four obsolete ones, then the minimum width and
    // height.
    if (!gdk_property_get(gdk_window, gdk_atom_intern_static_string("WM_NORMAL_HINTS"), GDK_NONE, 0,
                          (MINIMUM_WIDTH + 2) * 4, FALSE,
                          &type, &format, &length, &data))
        return std::nullopt;
    std::optional<std::pair<int, int>> minimum;
    // Ignores the property unless all seven fields arrived as 32-bit values.
    if (format == 32 && std::size_t(length) >= (MINIMUM_WIDTH + 2) * sizeof(long)) {
        const auto* hints = reinterpret_cast<const long*>(data);
        // The hints are in device pixels, while the result is in GDK units: at scale 2, a hinted
        // minimum of 800x600 reads back as 400x300.
        const int scale = gdk_window_get_scale_factor(gdk_window);
        if ((hints[0] & MINIMUM_GIVEN) != 0)
            minimum = std::pair{int(hints[MINIMUM_WIDTH] / scale), int(hints[MINIMUM_WIDTH + 1] / scale)};
    }
    g_free(data);
    return minimum;
}

// The last visible menu bar among the window's direct children, internal ones included through
// forall; hidden bars are skipped, and null means there is none.
GtkWidget* menu_bar_of(GtkWidget* window) {
    GtkWidget* bar = nullptr;
    gtk_container_forall(
        GTK_CONTAINER(window),
        [](GtkWidget* child, gpointer data) {
            if (GTK_IS_MENU_BAR(child) && gtk_widget_get_visible(child)) *static_cast<GtkWidget**>(data) = child;
        },
        &bar);
    return bar;
}

// Edges count as inside: a rect of (0,0 10x10) lies within an area of (0,0 10x10).
bool lies_within(const GdkRectangle& rect, const GdkRectangle& area) {
    return rect.x >= area.x && rect.y >= area.y && rect.x + rect.width <= area.x + area.width &&
           rect.y + rect.height <= area.y + area.height;
}

// Produces text such as "(10,20 640x480)" for failure messages.
std::string describe(const GdkRectangle& rect) {
    return "(" + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height) + ")";
}

// One application per process, created on the first call and never freed, so every case and every
// shell shares it.
GtkApplication* shared_test_application() {
    static GtkApplication* application = [] {
        // Adding the process id keeps test processes that run side by side from sharing an
        // application id.
        const std::string id = "app.tavlin.test" + std::to_string(getpid());
        GtkApplication* created = gtk_application_new(id.c_str(), G_APPLICATION_NON_UNIQUE);
        g_autoptr(GError) error = nullptr;
        // A failed registration is recorded as a test failure, but the object is still returned.
        if (!g_application_register(G_APPLICATION(created), nullptr, &error))
            ADD_FAILURE() << "cannot register the application: " << error->message;
        return created;
    }();
    return application;
}

// Checks the condition before running the loop at all, so a condition that already holds returns
// true at once.
bool run_main_loop_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A periodic source keeps the blocking iteration from sleeping past
    // the deadline.
    const guint ticker = g_timeout_add(10, wake, nullptr);
    bool held = condition();
    while (!held && std::chrono::steady_clock::now() < deadline) {
        // Blocks until some source is ready; the 10 ms ticker limits how far past the deadline
        // this can run.
        g_main_context_iteration(nullptr, TRUE);
        held = condition();
    }
    // Removed before returning, so no ticker outlives the call.
    g_source_remove(ticker);
    return held;
}

void run_main_loop_for(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    (void)run_main_loop_until([&] { return std::chrono::steady_clock::now() >= deadline; }, duration * 2);
}

std::variant<MeasurePage, std::string> open_measure_page(const TemporaryDataDir& home, const std::string& html,
                                                         const std::string& base_uri, AdmissionCheck admits,
                                                         AppHooks hooks) {
    // Builds a config that holds only the page API global and the admission check; the overload
    // below fills in the rest.
    ShellConfig config;
    config.page_api_global = std::string(TEST_PAGE_API_GLOBAL);
    config.admits = std::move(admits);
    return open_measure_page(home, html, base_uri, std::move(config), std::move(hooks));
}

std::variant<MeasurePage, std::string> open_measure_page(const TemporaryDataDir& home, const std::string& html,
                                                         const std::string& base_uri, ShellConfig config,
                                                         AppHooks hooks) {
    // Same as the next overload, with an empty init script.
    return open_measure_page(home, html, base_uri, std::move(config), std::move(hooks), std::string());
}

std::variant<MeasurePage, std::string> open_measure_page(const TemporaryDataDir& home, const std::string& html,
                                                         const std::string& base_uri, ShellConfig config,
                                                         AppHooks hooks, std::string init_script) {
    // Must be set before the shell exists, so that its data lands in the temporary directory.
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    // The string alternative of the result carries the reason the page could not be opened.
    if (!gtk_init_check(nullptr, nullptr)) return std::string("a display is needed (run under Xvfb)");
    GtkApplication* application = shared_test_application();
    config.bundle_identifier = g_application_get_application_id(G_APPLICATION(application));
    config.product_name = "Measure";
    config.web_extensions_dir = std::string(TEST_WEB_EXTENSIONS_DIR);
    config.hardware_acceleration = HardwareAcceleration::Off;
    config.network_proxy = std::string(TEST_NETWORK_PROXY);
    // The view is left null until the window is built.
    MeasurePage page{std::make_unique<GtkShell>(application, std::move(config), std::move(hooks)), nullptr};
    WindowSpec spec;
    spec.title = "measure";
    spec.inner_size = {1280, 800};
    spec.webview.label = "main";
    spec.webview.init_script = std::move(init_script);
    // Either failure gives the same error text.
    if (!page.shell->build_window(std::move(spec)) || !load_html(*page.shell, "main", html, base_uri))
        return std::string("no web view");
    page.view = webview_widget(*page.shell, "main");
    // Waits up to 30 seconds; the page is returned even if it is still loading when the wait ends.
    run_main_loop_until([&] { return !webkit_web_view_is_loading(page.view); }, std::chrono::seconds(30));
    return page;
}

ScriptResult call_in_page(WebKitWebView* view, const std::string& body, std::chrono::milliseconds limit) {
    struct Pending {
        bool done = false;
        ScriptResult result;
    };
    // Shared with the callback, which may come after a case gave up.
    auto pending = std::make_shared<Pending>();
    // The unary plus turns the capture-free lambda into a plain function pointer, as the C
    // callback requires.
    auto on_done = +[](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes ownership of the heap-held shared pointer, so Pending stays alive until the
        // callback runs even if the caller has already returned on timeout.
        std::unique_ptr<std::shared_ptr<Pending>> owner(static_cast<std::shared_ptr<Pending>*>(data));
        Pending* pending = owner->get();
        g_autoptr(GError) error = nullptr;
        auto value = GObjectPtr<JSCValue>::adopt(webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error));
        // No value: the error's message, or "no value" when there is no error.
        if (!value) {
            pending->result = {false, {}, error != nullptr ? error->message : "no value"};
        } else if (jsc_value_is_undefined(value.get())) {
            pending->result = {true, "undefined", {}};
        } else {
            g_autofree char* json = jsc_value_to_json(value.get(), 0);
            // A null conversion is stored as an empty string.
            pending->result = {true, json != nullptr ? json : "", {}};
        }
        pending->done = true;
    };
    webkit_web_view_call_async_javascript_function(view, body.c_str(), gssize(body.size()), nullptr, nullptr,
                                                   nullptr, nullptr, on_done, new std::shared_ptr<Pending>(pending));
    // GtkShellTest::call checks for this exact error text to spot timeouts.
    if (!run_main_loop_until([&] { return pending->done; }, limit)) return {false, {}, "no answer in time"};
    return pending->result;
}

// Keeps a reference to the default settings so they outlive any other holder; the old value is
// read as a gboolean and written back by the destructor.
ScopedDesktopSetting::ScopedDesktopSetting(const char* property, bool value)
    : settings_(GObjectPtr<GtkSettings>::retain(gtk_settings_get_default())), property_(property) {
    g_object_get(settings_.get(), property, &previous_, nullptr);
    g_object_set(settings_.get(), property, gboolean(value), nullptr);
}

ScopedDesktopSetting::~ScopedDesktopSetting() {
    g_object_set(settings_.get(), property_.c_str(), previous_, nullptr);
}

void GtkShellTest::SetUp() {
    // Set before GTK and the shell start, so that everything they store goes under the fixture's
    // temporary directory.
    setenv("XDG_DATA_HOME", data_home_.path().c_str(), 1);
    // A failed assertion here ends SetUp before any shell is built.
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "a display is needed (run under Xvfb)";
    // Holds its own reference to the shared application; TearDown drops only that reference.
    application_ = GObjectPtr<GtkApplication>::retain(shared_test_application());
    const std::string id = g_application_get_application_id(G_APPLICATION(application_.get()));

    bundle_identifier_ = id;

    // open_external starts a script that records its argument instead of a
    // browser.
    scratch_.emplace();
    opened_file_ = scratch_->path() / "opened.txt";
    const auto opener = scratch_->path() / "record-open";
    {
        std::ofstream script(opener);
        // The script appends its first argument, as one line, to opened.txt, and opened() reads
        // that file back.
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened_file_.string() << "'\n";
    }
    // The owner-only permissions include execute, so the shell can run the script.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    opener_ = opener.string();
    // Runs last, because start_shell reads opener_.
    start_shell();
}

void GtkShellTest::start_shell() {
    ShellConfig config;
    config.bundle_identifier = bundle_identifier_;
    config.product_name = "Tavlin";
    // The lambdas capture this and read the fixture's members when they are called, so a test can
    // change admits_ or the hooks after the shell is built.
    config.admits = [this](std::string_view command, std::string_view window, std::string_view url) {
        // An empty admits_ refuses every call.
        return admits_ && admits_(command, window, url);
    };
    // Copied now, so changing argument_limits_ takes effect only after restart_shell.
    config.argument_limits = argument_limits_;
    config.reports_oversized_call = [this](WindowShell&, const OversizedCall& call) {
        oversized_calls_.push_back(call);
    };
    config.reports_web_process_end = [this](WindowShell& shell, const std::string& label, WebProcessEnd why) {
        process_ends_.emplace_back(label, why);
        if (on_process_end_) on_process_end_(shell, label, why);
    };
    config.reports_web_process_responsiveness = [this](WindowShell& shell, const std::string& label, bool answers) {
        responsiveness_reports_.emplace_back(label, answers);
        if (on_responsiveness_) on_responsiveness_(shell, label, answers);
    };
    config.page_api_global = std::string(TEST_PAGE_API_GLOBAL);
    config.web_extensions_dir = std::string(TEST_WEB_EXTENSIONS_DIR);
    config.hardware_acceleration = HardwareAcceleration::Off;
    config.network_proxy = network_proxy_;
    // With no opener, the shell keeps its own default.
    if (!opener_.empty()) config.external_opener = opener_;
    AppHooks hooks;
    // An empty command_hook_ handles nothing and returns false.
    hooks.on_command = [this](CommandCall& call) { return command_hook_ && command_hook_(call); };
    hooks.on_menu = [this](WindowShell&, const MenuEvent& event) { menu_events_.push_back(event); };
    shell_ = std::make_unique<GtkShell>(application_.get(), std::move(config), std::move(hooks));
}

// Returns "action::target" when a target is set, for example "theme" with target "dark" gives
// "theme::dark", and the bare action otherwise.
std::vector<std::string> GtkShellTest::detailed_menu_events() const {
    std::vector<std::string> detailed;
    for (const MenuEvent& event : menu_events_)
        detailed.push_back(event.target ? event.action + "::" + *event.target : event.action);
    return detailed;
}

void GtkShellTest::restart_shell() {
    shell_.reset();
    // Gives the old shell's windows and web processes time to go before the new shell starts.
    run_for(std::chrono::milliseconds(200));
    start_shell();
}

void GtkShellTest::TearDown() {
    // The shell goes before the application it was built on.
    shell_.reset();
    // Let destroyed widgets and their web processes go before the next case.
    run_for(std::chrono::milliseconds(50));
    application_.reset();
}

// Records a failure with the limit in it, yet still returns the result so the caller can ASSERT on
// it.
bool GtkShellTest::run_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const bool held = run_main_loop_until(condition, limit);
    EXPECT_TRUE(held) << "the condition did not hold within " << limit.count() << " ms";
    return held;
}

void GtkShellTest::run_for(std::chrono::milliseconds duration) { run_main_loop_for(duration); }

void GtkShellTest::record_events(const std::string& label) {
    // The label is captured by value, so events are filed under the right key after this function
    // returns.
    auto set = shell_->set_window_event_handler(label, [this, label](const WindowEvent& event) {
        events_[label].push_back(event);
    });
    ASSERT_TRUE(set.ok());
}

WebViewSpec GtkShellTest::webview_spec(const std::string& label) const {
    WebViewSpec spec;
    spec.label = label;
    spec.user_agent = "TavlinTest/1.0";
    return spec;
}

WindowSpec GtkShellTest::window_spec(const std::string& label) const {
    WindowSpec spec;
    spec.title = "Tavlin";
    spec.inner_size = {640, 480};
    spec.webview = webview_spec(label);
    return spec;
}

void GtkShellTest::build(const std::string& label) { build(window_spec(label)); }

void GtkShellTest::build(WindowSpec spec) {
    const std::string label = spec.webview.label;
    auto built = shell_->build_window(std::move(spec));
    // The error message is built only when the build failed.
    ASSERT_TRUE(built.ok()) << (built.ok() ? "" : built.error().message);
}

void GtkShellTest::load_page(const std::string& label, const std::string& html, const std::string& base_uri) {
    WebKitWebView* view = webview_widget(*shell_, label);
    ASSERT_NE(view, nullptr);
    bool finished = false;
    auto on_load = +[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        // Only the finished stage of a load sets the flag.
        if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(data) = true;
    };
    // Connected before the load starts, so a quick finish cannot be missed.
    SignalConnection connection(view, "load-changed", G_CALLBACK(on_load), &finished);
    ASSERT_TRUE(load_html(*shell_, label, html, base_uri).ok());
    ASSERT_TRUE(run_until([&] { return finished; }));
}

ScriptResult GtkShellTest::call(const std::string& label, const std::string& body) {
    WebKitWebView* view = webview_widget(*shell_, label);
    if (view == nullptr) return {false, {}, "no web view " + label};
    // A 30 second limit; a timeout also fails the case through the expectation below.
    auto result = call_in_page(view, body, std::chrono::seconds(30));
    EXPECT_NE(result.error, "no answer in time") << body;
    return result;
}

std::string GtkShellTest::value(const std::string& label, const std::string& body) {
    auto result = call(label, body);
    // On failure, the returned JSON is whatever the result held, alongside the recorded
    // expectation failure.
    EXPECT_TRUE(result.ok) << "script failed: " << result.error << "\n" << body;
    return result.json;
}

std::vector<std::string> GtkShellTest::opened() const {
    std::vector<std::string> lines;
    std::ifstream file(opened_file_);
    // A missing file yields an empty list, since nothing has been opened yet.
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// Walks the menu depth first, appending label and detailed action pairs; items without an action
// are skipped, though their submenus and sections are still walked, and a missing label becomes an
// empty string.
void collect_menu_items(GMenuModel* model, std::vector<std::pair<std::string, std::string>>& items) {
    for (int i = 0; i < g_menu_model_get_n_items(model); ++i) {
        g_autofree char* label = nullptr;
        g_autofree char* action = nullptr;
        g_menu_model_get_item_attribute(model, i, G_MENU_ATTRIBUTE_LABEL, "s", &label);
        if (g_menu_model_get_item_attribute(model, i, G_MENU_ATTRIBUTE_ACTION, "s", &action)) {
            g_autoptr(GVariant) target = g_menu_model_get_item_attribute_value(model, i, G_MENU_ATTRIBUTE_TARGET, nullptr);
            g_autofree char* detailed = g_action_print_detailed_name(action, target);
            items.emplace_back(label != nullptr ? label : "", detailed);
        }
        for (const char* link : {G_MENU_LINK_SUBMENU, G_MENU_LINK_SECTION}) {
            auto inner = GObjectPtr<GMenuModel>::adopt(g_menu_model_get_item_link(model, i, link));
            if (inner) collect_menu_items(inner.get(), items);
        }
    }
}

namespace {

// The action name without "app." and the target of a detailed name.
std::pair<std::string, GVariant*> parse_detailed(const std::string& detailed) {
    g_autofree char* name = nullptr;
    GVariant* target = nullptr;
    g_autoptr(GError) error = nullptr;
    if (!g_action_parse_detailed_name(detailed.c_str(), &name, &target, &error)) {
        ADD_FAILURE() << detailed << ": " << error->message;
        return {"", nullptr};
    }
    std::string plain = name;
    // The prefix is stripped because the application's action group names its actions without it.
    if (plain.starts_with("app.")) plain.erase(0, 4);
    return {plain, target};
}

}  // namespace

void activate_detailed_action(GtkApplication* application, const std::string& detailed) {
    const auto [name, target] = parse_detailed(detailed);
    g_action_group_activate_action(G_ACTION_GROUP(application), name.c_str(), target);
    if (target != nullptr) g_variant_unref(target);
}

// A boolean state is returned as it is; any other state counts as ticked only when it equals the
// target, which suits radio-style actions, and an action without state is never ticked.
bool detailed_action_ticked(GtkApplication* application, const std::string& detailed) {
    const auto [name, target] = parse_detailed(detailed);
    g_autoptr(GVariant) owned_target = target;
    g_autoptr(GVariant) state = g_action_group_get_action_state(G_ACTION_GROUP(application), name.c_str());
    if (state == nullptr) return false;
    if (g_variant_is_of_type(state, G_VARIANT_TYPE_BOOLEAN)) return g_variant_get_boolean(state);
    return owned_target != nullptr && g_variant_equal(state, owned_target);
}

GdkRGBA header_background(GtkWidget* header_bar) {
    GdkRGBA* colour = nullptr;
    GtkStyleContext* style = gtk_widget_get_style_context(header_bar);
    gtk_style_context_get(style, gtk_style_context_get_state(style), "background-color", &colour, nullptr);
    // The style context hands out a boxed copy, which is copied by value and freed here.
    const GdkRGBA copy = *colour;
    gdk_rgba_free(colour);
    return copy;
}

// Listens on the session bus for launcher entry Update signals from any sender; when the bus
// cannot be reached, no subscription is made and no updates are ever recorded.
BadgeWatcher::BadgeWatcher(std::string app_uri) : app_uri_(std::move(app_uri)) {
    g_autoptr(GError) error = nullptr;
    bus_ = GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (!bus_) return;
    // Passes this as user data, so the watcher must stay at the same address until its destructor
    // unsubscribes.
    subscription_ = g_dbus_connection_signal_subscribe(bus_.get(), nullptr, "com.canonical.Unity.LauncherEntry",
                                                       "Update", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                       on_signal, this, nullptr);
}

BadgeWatcher::~BadgeWatcher() {
    if (bus_) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
}

void BadgeWatcher::on_signal(GDBusConnection*, const char*, const char*, const char*, const char*,
                             GVariant* parameters, gpointer data) {
    auto* watcher = static_cast<BadgeWatcher*>(data);
    const char* uri = nullptr;
    g_autoptr(GVariant) properties = nullptr;
    // The signal carries an application URI and a dictionary of properties.
    g_variant_get(parameters, "(&s@a{sv})", &uri, &properties);
    // Updates for other applications are ignored.
    if (watcher->app_uri_ != uri) return;
    Update update{uri, 0, false};
    // A missing count leaves 0, and a missing count-visible leaves the badge hidden.
    g_variant_lookup(properties, "count", "x", &update.count);
    gboolean visible = FALSE;
    g_variant_lookup(properties, "count-visible", "b", &visible);
    update.visible = visible;
    watcher->updates.push_back(update);
}

// Lets GoogleTest print an update in failure messages, as "<uri> count 3 shown".
void PrintTo(const BadgeWatcher::Update& update, std::ostream* out) {
    *out << update.app_uri << " count " << update.count << (update.visible ? " shown" : " hidden");
}

}  // namespace tavlin::window_shell::gtk::testing
