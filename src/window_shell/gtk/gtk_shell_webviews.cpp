// Web views of the GTK shell: the shared website data store, the settings
// every web view gets, the engine's callbacks, and the web-view operations.
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "window_shell/gtk/file_drop.hpp"
#include "window_shell/gtk/gtk_menu_bar.hpp"
#include "window_shell/gtk/gtk_shell.hpp"
#include "window_shell/gtk/page_call_messages.hpp"
#include "window_shell/gtk/page_return.hpp"
#include "window_shell/gtk/page_transport.hpp"
#include "window_shell/gtk/window_placement.hpp"

namespace tavlin::window_shell::gtk {
namespace {

// What the engine hands over with a new-window request: the web view that
// asked, to which the new web view must be related.
struct EngineRequest {
    static constexpr std::uint32_t MAGIC = 0x7a71e0e5;
    std::uint32_t magic = MAGIC;
    // Tells requests apart for good, unlike their addresses, which are
    // reused once a request is gone.
    std::uint64_t serial = 0;
    GObjectPtr<WebKitWebView> opener;
};

std::uint64_t next_request_serial = 1;

const EngineRequest* engine_request_of(const WindowFeatures* features) {
    if (features == nullptr || !features->engine_request) return nullptr;
    const auto* request = static_cast<const EngineRequest*>(features->engine_request.get());
    return request->magic == EngineRequest::MAGIC ? request : nullptr;
}

}  // namespace

WebKitWebView* requesting_webview(const WindowFeatures* features) {
    const EngineRequest* request = engine_request_of(features);
    return request != nullptr ? request->opener.get() : nullptr;
}

namespace {

void add_top_frame_script(WebKitUserContentManager* content, const std::string& source) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

GObjectPtr<WebKitSettings> webview_settings(const std::string& user_agent, HardwareAcceleration acceleration) {
    auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
    WebKitSettings* raw = settings.get();
    if (!user_agent.empty()) webkit_settings_set_user_agent(raw, user_agent.c_str());
    webkit_settings_set_enable_media_stream(raw, TRUE);
    webkit_settings_set_enable_webrtc(raw, TRUE);
    // The new-window callback decides which windows open, not the engine.
    webkit_settings_set_javascript_can_open_windows_automatically(raw, TRUE);
    // Accelerated compositing fails without a GPU (virtual displays in
    // tests); everywhere else the engine's own policy stands.
    if (acceleration == HardwareAcceleration::Off)
        webkit_settings_set_hardware_acceleration_policy(raw, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    return settings;
}

// Tells the web view's address callback of the address it shows now,
// unless that is the one told last.
void report_address(WebViewRecord& record, AddressChange::Kind kind) {
    const char* uri = webkit_web_view_get_uri(record.view.get());
    const std::string address = uri != nullptr ? uri : "";
    if (kind == AddressChange::Kind::Rewritten && address == record.reported_uri) return;
    record.reported_uri = address;
    if (!record.on_address) return;
    auto callback = record.on_address;  // it may destroy the web view
    callback(AddressChange{kind, address});
}

// Enough for the navigations of one page and its frames in flight at once.
constexpr std::size_t RECENT_ACTIONS_KEPT = 16;

std::string without_fragment(std::string_view uri) { return std::string(uri.substr(0, uri.find('#'))); }

// Only an action the user's gesture started counts as theirs: a page's
// script that clicks a link or submits a form on its own is a script. A
// redirect hop is asked about with the gesture and the type of the
// navigation it belongs to, so it keeps that navigation's kind.
NavigationKind navigation_kind(WebKitNavigationAction* action) {
    const NavigationKind otherwise =
        webkit_navigation_action_is_redirect(action) ? NavigationKind::Redirect : NavigationKind::Other;
    if (!webkit_navigation_action_is_user_gesture(action)) return otherwise;
    switch (webkit_navigation_action_get_navigation_type(action)) {
        case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
            return NavigationKind::UserLinkClick;
        case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
            return NavigationKind::UserFormSubmission;
        default:
            return otherwise;
    }
}

void note_action(WebViewRecord& record, WebKitNavigationAction* action) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri == nullptr) return;
    auto& recent = record.recent_actions;
    if (recent.size() == RECENT_ACTIONS_KEPT) recent.erase(recent.begin());
    recent.emplace_back(without_fragment(uri), navigation_kind(action));
}

// The kind of the newest navigation the engine asked about for the
// address; a redirect's hop is asked about under the address it leads to.
NavigationKind kind_of(const WebViewRecord& record, const std::string& uri) {
    const std::string wanted = without_fragment(uri);
    for (auto it = record.recent_actions.rbegin(); it != record.recent_actions.rend(); ++it)
        if (it->first == wanted) return it->second;
    return NavigationKind::Other;
}

WebProcessEnd process_end_of(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return WebProcessEnd::MemoryLimit;
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return WebProcessEnd::EndedByApplication;
        default: return WebProcessEnd::Crashed;
    }
}

// Loads the page of a web view whose page went with its web process, from
// its address: the engine's reload would bring back nothing once another
// web view sharing the process has loaded in a new one.
void load_page_again(WebViewRecord& record) {
    const PageGone gone = record.process_ended || record.load_failed ? PageGone::WithProcess : PageGone::LoadingAgain;
    if (const auto address = reload_address(gone, record.shown_uri, record.asked_uri))
        webkit_web_view_load_uri(record.view.get(), address->c_str());
    else
        webkit_web_view_reload(record.view.get());
}

// A page whose web process ended comes back in a new one. A page whose
// process does not answer cannot take a reload: the process is ended first,
// and the page loaded again once the engine has told of that end, which
// it may do inside the call that ends it or later.
void reload_page(WebViewRecord& record) {
    if (record.page_gone) {
        load_page_again(record);
        return;
    }
    if (webkit_web_view_get_is_web_process_responsive(record.view.get())) {
        webkit_web_view_reload(record.view.get());
        return;
    }
    if (record.reload_when_ended) return;  // the end is on its way
    record.reload_when_ended = true;
    webkit_web_view_terminate_web_process(record.view.get());
}

void go_back_in(WebViewRecord& record) { webkit_web_view_go_back(record.view.get()); }

void go_forward_in(WebViewRecord& record) { webkit_web_view_go_forward(record.view.get()); }

// Asks a web view's navigation callback; no callback loads everything.
bool navigation_allowed(const WebViewRecord& record, const std::string& uri) {
    if (!record.on_navigation) return true;
    auto callback = record.on_navigation;  // it may destroy the web view
    return callback(uri, kind_of(record, uri));
}

}  // namespace

struct WebViewSignals {
    // The engine does not say at a navigation action which frame it
    // targets, so nothing is decided there, only who started it noted:
    // frames are the page's own affair. A main-frame load is decided at its response, where the
    // engine does say, or when it fails before any: an unreachable host, or
    // an address of a scheme the engine cannot show (mailto:, tel:, ...),
    // which fails in the main frame alone and never reaches us from a frame.
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer data) {
        auto* record = static_cast<WebViewRecord*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            note_action(*record, webkit_navigation_policy_decision_get_navigation_action(
                                     WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
            return FALSE;
        }
        if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // new windows go to "create"
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
        const std::string uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response));
        record->decided_uri = uri;
        if (navigation_allowed(*record, uri)) return FALSE;  // the engine's default: load it
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    // A main-frame load that failed before any response was never decided:
    // decide it now, so that a refused address still goes where the
    // callback sends it and the page that is shown stays instead of the
    // engine's error page. A failed load shows no page, and neither does
    // the error page the engine loads for it.
    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent event, gchar* failing_uri, GError* error,
                                   gpointer data) {
        auto* record = static_cast<WebViewRecord*>(data);
        if (failing_uri == nullptr) return FALSE;
        // A load cancelled for another one, or ended by a decision of ours,
        // needs no decision.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
            return FALSE;
        record->load_failed = true;
        const std::string uri = failing_uri;
        const bool refused =
            event == WEBKIT_LOAD_STARTED && record->decided_uri != uri && !navigation_allowed(*record, uri);
        // Otherwise the engine shows its page for the failure, which commits
        // as any page does but is not a page shown.
        if (!refused) record->error_page_uri = uri;
        return refused ? TRUE : FALSE;
    }

    static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
        auto* record = static_cast<WebViewRecord*>(data);
        if (!record->on_new_window) return nullptr;
        auto callback = record->on_new_window;
        GtkShell* shell = record->shell;
        const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        auto request = std::make_shared<EngineRequest>();
        request->serial = next_request_serial++;
        request->opener = GObjectPtr<WebKitWebView>::retain(view);
        // The requested geometry is known only after the new web view
        // exists; the window built for it takes it when the engine is
        // ready to show it.
        WindowFeatures features{std::nullopt, std::nullopt, request};
        const NewWindowResponse response = callback(uri, std::move(features));
        if (response.kind != NewWindowResponse::Kind::Create) return nullptr;
        auto* created = shell->find_webview(response.label);
        if (created == nullptr || created->engine_request != request->serial) return nullptr;
        created->engine_request = 0;
        // What a reload brings back should its process end before it
        // showed anything.
        if (!uri.empty()) created->asked_uri = uri;
        if (auto* window = shell->find_window(created->window_label)) window->read_page_request(created->view.get());
        return GTK_WIDGET(created->view.get());
    }

    // The window built for a page's request waits, hidden, until the engine
    // has read the page's requested geometry.
    static void on_ready_to_show(WebKitWebView*, gpointer data) {
        auto* record = static_cast<WebViewRecord*>(data);
        auto* window = record->shell->find_window(record->window_label);
        if (window == nullptr || !window->wants_page_geometry) return;
        window->wants_page_geometry = false;
        size_for_page_request(window->window.get(), window->page_request, window->promised_size,
                              window->opener_frame);
        gtk_widget_show(window->window.get());
    }

    // The page closes its own window (window.close(), or its opener closing
    // it): the same request as the user's close button, so the window's
    // event handler hears CloseRequested first. A side pane shares its
    // window with other web views and never closes it, nor does a page
    // whose spec forbids it.
    static void on_close(WebKitWebView*, gpointer data) {
        auto* record = static_cast<WebViewRecord*>(data);
        if (record->label != record->window_label || !record->page_may_close_window) return;
        (void)record->shell->request_close_window(record->window_label);
    }

    // Each main-frame load is decided afresh; a committed one shows the
    // next document. A load started after the web process ended has a new
    // one, which takes messages again. The notice about the web view goes
    // only once a page is back: a load that fails leaves it standing.
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        auto* record = static_cast<WebViewRecord*>(data);
        if (event == WEBKIT_LOAD_STARTED) {
            record->decided_uri.clear();
            const char* uri = webkit_web_view_get_uri(view);
            const std::string address = uri != nullptr ? uri : "";
            // The engine's error page loads after its load failed, with the
            // failed address.
            record->loading_error_page = !record->error_page_uri.empty() && address == record->error_page_uri;
            record->error_page_uri.clear();
            if (!record->loading_error_page) {
                record->load_failed = false;
                if (!address.empty()) record->asked_uri = address;
            }
            if (record->process_ended) record->shell->note_process_ended(*record, false);
        }
        if (event == WEBKIT_LOAD_COMMITTED) {
            if (!record->loading_error_page) {
                if (std::exchange(record->page_gone, false)) gtk_widget_queue_draw(GTK_WIDGET(view));
                const char* uri = webkit_web_view_get_uri(view);
                record->shown_uri = uri != nullptr ? uri : "";
                // The page is back: its notice goes. The engine's page for a
                // failed load leaves it standing.
                record->shell->drop_webview_notice(*record);
            }
            ++record->document;
            report_address(*record, AddressChange::Kind::Committed);
        }
    }

    // The engine moves a web view's address while it loads (to the address
    // asked for, through redirects, back when the load ends uncommitted);
    // only a move outside any load is the document taking a new address.
    // The engine forgets the address when the web process ends; the page
    // last shown keeps it.
    static void on_uri(WebKitWebView* view, GParamSpec*, gpointer data) {
        auto* record = static_cast<WebViewRecord*>(data);
        if (webkit_web_view_is_loading(view) || record->process_ended) return;
        report_address(*record, AddressChange::Kind::Rewritten);
        if (!record->page_gone && !record->loading_error_page) record->shown_uri = record->reported_uri;
    }

    // The page went with its web process: a crash, the system ending it
    // for its memory, or the application. Told once; the page is brought
    // back by a reload, a step in history or a navigation. Its document is
    // gone too: a script meant for it is told so, also once a reload has
    // started and before it commits. A reload that ended a process that
    // did not answer loads the page again here, once the end is told: the
    // notice of the end stands until that load takes it down.
    static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
        auto* record = static_cast<WebViewRecord*>(data);
        GtkShell* shell = record->shell;
        record->process_ended_document = record->document;
        ++record->document;
        record->page_gone = true;
        record->error_page_uri.clear();
        gtk_widget_queue_draw(GTK_WIDGET(record->view.get()));
        record->told_unresponsive = false;
        const bool reload = std::exchange(record->reload_when_ended, false);
        shell->note_process_ended(*record, true);
        const std::string label = record->label;  // the report may destroy the web view
        const std::uint64_t serial = record->serial;
        if (shell->config_.reports_web_process_end) {
            auto report = shell->config_.reports_web_process_end;
            report(*shell, label, process_end_of(reason));
        }
        if (!reload) return;
        if (auto* still = shell->find_webview(label); still != nullptr && still->serial == serial)
            load_page_again(*still);
    }

    // The engine finds a web process that does not answer as it waits on
    // it, and tells when it answers again.
    static void on_responsiveness(WebKitWebView* view, GParamSpec*, gpointer data) {
        auto* record = static_cast<WebViewRecord*>(data);
        const bool answers = webkit_web_view_get_is_web_process_responsive(view) != FALSE;
        if (answers != record->told_unresponsive) return;
        record->told_unresponsive = !answers;
        GtkShell* shell = record->shell;
        if (!shell->config_.reports_web_process_responsiveness) return;
        const std::string label = record->label;  // the report may destroy the web view
        auto report = shell->config_.reports_web_process_responsiveness;
        report(*shell, label, answers);
    }

    // The engine draws nothing for a page gone with its process, and what
    // lies under the web view (the window's own page under a pane) would
    // show through and pass for it: the window's background stands in its
    // place until a page commits. Connected before the engine's drawing.
    static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
        const auto* record = static_cast<const WebViewRecord*>(data);
        if (!record->page_gone) return FALSE;
        gtk_render_background(gtk_widget_get_style_context(gtk_widget_get_toplevel(widget)), cr, 0, 0,
                              gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
        return TRUE;
    }

    static void on_title(WebKitWebView* view, GParamSpec*, gpointer data) {
        auto* record = static_cast<WebViewRecord*>(data);
        if (!record->on_title) return;
        auto callback = record->on_title;
        const char* title = webkit_web_view_get_title(view);
        callback(title != nullptr ? title : "");
    }

    static gboolean on_permission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
        const auto& grants_media = static_cast<WebViewRecord*>(data)->shell->config_.grants_media;
        const char* uri = webkit_web_view_get_uri(view);
        if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) && uri != nullptr && grants_media && grants_media(uri))
            webkit_permission_request_allow(request);
        else
            webkit_permission_request_deny(request);
        return TRUE;
    }

    // The engine hands a key back to GTK once the page and the engine both
    // left it alone; only then does the key get past the web view's own
    // handler to here. A menu item whose key the engine has no binding for
    // (Undo, Redo) runs on it, as when chosen from the menu.
    static gboolean on_key_left(WebKitWebView*, GdkEventKey* event, gpointer data) {
        GtkShell* shell = static_cast<WebViewRecord*>(data)->shell;
        return shell->menu_bar_ && shell->menu_bar_->run_key_left_by_focus(*event) ? TRUE : FALSE;
    }

    // A page call from the web process extension: sent by this web view's
    // own page, so the sender is known by construction, with the address
    // of its top frame at the moment of the call.
    static gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
        if (g_strcmp0(webkit_user_message_get_name(message), PAGE_CALL_MESSAGE) != 0) return FALSE;
        auto* record = static_cast<WebViewRecord*>(data);
        GtkShell* shell = record->shell;
        AnswerSink sink = page_call_reply(message);
        auto received = read_page_call_parameters(webkit_user_message_get_parameters(message));
        if (!received) {
            sink(CommandAnswer{false, nullptr, "malformed page call: not a page call message"});
            return TRUE;
        }
        // The hook may destroy this web view: the labels are copied first.
        const std::string label = record->label;
        const std::string window_label = record->window_label;
        const PageCallRules rules{shell->config_.admits, shell->config_.argument_limits,
                                  shell->config_.reports_oversized_call, shell->hooks_.on_command};
        dispatch_page_message(*shell, rules, label, window_label, received->page_url, received->message,
                              std::move(sink));
        return TRUE;
    }

    // --- Files dragged over a web view whose drops the shell takes --------

    static PhysicalPointF window_point(WebViewRecord& record, GtkWidget* widget, int x, int y) {
        auto* window = record.shell->find_window(record.window_label);
        int origin_x = 0;
        int origin_y = 0;
        if (window != nullptr)
            gtk_widget_translate_coordinates(widget, window->overlay.get(), 0, 0, &origin_x, &origin_y);
        return drop_position(x, y, origin_x, origin_y, gtk_widget_get_scale_factor(widget));
    }

    static void emit_drop(WebViewRecord& record, FileDropEvent event) {
        if (record.label == record.window_label) {
            record.shell->emit_window_event(record.window_label, window_event::FileDrop{std::move(event)});
        } else if (record.on_file_drop) {
            auto callback = record.on_file_drop;
            callback(event);
        }
    }

    static void cancel_leave(WebViewRecord& record) {
        if (record.drag.pending_leave != 0) g_source_remove(record.drag.pending_leave);
        record.drag.pending_leave = 0;
    }

    static bool carries_files(GdkDragContext* context) {
        const GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
        for (GList* target = gdk_drag_context_list_targets(context); target != nullptr; target = target->next)
            if (GDK_POINTER_TO_ATOM(target->data) == uri_list) return true;
        return false;
    }

    static gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                                   gpointer data) {
        auto* record = static_cast<WebViewRecord*>(data);
        if (!carries_files(context)) return FALSE;
        cancel_leave(*record);
        record->drag.position = window_point(*record, widget, x, y);
        if (!record->drag.entered) {
            record->drag.entered = true;
            gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
        } else if (record->drag.enter_reported) {
            emit_drop(*record, FileDropEvent{FileDropKind::Over, {}, record->drag.position});
        }
        gdk_drag_status(context, GDK_ACTION_COPY, time);
        return TRUE;
    }

    static gboolean emit_pending_leave(gpointer data) {
        auto* record = static_cast<WebViewRecord*>(data);
        record->drag = DragState{};
        emit_drop(*record, FileDropEvent{FileDropKind::Leave, {}, std::nullopt});
        return G_SOURCE_REMOVE;
    }

    static void on_drag_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer data) {
        auto* record = static_cast<WebViewRecord*>(data);
        if (!carries_files(context)) return;
        g_signal_stop_emission_by_name(widget, "drag-leave");
        // GTK reports a leave just before every drop; only a leave that no
        // drop follows is one.
        cancel_leave(*record);
        record->drag.pending_leave = g_idle_add(emit_pending_leave, record);
    }

    static gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                                 gpointer data) {
        auto* record = static_cast<WebViewRecord*>(data);
        if (!carries_files(context)) return FALSE;
        cancel_leave(*record);
        record->drag.dropping = true;
        record->drag.position = window_point(*record, widget, x, y);
        gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
        return TRUE;
    }

    static void on_drag_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection,
                             guint, guint time, gpointer data) {
        auto* record = static_cast<WebViewRecord*>(data);
        if (!carries_files(context)) return;
        g_signal_stop_emission_by_name(widget, "drag-data-received");
        // Paths asked for on entering may arrive after the drag has left.
        if (!record->drag.entered && !record->drag.dropping) return;
        const auto* bytes = reinterpret_cast<const char*>(gtk_selection_data_get_data(selection));
        const gint length = gtk_selection_data_get_length(selection);
        auto paths = dropped_file_paths(bytes != nullptr && length > 0 ? std::string_view(bytes, length) : "",
                                        g_get_host_name());
        if (record->drag.dropping) {
            const auto position = record->drag.position;
            record->drag = DragState{};
            gtk_drag_finish(context, TRUE, FALSE, time);
            emit_drop(*record, FileDropEvent{FileDropKind::Drop, std::move(paths), position});
        } else {
            record->drag.enter_reported = true;
            emit_drop(*record, FileDropEvent{FileDropKind::Enter, std::move(paths), record->drag.position});
        }
    }
};

WebKitWebContext* GtkShell::web_context() {
    if (context_) return context_.get();
    if (!data_dir_) {
        // Without a data directory the engine keeps its data in its own
        // default place, still shared by every web view.
        context_ = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new());
        apply_network_proxy(webkit_web_context_get_website_data_manager(context_.get()));
        load_page_transport(context_.get());
        return context_.get();
    }
    std::error_code ignored;
    std::filesystem::create_directories(*data_dir_, ignored);
    const std::string data = (*data_dir_ / "webkit").string();
    const std::string cache = (*data_dir_ / "webkit-cache").string();
    auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    context_ = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
    // Cookies persist, so a sign-in outlives the process.
    const std::string cookies = (*data_dir_ / "webkit" / "cookies.sqlite").string();
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager.get()),
                                                 cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    apply_network_proxy(manager.get());
    load_page_transport(context_.get());
    return context_.get();
}

// Before the context starts its first web process, which loads the
// extension. Without it, pages get no page API at all.
void GtkShell::load_page_transport(WebKitWebContext* context) {
    if (!web_extensions_dir_) return;
    webkit_web_context_set_web_extensions_directory(context, web_extensions_dir_->c_str());
    // The argument limits go along, so that a call past its limit leaves
    // its arguments in the web process.
    GVariantBuilder limits;
    g_variant_builder_init(&limits, G_VARIANT_TYPE("a{st}"));
    for (const auto& [command, bytes] : config_.argument_limits.by_command)
        g_variant_builder_add(&limits, "{st}", command.c_str(),
                              static_cast<guint64>(config_.argument_limits.limit_for(command)));
    const auto default_limit = static_cast<guint64>(config_.argument_limits.limit_for(std::string_view()));
    webkit_web_context_set_web_extensions_initialization_user_data(
        context, g_variant_new(PAGE_TRANSPORT_SETUP, config_.page_api_global.c_str(), default_limit, &limits));
}

void GtkShell::apply_network_proxy(WebKitWebsiteDataManager* manager) {
    if (!config_.network_proxy || manager == nullptr) return;
    const char* direct[] = {"127.0.0.1", "localhost", "::1", nullptr};
    std::unique_ptr<WebKitNetworkProxySettings, decltype(&webkit_network_proxy_settings_free)> settings(
        webkit_network_proxy_settings_new(config_.network_proxy->c_str(), direct),
        &webkit_network_proxy_settings_free);
    webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                           settings.get());
}

Result<WebViewRecord*> GtkShell::create_webview(WebViewSpec spec, const std::string& window_label,
                                                const WindowFeatures* features) {
    if (spec.label.empty()) return make_error("a web view needs a label");
    const EngineRequest* request = engine_request_of(features);
    if (features != nullptr && features->engine_request && request == nullptr)
        return make_error("the window features do not come from this shell");

    auto record = std::make_unique<WebViewRecord>();
    record->shell = this;
    record->label = spec.label;
    record->serial = next_webview_serial_++;
    record->window_label = window_label;
    record->on_navigation = std::move(spec.on_navigation);
    record->on_new_window = std::move(spec.on_new_window);
    record->on_title = std::move(spec.on_title);
    record->on_address = std::move(spec.on_address);
    record->on_file_drop = std::move(spec.on_file_drop);
    record->file_drop = spec.file_drop;
    record->page_may_close_window = spec.page_may_close_window;
    record->engine_request = request != nullptr ? request->serial : 0;
    // A web view built for a page's request is asked its address by the
    // engine, which tells it as the load starts.
    if (request == nullptr) record->asked_uri = spec.url;
    // The page API comes from the web process extension, not from the
    // user content: the engine gives a popup its opener's user content.
    record->content = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    if (!spec.init_script.empty()) add_top_frame_script(record->content.get(), spec.init_script);

    auto settings = webview_settings(spec.user_agent, config_.hardware_acceleration);
    GtkWidget* widget =
        request != nullptr
            ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", request->opener.get(), "settings",
                                      settings.get(), "user-content-manager", record->content.get(), nullptr))
            : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context(), "settings",
                                      settings.get(), "user-content-manager", record->content.get(), nullptr));
    record->view = GObjectPtr<WebKitWebView>::retain_sink(WEBKIT_WEB_VIEW(widget));

    WebViewRecord* raw = record.get();
    auto& connections = raw->connections;
    connections.emplace_back(widget, "decide-policy", G_CALLBACK(WebViewSignals::on_decide_policy), raw);
    connections.emplace_back(widget, "load-failed", G_CALLBACK(WebViewSignals::on_load_failed), raw);
    connections.emplace_back(widget, "load-changed", G_CALLBACK(WebViewSignals::on_load_changed), raw);
    connections.emplace_back(widget, "create", G_CALLBACK(WebViewSignals::on_create), raw);
    connections.emplace_back(widget, "notify::uri", G_CALLBACK(WebViewSignals::on_uri), raw);
    connections.emplace_back(widget, "notify::title", G_CALLBACK(WebViewSignals::on_title), raw);
    connections.emplace_back(widget, "permission-request", G_CALLBACK(WebViewSignals::on_permission), raw);
    connections.emplace_back(widget, "close", G_CALLBACK(WebViewSignals::on_close), raw);
    connections.emplace_back(widget, "user-message-received", G_CALLBACK(WebViewSignals::on_user_message), raw);
    connections.emplace_back(widget, "web-process-terminated", G_CALLBACK(WebViewSignals::on_web_process_terminated),
                             raw);
    connections.emplace_back(widget, "draw", G_CALLBACK(WebViewSignals::on_draw), raw);
    connections.emplace_back(widget, "notify::is-web-process-responsive",
                             G_CALLBACK(WebViewSignals::on_responsiveness), raw);
    connections.emplace_back(widget, "key-press-event", G_CALLBACK(WebViewSignals::on_key_left), raw,
                             G_CONNECT_AFTER);
    if (request != nullptr)
        connections.emplace_back(widget, "ready-to-show", G_CALLBACK(WebViewSignals::on_ready_to_show), raw);
    if (raw->file_drop == FileDropHandling::Shell) {
        // Connected before the engine's own handlers, which never see a
        // drag of files.
        connections.emplace_back(widget, "drag-motion", G_CALLBACK(WebViewSignals::on_drag_motion), raw);
        connections.emplace_back(widget, "drag-leave", G_CALLBACK(WebViewSignals::on_drag_leave), raw);
        connections.emplace_back(widget, "drag-drop", G_CALLBACK(WebViewSignals::on_drag_drop), raw);
        connections.emplace_back(widget, "drag-data-received", G_CALLBACK(WebViewSignals::on_drag_data), raw);
    }

    {
        std::lock_guard lock(labels_mutex_);
        live_webviews_.insert(raw->label);
    }
    webviews_.emplace(raw->label, std::move(record));
    // A web view built for a page's request gets its page from the engine.
    if (request == nullptr && !spec.url.empty()) webkit_web_view_load_uri(raw->view.get(), spec.url.c_str());
    return raw;
}

void GtkShell::forget_webview(const std::string& label) {
    if (auto* view = find_webview(label)) {
        WebViewSignals::cancel_leave(*view);
        view->connections.clear();
    }
    std::lock_guard lock(labels_mutex_);
    live_webviews_.erase(label);
    processless_webviews_.erase(label);
}

void GtkShell::note_process_ended(WebViewRecord& view, bool ended) {
    view.process_ended = ended;
    std::lock_guard lock(labels_mutex_);
    if (ended)
        processless_webviews_.insert(view.label);
    else
        processless_webviews_.erase(view.label);
}

Status GtkShell::step_webview(const std::string& label, void (*step)(WebViewRecord&)) {
    auto* view = find_webview(label);
    if (view == nullptr) return no_such("web view", label);
    step(*view);
    return {};
}

Status GtkShell::reload(const std::string& label) {
    if (on_main_thread()) return step_webview(label, reload_page);
    {
        std::lock_guard lock(labels_mutex_);
        if (!live_webviews_.contains(label)) return no_such("web view", label);
    }
    return post([this, label] { (void)step_webview(label, reload_page); });
}

Status GtkShell::go_back(const std::string& label) { return step_webview(label, go_back_in); }

Status GtkShell::go_forward(const std::string& label) { return step_webview(label, go_forward_in); }

Status GtkShell::navigate(const std::string& label, const std::string& url) {
    auto* view = find_webview(label);
    if (view == nullptr) return no_such("web view", label);
    view->asked_uri = url;
    webkit_web_view_load_uri(view->view.get(), url.c_str());
    return {};
}

namespace {

// Asked in a script world of the shell's own: the page's scripts share the
// document with it but none of their globals, prototypes or getters, and
// reading the document runs nothing of theirs.
constexpr const char* SHELL_WORLD = "tavlin-shell";
constexpr const char* EMPTY_DOCUMENT_CHECK = R"((() => {
    const root = document.documentElement;
    if (document.childNodes.length !== 1 || root === null || root.attributes.length !== 0) return false;
    for (const part of root.childNodes)
        if (part.nodeType !== Node.ELEMENT_NODE || (part.localName !== 'head' && part.localName !== 'body') ||
            part.attributes.length !== 0 || part.childNodes.length !== 0)
            return false;
    return root.childNodes.length === 2;
})())";

struct EmptinessAnswer {
    std::weak_ptr<bool> shell;
    std::function<void(bool)> done;
};

void on_emptiness(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<EmptinessAnswer> answer(static_cast<EmptinessAnswer*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (answer->shell.expired() || !answer->done) return;
    answer->done(value != nullptr && jsc_value_is_boolean(value) && jsc_value_to_boolean(value));
}

}  // namespace

Status GtkShell::document_is_empty(const std::string& label, std::function<void(bool empty)> done) {
    auto* view = find_webview(label);
    if (view == nullptr) return no_such("web view", label);
    // A page gone with its process cannot be asked.
    if (view->process_ended) return post([done = std::move(done)] {
        if (done) done(false);
    });
    webkit_web_view_evaluate_javascript(view->view.get(), EMPTY_DOCUMENT_CHECK, -1, SHELL_WORLD, nullptr, nullptr,
                                        on_emptiness, new EmptinessAnswer{lifetime_, std::move(done)});
    return {};
}

Result<std::string> GtkShell::current_url(const std::string& label) const {
    auto* view = find_webview(label);
    if (view == nullptr) return no_such("web view", label);
    const char* uri = webkit_web_view_get_uri(view->view.get());
    return std::string(uri != nullptr ? uri : "");
}

}  // namespace tavlin::window_shell::gtk
