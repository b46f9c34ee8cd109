// Windows of the GTK shell: building, the window operations, their events
// and the title-bar colours.
#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

#include "window_shell/gtk/gtk_shell.hpp"
#include "window_shell/gtk/title_bar_style.hpp"
#include "window_shell/gtk/window_placement.hpp"

namespace tavlin::window_shell::gtk {
namespace {

// The error every operation returns when it is called from any thread but the main one.
Error off_main_thread() { return make_error("window operations must run on the main thread"); }

// Converts a logical length to physical pixels by multiplying by the integer scale and rounding to
// the nearest whole pixel. Zero and negative lengths give 0. For example, 100.4 at scale 2 gives
// lround(200.8), which is 201, and -5 gives 0.
std::uint32_t physical(double logical, int scale) {
    return logical <= 0 ? 0 : static_cast<std::uint32_t>(std::lround(logical * scale));
}

// Reads the widget's allocation, which is in logical pixels, and scales it. An 800 by 600
// allocation at scale 2 gives 1600 by 1200.
PhysicalSize allocated_size(GtkWidget* widget, int scale) {
    return {physical(gtk_widget_get_allocated_width(widget), scale),
            physical(gtk_widget_get_allocated_height(widget), scale)};
}

// A destroyed window and its web views, kept until the main loop is idle:
// the window may be destroyed from inside one of its own engine callbacks,
// which must return before the engine objects go away.
struct Remains {
    // The window handle, kept here until destroy_remains destroys the widget.
    GObjectPtr<GtkWidget> window;
    // The web view records taken out of the shell's table, which are freed together with Remains
    // in delete_remains.
    std::vector<std::unique_ptr<WebViewRecord>> webviews;
};

// Runs once, as an idle source or directly during teardown, and destroys the GTK window. Remains
// itself is freed separately by delete_remains, which is registered as the source's destroy
// notify.
gboolean destroy_remains(gpointer data) {
    auto* remains = static_cast<Remains*>(data);
    gtk_widget_destroy(remains->window.get());
    return G_SOURCE_REMOVE;
}

// Frees Remains, and with it the web view records and the window handle; this always follows
// destroy_remains.
void delete_remains(gpointer data) { delete static_cast<Remains*>(data); }

}  // namespace

// Holds the callbacks connected in build_window and read_page_request, each getting its
// WindowRecord as data. The record outlives them because destroy_window clears the connections and
// removes the record's idle sources before freeing it.
struct WindowSignals {
    // Label and serial are copied before the event is sent because the handler may destroy the
    // record, leaving window dangling.
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
        auto* window = static_cast<WindowRecord*>(data);
        GtkShell* shell = window->shell;
        const std::string label = window->label;
        const std::uint64_t serial = window->serial;
        // A shared flag lets the prevent callback stay callable even if the handler keeps it past
        // this call.
        auto prevented = std::make_shared<bool>(false);
        shell->emit_window_event(label, window_event::CloseRequested{[prevented] { *prevented = true; }});
        // The handler may have destroyed the window, or even built another
        // one under the same label; only the window asked is closed.
        const WindowRecord* now = shell->find_window(label);
        // Closes only if nobody prevented it and the window under the label is still the same one;
        // a rebuilt window has a different serial.
        if (!*prevented && now != nullptr && now->serial == serial) (void)shell->destroy_window(label);
        // TRUE stops GTK's default destroy; the shell destroys the window itself through
        // destroy_window.
        return TRUE;
    }

    // Only one idle check is queued at a time, so a burst of activation changes collapses into a
    // single read.
    static void on_active(GObject*, GParamSpec*, gpointer data) {
        auto* window = static_cast<WindowRecord*>(data);
        // GTK may drop and regain the activation while focus moves between
        // widgets inside the window; the state is read once those events
        // are through, and only a change of it is reported.
        if (window->pending_focus == 0) window->pending_focus = g_idle_add(settle_focus, window);
    }

    // Clearing pending_focus first lets a later change queue a new check. A flicker from active to
    // inactive and back before the idle runs finds last_active unchanged and sends nothing.
    static gboolean settle_focus(gpointer data) {
        auto* window = static_cast<WindowRecord*>(data);
        window->pending_focus = 0;
        const bool active = gtk_window_is_active(GTK_WINDOW(window->window.get()));
        if (window->last_active == active) return G_SOURCE_REMOVE;
        window->last_active = active;
        window->shell->emit_window_event(window->label, window_event::Focused{active});
        return G_SOURCE_REMOVE;
    }

    // last_size is recomputed at the new scale here, so a following allocation with the same
    // physical size does not send a second Resized.
    static void on_scale(GObject*, GParamSpec*, gpointer data) {
        auto* window = static_cast<WindowRecord*>(data);
        const int scale = gtk_widget_get_scale_factor(window->window.get());
        if (scale == window->last_scale) return;
        window->last_scale = scale;
        window->last_size = allocated_size(window->overlay.get(), scale);
        window->shell->emit_window_event(window->label,
                                         window_event::ScaleFactorChanged{double(scale), window->last_size});
    }

    // Sends Resized only when the physical size differs from the last one sent or set by on_scale.
    static void on_allocate(GtkWidget* overlay, GdkRectangle*, gpointer data) {
        auto* window = static_cast<WindowRecord*>(data);
        const auto size = allocated_size(overlay, gtk_widget_get_scale_factor(overlay));
        if (size.width == window->last_size.width && size.height == window->last_size.height) return;
        window->last_size = size;
        window->shell->emit_window_event(window->label, window_event::Resized{size});
    }

    // Added web views get exactly their stored rectangle, whatever their
    // own natural size (a web view asks for the width it last had); the
    // notice gets its own height.
    static gboolean on_child_position(GtkOverlay* overlay, GtkWidget* child, GdkRectangle* allocation,
                                      gpointer data) {
        // Returning TRUE means the allocation was filled here; FALSE leaves placement to
        // GtkOverlay, as for any child that is neither the notice nor an added web view of this
        // window.
        auto* window = static_cast<WindowRecord*>(data);
        if (window->notice_bar && window->notice_bar->is(child)) {
            NoticeBar::place(overlay, child, allocation);
            return TRUE;
        }
        // Scans every web view of the shell; a match needs both this window's label and the same
        // widget.
        for (const auto& [label, view] : window->shell->webviews_) {
            if (view->window_label != window->label || GTK_WIDGET(view->view.get()) != child) continue;
            allocation->x = int(std::lround(view->placed_position.x));
            allocation->y = int(std::lround(view->placed_position.y));
            // Negative stored sizes are clamped to 0 before rounding, and lround rounds halves
            // away from zero, so 10.5 gives 11.
            allocation->width = int(std::lround(std::max(view->placed_size.width, 0.0)));
            allocation->height = int(std::lround(std::max(view->placed_size.height, 0.0)));
            return TRUE;
        }
        return FALSE;
    }

    // Remembers the last web view of this window to take focus, so the notice bar can give focus
    // back to it. Focus moving to any other widget leaves the remembered label as it was.
    static void on_set_focus(GtkWindow*, GtkWidget* widget, gpointer data) {
        auto* window = static_cast<WindowRecord*>(data);
        if (widget == nullptr || !WEBKIT_IS_WEB_VIEW(widget)) return;
        for (const auto& [label, view] : window->shell->webviews_)
            if (GTK_WIDGET(view->view.get()) == widget) window->focused_webview = label;
    }

    // Clearing pending_layout first lets moves made later queue a fresh pass. The queued resize
    // makes the overlay reallocate, which asks on_child_position again for every child.
    static gboolean relayout(gpointer data) {
        auto* window = static_cast<WindowRecord*>(data);
        window->pending_layout = 0;
        gtk_widget_queue_resize(window->overlay.get());
        return G_SOURCE_REMOVE;
    }

    // Records geometry only while the read is open, that is, between read_page_request and
    // end_page_request. Writes that come after the read closes are ignored.
    static void on_page_request(GObject* properties, GParamSpec*, gpointer data) {
        auto* window = static_cast<WindowRecord*>(data);
        if (window->pending_request_read == 0) return;
        GdkRectangle geometry{};
        webkit_window_properties_get_geometry(WEBKIT_WINDOW_PROPERTIES(properties), &geometry);
        window->page_request = geometry;
    }

    // Closes the read window opened by read_page_request by zeroing the source id.
    static gboolean end_page_request(gpointer data) {
        static_cast<WindowRecord*>(data)->pending_request_read = 0;
        return G_SOURCE_REMOVE;
    }

    // The event's x and y are logical and are scaled here, so (100, 50) at scale 2 becomes (200,
    // 100). The first configure always sends Moved; after that only changes do. FALSE lets GTK go
    // on with its own handling.
    static gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
        auto* window = static_cast<WindowRecord*>(data);
        const int scale = gtk_widget_get_scale_factor(widget);
        const PhysicalPoint position{event->x * scale, event->y * scale};
        if (window->last_position && window->last_position->x == position.x &&
            window->last_position->y == position.y)
            return FALSE;
        window->last_position = position;
        window->shell->emit_window_event(window->label, window_event::Moved{position});
        return FALSE;
    }
};

// The engine writes the page's request into the window properties of the
// web view as soon as it has the web view, and only later its own sum of
// that request and the window's frame in its place, from another message:
// what it writes before the main loop turns again is the page's own.
void WindowRecord::read_page_request(WebKitWebView* view) {
    // The connection is stored with the record so destroy_window disconnects it.
    connections.emplace_back(webkit_web_view_get_window_properties(view), "notify::geometry",
                             G_CALLBACK(WindowSignals::on_page_request), this);
    // A high-priority idle runs before default-priority sources on the next turn of the loop. A
    // nonzero id marks the read as still open.
    pending_request_read = g_idle_add_full(G_PRIORITY_HIGH, WindowSignals::end_page_request, this, nullptr);
}

// The window is looked up by label on each call, so events for a destroyed window, or a window
// with no handler, are dropped.
void GtkShell::emit_window_event(const std::string& label, const WindowEvent& event) {
    auto* window = find_window(label);
    if (window == nullptr || !window->handler) return;
    // A copy: the handler may replace itself or destroy the window.
    auto handler = window->handler;
    // The call goes through the local copy, which keeps the function alive even if the handler is
    // replaced or the record freed during it.
    handler(event);
}

Status GtkShell::build_window(WindowSpec spec) {
    // The checks run in order: thread, then empty label, then a label already taken. Nothing is
    // built until all three pass.
    if (!on_main_thread()) return off_main_thread();
    const std::string label = spec.webview.label;
    if (label.empty()) return make_error("a window needs a label");
    if (label_in_use(label)) return make_error("the label " + label + " is in use");

    auto record = std::make_unique<WindowRecord>();
    record->shell = this;
    record->label = label;
    // The serial tells apart successive windows under one label, for on_delete, and makes the
    // header bar's name unique.
    record->serial = next_window_serial_++;
    record->window = GObjectPtr<GtkWidget>::retain(gtk_application_window_new(application_.get()));
    // The header bar and overlay are sunk so the record holds its own references to them.
    record->header_bar = GObjectPtr<GtkWidget>::retain_sink(gtk_header_bar_new());
    record->overlay = GObjectPtr<GtkWidget>::retain_sink(gtk_overlay_new());
    GtkWindow* window = GTK_WINDOW(record->window.get());
    GtkWidget* header_bar = record->header_bar.get();

    // A unique name lets the window's own style sheet find its header bar.
    gtk_widget_set_name(header_bar, ("tavlin-title-bar-" + std::to_string(record->serial)).c_str());
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(header_bar), TRUE);
    gtk_header_bar_set_title(GTK_HEADER_BAR(header_bar), spec.title.c_str());
    gtk_window_set_title(window, spec.title.c_str());
    gtk_window_set_titlebar(window, header_bar);
    gtk_widget_show(header_bar);
    gtk_container_add(GTK_CONTAINER(window), record->overlay.get());
    gtk_widget_show(record->overlay.get());

    // A window opened by a page is fitted to its opener's monitor, until
    // the page asks for a position of its own.
    record->opener_frame = opener_frame(requesting_webview(spec.features ? &*spec.features : nullptr));
    // Sized before the engine reads it: a window built for a page's
    // request tells the engine its size, and the engine reports that size
    // back for every side the page did not ask for.
    record->promised_size = spec.inner_size;
    // Sizing happens before create_webview because the engine reads the window's size when the web
    // view is made.
    size_new_window(record->window.get(), record->overlay.get(), spec.min_inner_size, spec.inner_size,
                    spec.position, record->opener_frame);
    // A window built for a page's request is not shown here; see shown_when_ready below.
    record->wants_page_geometry = spec.features.has_value();

    auto webview = create_webview(std::move(spec.webview), label,
                                  spec.features ? &*spec.features : nullptr);
    // On failure no signals are connected yet, so destroying the widget fires none of
    // WindowSignals. The unfinished record is freed when record goes out of scope.
    if (!webview) {
        gtk_widget_destroy(record->window.get());
        return webview.error();
    }
    gtk_container_add(GTK_CONTAINER(record->overlay.get()), GTK_WIDGET(webview.value()->view.get()));
    gtk_widget_show(GTK_WIDGET(webview.value()->view.get()));

    // The raw pointer stays valid after the move into windows_, since the unique_ptr keeps the
    // same heap object.
    WindowRecord* raw = record.get();
    attach_notice_bar(*raw);
    raw->connections.emplace_back(window, "delete-event", G_CALLBACK(WindowSignals::on_delete), raw);
    raw->connections.emplace_back(window, "notify::is-active", G_CALLBACK(WindowSignals::on_active), raw);
    raw->connections.emplace_back(window, "notify::scale-factor", G_CALLBACK(WindowSignals::on_scale), raw);
    raw->connections.emplace_back(window, "configure-event", G_CALLBACK(WindowSignals::on_configure), raw);
    raw->connections.emplace_back(window, "set-focus", G_CALLBACK(WindowSignals::on_set_focus), raw);
    raw->connections.emplace_back(raw->overlay.get(), "size-allocate", G_CALLBACK(WindowSignals::on_allocate),
                                  raw);
    raw->connections.emplace_back(raw->overlay.get(), "get-child-position",
                                  G_CALLBACK(WindowSignals::on_child_position), raw);
    // Seeding last_scale means a later scale-factor notice with an unchanged value sends nothing.
    raw->last_scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    const bool shown_when_ready = raw->wants_page_geometry;
    // The record is inserted before showing, so events raised while showing find the window by its
    // label.
    windows_.emplace(label, std::move(record));
    if (!shown_when_ready) gtk_widget_show(GTK_WIDGET(window));
    return {};
}

// There is no main-thread check here. An empty handler makes emit_window_event drop every event
// for this window.
Status GtkShell::set_window_event_handler(const std::string& label, WindowEventHandler handler) {
    auto* window = find_window(label);
    if (window == nullptr) return no_such("window", label);
    window->handler = std::move(handler);
    return {};
}

Status GtkShell::destroy_window(const std::string& label) {
    if (!on_main_thread()) return off_main_thread();
    auto found = windows_.find(label);
    if (found == windows_.end()) return no_such("window", label);
    // The record leaves windows_ first, so handlers and re-entrant calls made during the rest of
    // this function no longer find the window.
    std::unique_ptr<WindowRecord> window = std::move(found->second);
    windows_.erase(found);

    // Remains gets its own window handle, since the record is reset below while the widget lives
    // on until the idle runs.
    auto* remains = new Remains{window->window, {}};
    // The loop erases while iterating, advancing through the iterator that erase returns. Each
    // view is forgotten before its record is moved into Remains.
    for (auto it = webviews_.begin(); it != webviews_.end();) {
        if (it->second->window_label != label) {
            ++it;
            continue;
        }
        forget_webview(it->first);
        remains->webviews.push_back(std::move(it->second));
        it = webviews_.erase(it);
    }
    // Disconnecting signals and removing the pending idle sources stops any callback from reaching
    // the record once it is freed.
    window->connections.clear();
    if (window->pending_focus != 0) g_source_remove(window->pending_focus);
    if (window->pending_layout != 0) g_source_remove(window->pending_layout);
    if (window->pending_request_read != 0) g_source_remove(window->pending_request_read);
    // The provider was added for the whole screen, not the widget, so it has to be removed from
    // the screen explicitly.
    if (window->title_bar_css)
        gtk_style_context_remove_provider_for_screen(gtk_widget_get_screen(window->window.get()),
                                                     GTK_STYLE_PROVIDER(window->title_bar_css.get()));
    // The window is hidden at once but destroyed later, when the main loop is idle.
    gtk_widget_hide(window->window.get());
    // During teardown the window is destroyed and freed immediately rather than waiting for a
    // later turn of the loop. Otherwise an idle source does it, with delete_remains freeing
    // Remains when the source ends.
    if (tearing_down_) {
        destroy_remains(remains);
        delete_remains(remains);
    } else {
        g_idle_add_full(G_PRIORITY_DEFAULT, destroy_remains, remains, delete_remains);
    }

    // The handler is taken out before the record is freed. Destroyed is delivered after the window
    // is gone from the shell, and is not delivered during teardown.
    auto handler = std::move(window->handler);
    window.reset();
    if (handler && !tearing_down_) handler(window_event::Destroyed{});
    return {};
}

namespace {

// Runs an operation on the window labelled label and answers with its
// result; an operation without one answers with success.
template <class Operation>
auto with_window(const WindowRecord* record, const std::string& label, Operation operation) {
    using Value = std::invoke_result_t<Operation, GtkWindow*>;
    using Answer = std::conditional_t<std::is_void_v<Value>, Status, Result<Value>>;
    // A null record gives an error naming the label. An operation returning void gives a plain
    // Status; any other gives Result of its value.
    GtkWidget* window = record != nullptr ? record->window.get() : nullptr;
    if (window == nullptr) return Answer(make_error("no window labelled " + label));
    if constexpr (std::is_void_v<Value>) {
        operation(GTK_WINDOW(window));
        return Answer();
    } else {
        return Answer(operation(GTK_WINDOW(window)));
    }
}

}  // namespace

// Shows the window through with_window, which reports an unknown label as an error.
Status GtkShell::show_window(const std::string& label) {
    return with_window(find_window(label), label, [](GtkWindow* window) { gtk_widget_show(GTK_WIDGET(window)); });
}

Status GtkShell::hide_window(const std::string& label) {
    return with_window(find_window(label), label, [](GtkWindow* window) { gtk_widget_hide(GTK_WIDGET(window)); });
}

Status GtkShell::unminimize_window(const std::string& label) {
    return with_window(find_window(label), label, [](GtkWindow* window) { gtk_window_deiconify(window); });
}

// gtk_window_present raises the window and asks for focus.
Status GtkShell::focus_window(const std::string& label) {
    return with_window(find_window(label), label, [](GtkWindow* window) { gtk_window_present(window); });
}

// gtk_window_close asks GTK to close the window the way the close button does, so the request
// reaches on_delete and the handler can prevent it.
Status GtkShell::request_close_window(const std::string& label) {
    return with_window(find_window(label), label, [](GtkWindow* window) { gtk_window_close(window); });
}

// Both titles are set because the header bar shows its own title, not the window's.
Status GtkShell::set_window_title(const std::string& label, const std::string& title) {
    auto* window = find_window(label);
    if (window == nullptr) return no_such("window", label);
    gtk_window_set_title(GTK_WINDOW(window->window.get()), title.c_str());
    gtk_header_bar_set_title(GTK_HEADER_BAR(window->header_bar.get()), title.c_str());
    return {};
}

Result<bool> GtkShell::window_is_visible(const std::string& label) const {
    return with_window(find_window(label), label, [](GtkWindow* window) { return bool(gtk_widget_get_visible(GTK_WIDGET(window))); });
}

Result<bool> GtkShell::window_is_focused(const std::string& label) const {
    return with_window(find_window(label), label, [](GtkWindow* window) { return bool(gtk_window_is_active(window)); });
}

// GTK's scale factor is an integer; it is returned as a double.
Result<double> GtkShell::scale_factor(const std::string& label) const {
    return with_window(find_window(label), label,
                       [](GtkWindow* window) { return double(gtk_widget_get_scale_factor(GTK_WIDGET(window))); });
}

// The inner size is the overlay's allocation, so the header bar is not counted.
Result<PhysicalSize> GtkShell::inner_size(const std::string& label) const {
    auto* window = find_window(label);
    if (window == nullptr) return no_such("window", label);
    return allocated_size(window->overlay.get(), gtk_widget_get_scale_factor(window->window.get()));
}

// The colour is stored so that a later change of appearance rebuilds the style with it.
Status GtkShell::set_title_bar_colour(const std::string& label, Colour colour) {
    auto* window = find_window(label);
    if (window == nullptr) return no_such("window", label);
    window->title_bar_colour = colour;
    apply_title_bar_style(*window);
    return {};
}

Status GtkShell::show_notice(const std::string& label, const std::string& text) {
    auto* window = find_window(label);
    if (window == nullptr) return no_such("window", label);
    // The empty key marks a notice of the window itself; web view notices are keyed by their web
    // view's label.
    window->notice_bar->add("", text);
    return {};
}

// The web view is found first, and its window through the label stored in the web view's record.
Status GtkShell::show_webview_notice(const std::string& webview_label, const std::string& text) {
    if (!on_main_thread()) return off_main_thread();
    auto* view = find_webview(webview_label);
    if (view == nullptr) return no_such("web view", webview_label);
    auto* window = find_window(view->window_label);
    if (window == nullptr) return no_such("window", view->window_label);
    window->notice_bar->add(webview_label, text);
    return {};
}

Status GtkShell::clear_webview_notice(const std::string& webview_label) {
    if (!on_main_thread()) return off_main_thread();
    auto* view = find_webview(webview_label);
    if (view == nullptr) return no_such("web view", webview_label);
    drop_webview_notice(*view);
    return {};
}

void GtkShell::drop_webview_notice(const WebViewRecord& view) {
    // When the window is already gone there is nothing to drop. The result of drop is ignored.
    if (auto* window = find_window(view.window_label)) (void)window->notice_bar->drop(view.label);
}

void GtkShell::refresh_notice(const std::string& window_label) {
    if (auto* window = find_window(window_label)) window->notice_bar->refresh();
}

// The actions capture the record by reference. They live in the NoticeBar, which the record itself
// owns.
void GtkShell::attach_notice_bar(WindowRecord& window) {
    NoticeBar::Actions actions;
    // Answers with the front web view's label, or with an empty string when there is none.
    actions.front = [this, &window] {
        const WebViewRecord* front = front_webview(window);
        return front != nullptr ? front->label : std::string();
    };
    // The same way in as the application's Resync.
    actions.reload = [this](const std::string& webview) { (void)reload(webview); };
    // The button took the keyboard focus on its press; it goes back to the
    // web view that last had it, or else the window's own.
    actions.answered = [this, &window] {
        // Falls back to the window's main web view, which carries the window's label, when the
        // remembered one is gone, belongs to another window, or is hidden.
        const WebViewRecord* view = find_webview(window.focused_webview);
        if (view == nullptr || view->window_label != window.label ||
            !gtk_widget_get_visible(GTK_WIDGET(view->view.get())))
            view = find_webview(window.label);
        if (view != nullptr) gtk_widget_grab_focus(GTK_WIDGET(view->view.get()));
    };
    // The bar is built on the overlay so it lies above the web views.
    window.notice_bar = std::make_unique<NoticeBar>(GTK_OVERLAY(window.overlay.get()), std::move(actions));
}

// The appearance is stored and the title bar style rebuilt together with the stored colour.
Status GtkShell::set_appearance(const std::string& label, Appearance appearance) {
    auto* window = find_window(label);
    if (window == nullptr) return no_such("window", label);
    window->appearance = appearance;
    apply_title_bar_style(*window);
    return {};
}

void GtkShell::apply_title_bar_style(WindowRecord& window) {
    // One provider per window, matched by the header bar's unique name:
    // GTK's dark-theme preference is process-wide and would repaint every
    // window at once.
    if (!window.title_bar_css) {
        // The provider is made on the first call and then reused, so each later call only reloads
        // its rules.
        window.title_bar_css = GObjectPtr<GtkCssProvider>::adopt(gtk_css_provider_new());
        gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window.window.get()),
                                                  GTK_STYLE_PROVIDER(window.title_bar_css.get()),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    // The rules are built for the header bar's unique name, so they match this window's bar only.
    const std::string css = title_bar_css(gtk_widget_get_name(window.header_bar.get()), window.title_bar_colour,
                                          window.appearance);
    // Loading new data replaces the provider's previous rules.
    gtk_css_provider_load_from_data(window.title_bar_css.get(), css.c_str(), gssize(css.size()), nullptr);
}

Status GtkShell::add_child_webview(const std::string& window_label, WebViewSpec spec, LogicalPoint position,
                                   LogicalSize size) {
    if (!on_main_thread()) return off_main_thread();
    auto* window = find_window(window_label);
    if (window == nullptr) return no_such("window", window_label);
    // The label is checked before create_webview so a taken label builds nothing.
    if (label_in_use(spec.label)) return make_error("the label " + spec.label + " is in use");
    auto webview = create_webview(std::move(spec), window_label, nullptr);
    if (!webview) return webview.error();
    GtkWidget* view = GTK_WIDGET(webview.value()->view.get());
    // The view is added as an overlay above the main web view, and is placed by on_child_position.
    gtk_overlay_add_overlay(GTK_OVERLAY(window->overlay.get()), view);
    const std::string label = webview.value()->label;
    (void)set_webview_position(label, position);
    (void)set_webview_size(label, size);
    // Position and size are stored before showing, so the view's first allocation already uses
    // them.
    gtk_widget_show(view);
    // It lies in front now, under the bar.
    window->notice_bar->refresh();
    return {};
}

namespace {

// The main web view shares its window's label; any web view with another label was added with
// add_child_webview.
bool is_added_webview(const WebViewRecord& view) { return view.label != view.window_label; }

}  // namespace

// Moves and resizes often come from a handler of the window's own resize,
// in the middle of an allocation, where a resize request would be lost.
void GtkShell::queue_child_layout(const std::string& window_label) {
    // Only one relayout idle is queued per window at a time, and any number of moves before it
    // runs share a single pass.
    auto* window = find_window(window_label);
    if (window != nullptr && window->pending_layout == 0)
        window->pending_layout = g_idle_add(WindowSignals::relayout, window);
}

Result<PhysicalPoint> GtkShell::webview_position(const std::string& label) const {
    auto* view = find_webview(label);
    if (view == nullptr) return no_such("web view", label);
    // The main web view fills the window, so its position is reported as the origin.
    if (!is_added_webview(*view)) return PhysicalPoint{0, 0};
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(view->view.get()));
    // The stored logical position is scaled and rounded, so (10.4, 20.6) at scale 2 gives (21,
    // 41).
    return PhysicalPoint{int(std::lround(view->placed_position.x * scale)),
                         int(std::lround(view->placed_position.y * scale))};
}

Result<PhysicalSize> GtkShell::webview_size(const std::string& label) const {
    auto* view = find_webview(label);
    if (view == nullptr) return no_such("web view", label);
    GtkWidget* widget = GTK_WIDGET(view->view.get());
    const int scale = gtk_widget_get_scale_factor(widget);
    // The main web view's size is its allocation; an added one reports its stored size, which may
    // not yet be laid out.
    if (!is_added_webview(*view)) return allocated_size(widget, scale);
    return PhysicalSize{physical(view->placed_size.width, scale), physical(view->placed_size.height, scale)};
}

Status GtkShell::set_webview_position(const std::string& label, LogicalPoint position) {
    auto* view = find_webview(label);
    if (view == nullptr) return no_such("web view", label);
    // The main web view is placed by the overlay itself, so it cannot be moved.
    if (!is_added_webview(*view)) return make_error("the web view " + label + " fills its window");
    view->placed_position = position;
    queue_child_layout(view->window_label);
    return {};
}

Status GtkShell::set_webview_size(const std::string& label, LogicalSize size) {
    auto* view = find_webview(label);
    if (view == nullptr) return no_such("web view", label);
    if (!is_added_webview(*view)) return make_error("the web view " + label + " fills its window");
    // The stored size takes effect at the queued relayout, through on_child_position.
    view->placed_size = size;
    queue_child_layout(view->window_label);
    return {};
}

Status GtkShell::show_webview(const std::string& label) {
    auto* record = find_webview(label);
    if (record == nullptr) return no_such("web view", label);
    gtk_widget_show(GTK_WIDGET(record->view.get()));
    // Showing a view can change which web view is in front, so the notice bar is refreshed.
    refresh_notice(record->window_label);
    return {};
}

Status GtkShell::hide_webview(const std::string& label) {
    auto* record = find_webview(label);
    if (record == nullptr) return no_such("web view", label);
    gtk_widget_hide(GTK_WIDGET(record->view.get()));
    // Hiding a view can change which web view is in front, so the notice bar is refreshed.
    refresh_notice(record->window_label);
    return {};
}

Status GtkShell::focus_webview(const std::string& label) {
    auto* record = find_webview(label);
    if (record == nullptr) return no_such("web view", label);
    // Taking focus inside this window sends set-focus, so on_set_focus records this view as the
    // one that focus returns to.
    gtk_widget_grab_focus(GTK_WIDGET(record->view.get()));
    return {};
}

}  // namespace tavlin::window_shell::gtk
