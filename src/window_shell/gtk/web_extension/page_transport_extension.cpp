// The web process side of page calls. It gives the top frame of every page
// the page API (window[global].core.invoke) and sends each call as a user
// message of the page's own WebKitWebPage to its WebKitWebView, with the
// address the web process knows for the top frame at the moment of the
// call. Frames get nothing. Only the document a page shows calls for it,
// what one page may have awaiting answers is bounded, and a call whose
// arguments exceed its command's limit goes without them. Once the page is
// gone, nothing of its calls awaiting answers keeps it. The application's
// scripts for a page come the other way and run in its top frame with no
// user gesture. Runs inside WebKit's web process: GLib only.
#include <webkit2/webkit-web-extension.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "window_shell/gtk/gobject_ptr.hpp"
#include "window_shell/gtk/page_transport.hpp"
#include "window_shell/size_text.hpp"

namespace {

using tavlin::window_shell::gtk::GObjectPtr;
using tavlin::window_shell::gtk::PageBodyKind;
namespace transport = tavlin::window_shell::gtk;

// The extension lives as long as its web process.
WebKitWebExtension* the_extension = nullptr;
std::string page_api_global;

// The context of the document each page's top frame shows, by page id:
// taken when the document's window is cleared, let go of when another
// document's is or the page goes. The engine keeps a context object only
// while someone holds it, and each time the last holder lets go it tells
// the collector that a whole object graph may have been left, which brings
// the next collection forward. A script run and a call's answer each made
// one and let go of it: an idle page's title poll alone had the collector
// run about twice as often. Never destroyed: the web process ends with its
// documents still shown, and its engine may be gone before its statics.
std::unordered_map<guint64, GObjectPtr<JSCContext>>& shown_contexts =
    *new std::unordered_map<guint64, GObjectPtr<JSCContext>>();

// What the application lets each command's arguments weigh: a call past its
// command's limit is sent without them, for the application to refuse.
std::size_t default_argument_limit = 0;
std::unordered_map<std::string, std::size_t> argument_limits;

std::size_t argument_limit(GBytes* name) {
    if (name == nullptr) return default_argument_limit;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(name, &size));
    const auto found = argument_limits.find(std::string(data != nullptr ? data : "", size));
    return found != argument_limits.end() ? found->second : default_argument_limit;
}

// Builds the page API around the native send function. Everything it uses
// is taken now, before any page script runs and could replace it. The
// document's Location goes with each call for the extension to read the
// address from: its members are the engine's own and no page can redefine
// them. Views other than typed arrays (DataView) go as their bytes. Each
// call goes with an id; the document itself holds the functions that
// settle it until it is settled, and the one function that settles a call
// by id under a key no page script can take away. The installer hands that
// function back, and the web process holds it only weakly, once for the
// document: a call costs no handle of its own, and a document that is gone
// is collected at once whatever its calls were doing.
constexpr const char* INSTALLER = R"JS((function (send, name) {
  'use strict';
  var Pending = Promise;
  var Failure = Error;
  var isView = ArrayBuffer.isView;
  var Bytes = Uint8Array;
  var here = window.location;
  var resolves = Object.create(null);
  var rejects = Object.create(null);
  var last = 0;
  function settle(id, resolved, value) {
    var resolve = resolves[id];
    var reject = rejects[id];
    if (!resolve) return;
    delete resolves[id];
    delete rejects[id];
    if (resolved) resolve(value); else reject(new Failure(value));
  }
  Object.defineProperty(window, Symbol(), {value: settle});
  var shell = window[name] || {};
  var core = shell.core || {};
  core.invoke = function invoke(command, args) {
    return new Pending(function (resolve, reject) {
      if (isView(args)) args = new Bytes(args.buffer, args.byteOffset, args.byteLength);
      var id = ++last;
      resolves[id] = resolve;
      rejects[id] = reject;
      send(command, args, id, here);
    });
  };
  shell.core = core;
  window[name] = shell;
  return settle;
}))JS";

// The function of one document's page API that settles its calls by id,
// held weakly: the document holds it.
struct Settler {
    explicit Settler(JSCValue* settle_) : settle(jsc_weak_value_new(settle_)) {}
    Settler(const Settler&) = delete;
    Settler& operator=(const Settler&) = delete;
    ~Settler() { g_object_unref(settle); }
    JSCWeakValue* settle;
};

// The page whose top frame got the function, that frame, and the
// document's settle function once the page API is installed; the page is
// looked up at each call, as it may be gone by then. The frame is held
// weakly: the document holds the binding, and a frame kept by it would
// outlive its closed page and could not tell that the page went.
struct Binding {
    Binding(guint64 page_id_, WebKitFrame* frame_) : page_id(page_id_) { g_weak_ref_init(&frame, frame_); }
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;
    ~Binding() { g_weak_ref_clear(&frame); }
    guint64 page_id;
    mutable GWeakRef frame;  // g_weak_ref_get takes it non-const
    std::shared_ptr<Settler> settler;
};

// A call awaiting its answer: its id in its document's page API, that
// document's settle function, and its share of its page's bound. Once the
// page is gone the call is abandoned: WebKit never answers a call whose
// page has closed, and an answer that comes all the same settles nothing.
// The call itself stays with WebKit's pending reply.
struct PendingCall {
    std::shared_ptr<Settler> settler;
    double id;
    guint64 page_id;
    std::size_t bytes;
    bool abandoned = false;
};

// What each page has sent and not yet had answered, by page id: its calls
// and their share of its bound.
struct InFlight {
    std::unordered_set<PendingCall*> calls;
    std::size_t bytes = 0;
};
std::unordered_map<guint64, InFlight> in_flight;

// Set with the argument limits, from the heaviest of them; the refusal
// names both bounds.
std::size_t max_bytes_in_flight = 0;
std::string over_bound;

// While calls await answers, a look each second for pages the web process
// no longer has (a closed view, a destroyed window): no signal says so.
// Their calls hold nothing of them; only the count and the shown
// document's context are given up.
constexpr guint GONE_PAGE_SWEEP_SECONDS = 1;
guint gone_page_sweep = 0;

void let_go_of_gone_calls() {
    for (auto page = in_flight.begin(); page != in_flight.end();) {
        if (webkit_web_extension_get_page(the_extension, page->first) != nullptr) {
            ++page;
            continue;
        }
        for (PendingCall* call : page->second.calls) call->abandoned = true;
        // The page object lives on with the engine's pending replies; its
        // document must not.
        shown_contexts.erase(page->first);
        page = in_flight.erase(page);
    }
}

gboolean let_go_of_gone_pages(gpointer) {
    let_go_of_gone_calls();
    if (!in_flight.empty()) return G_SOURCE_CONTINUE;
    gone_page_sweep = 0;
    return G_SOURCE_REMOVE;
}

// A page's top frame goes moments after the engine closes the page, while
// the page object may live on with calls awaiting replies. Its document is
// let go of right then: the engine collects a closed page's heap soon after
// the close only if nothing holds it by then; held until the next look a
// second later, it stayed a minute and more.
guint gone_frame_look = 0;

gboolean look_after_a_gone_frame(gpointer) {
    gone_frame_look = 0;
    let_go_of_gone_calls();
    if (in_flight.empty() && gone_page_sweep != 0) {
        g_source_remove(gone_page_sweep);
        gone_page_sweep = 0;
    }
    return G_SOURCE_REMOVE;
}

void on_top_frame_gone(gpointer, GObject*) {
    // Looked at once the engine is done with the frame, not inside its
    // teardown.
    if (gone_frame_look == 0)
        gone_frame_look = g_idle_add_full(G_PRIORITY_HIGH, look_after_a_gone_frame, nullptr, nullptr);
}

// Each top frame is watched once, whatever number of documents it shows.
void watch_top_frame(WebKitFrame* frame) {
    static const GQuark watched = g_quark_from_static_string("tavlin-top-frame-watched");
    if (g_object_get_qdata(G_OBJECT(frame), watched) != nullptr) return;
    g_object_set_qdata(G_OBJECT(frame), watched, GINT_TO_POINTER(1));
    g_object_weak_ref(G_OBJECT(frame), on_top_frame_gone, nullptr);
}

void track(PendingCall* call) {
    InFlight& page = in_flight[call->page_id];
    page.calls.insert(call);
    page.bytes += call->bytes;
    if (gone_page_sweep == 0)
        gone_page_sweep = g_timeout_add_seconds(GONE_PAGE_SWEEP_SECONDS, let_go_of_gone_pages, nullptr);
}

// An answered call gives its share of the bound back.
void forget(PendingCall* call) {
    auto found = in_flight.find(call->page_id);
    if (found == in_flight.end() || found->second.calls.erase(call) == 0) return;
    found->second.bytes -= call->bytes;
    if (found->second.calls.empty()) in_flight.erase(found);
    // With nothing awaiting an answer there is nothing to look for: a call
    // answered at once (the badge's, every few seconds) costs the idle web
    // process no wake-up a second later.
    if (in_flight.empty() && gone_page_sweep != 0) {
        g_source_remove(gone_page_sweep);
        gone_page_sweep = 0;
    }
}

// Whether a call of bytes more fits in what the page may have awaiting
// answers.
bool within_bound(guint64 page_id, std::size_t bytes) {
    const auto found = in_flight.find(page_id);
    static const InFlight nothing;
    const InFlight& page = found != in_flight.end() ? found->second : nothing;
    return page.calls.size() < transport::MAX_CALLS_IN_FLIGHT && bytes <= max_bytes_in_flight - page.bytes;
}

GVariant* byte_array(const void* data, gsize size) {
    return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, size != 0 ? data : "", size, 1);
}

GVariant* bytes_of(GBytes* bytes) { return g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, bytes, TRUE); }

gsize size_of(GBytes* bytes) { return bytes != nullptr ? g_bytes_get_size(bytes) : 0; }

// The body of a call: its arguments as the engine writes them in JSON, or
// the bytes of an ArrayBuffer or typed array.
GBytes* read_body(JSCValue* args, PageBodyKind& kind) {
    if (jsc_value_is_undefined(args) || jsc_value_is_null(args)) {
        kind = PageBodyKind::Json;
        return g_bytes_new_static("null", 4);
    }
    if (jsc_value_is_array_buffer(args)) {
        gsize size = 0;
        const void* data = jsc_value_array_buffer_get_data(args, &size);
        kind = PageBodyKind::Bytes;
        return g_bytes_new(data, data != nullptr ? size : 0);
    }
    if (jsc_value_is_typed_array(args)) {
        gsize length = 0;
        const void* data = jsc_value_typed_array_get_data(args, &length);
        kind = PageBodyKind::Bytes;
        return g_bytes_new(data, data != nullptr ? jsc_value_typed_array_get_size(args) : 0);
    }
    char* json = jsc_value_to_json(args, 0);
    if (json == nullptr) {
        // A cycle or a value JSON cannot hold: the engine threw, and the
        // page gets the shell's rejection instead.
        jsc_context_clear_exception(jsc_value_get_context(args));
        kind = PageBodyKind::Unreadable;
        return g_bytes_new_static("", 0);
    }
    kind = PageBodyKind::Json;
    return g_bytes_new_take(json, strlen(json));
}

// Rejects a call with a text, if its document is still there.
void reject_with_text(const Settler& settler, double id, const char* text) {
    g_autoptr(JSCValue) settle = jsc_weak_value_get_value(settler.settle);
    if (settle == nullptr) return;
    g_autoptr(JSCValue) ignored = jsc_value_function_call(settle, G_TYPE_DOUBLE, id, G_TYPE_BOOLEAN, FALSE,
                                                          G_TYPE_STRING, text, G_TYPE_NONE);
    jsc_context_clear_exception(jsc_value_get_context(settle));
}

void on_answer(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(WebKitUserMessage) reply =
        webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
    // The page went before its answer came: nothing of it is left to call.
    if (pending->abandoned) return;
    forget(pending.get());
    if (reply == nullptr) {
        reject_with_text(*pending->settler, pending->id,
                         error != nullptr ? error->message : "the call was not answered");
        return;
    }
    GVariant* parameters = webkit_user_message_get_parameters(reply);
    if (g_strcmp0(webkit_user_message_get_name(reply), transport::PAGE_ANSWER_MESSAGE) != 0 ||
        parameters == nullptr ||
        !g_variant_is_of_type(parameters, G_VARIANT_TYPE(transport::PAGE_ANSWER_PARAMETERS))) {
        reject_with_text(*pending->settler, pending->id, "the call was answered with a malformed reply");
        return;
    }
    gboolean resolved = FALSE;
    g_autoptr(GVariant) text_bytes = nullptr;
    g_variant_get(parameters, "(b@ay)", &resolved, &text_bytes);
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_variant_get_fixed_array(text_bytes, &size, 1));
    const std::string text(bytes != nullptr ? bytes : "", size);
    if (!resolved) {
        reject_with_text(*pending->settler, pending->id, text.c_str());
        return;
    }
    g_autoptr(JSCValue) settle = jsc_weak_value_get_value(pending->settler->settle);
    if (settle == nullptr) return;
    JSCContext* context = jsc_value_get_context(settle);
    g_autoptr(JSCValue) value = jsc_value_new_from_json(context, text.c_str());
    if (value == nullptr) {
        jsc_context_clear_exception(context);
        reject_with_text(*pending->settler, pending->id, "the call was answered with a value that is not JSON");
        return;
    }
    g_autoptr(JSCValue) ignored = jsc_value_function_call(settle, G_TYPE_DOUBLE, pending->id, G_TYPE_BOOLEAN, TRUE,
                                                          JSC_TYPE_VALUE, value, G_TYPE_NONE);
    jsc_context_clear_exception(context);
}

// The address of the top frame's document as its Location reports it
// now: a same-document change made before the call counts, one made after
// it does not, and neither does a load still under way (the frame's own
// address already names that). Empty for a document no longer shown.
std::string document_address(JSCValue* location) {
    if (!jsc_value_is_object(location)) return {};
    g_autoptr(JSCValue) href = jsc_value_object_get_property(location, "href");
    if (href == nullptr || !jsc_value_is_string(href)) {
        jsc_context_clear_exception(jsc_value_get_context(location));
        return {};
    }
    g_autoptr(GBytes) bytes = jsc_value_to_string_as_bytes(href);
    gsize size = 0;
    const auto* data = bytes != nullptr ? static_cast<const char*>(g_bytes_get_data(bytes, &size)) : nullptr;
    return std::string(data != nullptr ? data : "", size);
}

// Whether the document whose page API made a call is the one its page
// shows now. A document kept for going back, or left behind by a
// navigation, lives on in any window that holds one of its functions; its
// calls must not run for a page that shows another. own_value is a value
// of the calling document's own (its Location).
bool shows_its_document(const Binding& binding, JSCValue* own_value) {
    g_autoptr(WebKitFrame) frame = WEBKIT_FRAME(g_weak_ref_get(&binding.frame));
    if (frame == nullptr) return false;
    g_autoptr(JSCContext) shown =
        webkit_frame_get_js_context_for_script_world(frame, webkit_script_world_get_default());
    return shown != nullptr && shown == jsc_value_get_context(own_value);
}

// The native half of core.invoke: send(command, args, id, location), id
// being the call's in its document's page API.
void send_call(JSCValue* command, JSCValue* args, double id, JSCValue* location, gpointer data) {
    const auto* binding = static_cast<const Binding*>(data);
    // No settle function: the installer failed, and no page API was given.
    if (!binding->settler) return;
    WebKitWebPage* page = webkit_web_extension_get_page(the_extension, binding->page_id);
    if (page == nullptr || !shows_its_document(*binding, location)) {
        reject_with_text(*binding->settler, id, "the page is gone");
        return;
    }
    const std::string address = document_address(location);
    // The exact bytes of the name: a NUL inside it stays in it.
    g_autoptr(GBytes) name =
        jsc_value_is_string(command) ? jsc_value_to_string_as_bytes(command) : nullptr;
    PageBodyKind kind = PageBodyKind::Json;
    g_autoptr(GBytes) body = read_body(args, kind);
    // Arguments past their command's limit stay here: the application
    // refuses the call from its size alone, and copies and parses nothing.
    std::optional<guint64> withheld;
    if (size_of(body) > argument_limit(name)) {
        withheld = size_of(body);
        g_bytes_unref(body);
        body = g_bytes_new_static("", 0);
    }

    // Checked before anything is sent: a page cannot queue more work for
    // the application than its bound, whatever its calls carry.
    const std::size_t bytes = address.size() + size_of(name) + size_of(body);
    if (!within_bound(binding->page_id, bytes)) {
        reject_with_text(*binding->settler, id, over_bound.c_str());
        return;
    }

    GVariant* fields[] = {byte_array(address.data(), address.size()),
                          g_variant_new_maybe(G_VARIANT_TYPE_BYTESTRING, name != nullptr ? bytes_of(name) : nullptr),
                          g_variant_new_byte(static_cast<guchar>(kind)), bytes_of(body),
                          g_variant_new_maybe(G_VARIANT_TYPE_UINT64,
                                              withheld ? g_variant_new_uint64(*withheld) : nullptr)};
    GVariant* parameters = g_variant_new_tuple(fields, G_N_ELEMENTS(fields));
    WebKitUserMessage* message = webkit_user_message_new(transport::PAGE_CALL_MESSAGE, parameters);
    auto* call = new PendingCall{binding->settler, id, binding->page_id, bytes};
    track(call);
    webkit_web_page_send_message_to_view(page, message, nullptr, on_answer, call);
}

// A new document's window in some frame of some page: only a top frame
// gets the page API.
void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
    if (!webkit_frame_is_main_frame(frame)) return;
    g_autoptr(JSCContext) context = webkit_frame_get_js_context_for_script_world(frame, world);
    auto* binding = new Binding(webkit_web_page_get_id(page), frame);
    g_autoptr(JSCValue) send = jsc_value_new_function(
        context, nullptr, G_CALLBACK(send_call), binding, [](gpointer data) { delete static_cast<Binding*>(data); },
        G_TYPE_NONE, 4, JSC_TYPE_VALUE, JSC_TYPE_VALUE, G_TYPE_DOUBLE, JSC_TYPE_VALUE);
    g_autoptr(JSCValue) installer = jsc_context_evaluate(context, INSTALLER, -1);
    g_autoptr(JSCValue) installed = nullptr;
    if (installer != nullptr && jsc_value_is_function(installer))
        installed = jsc_value_function_call(installer, JSC_TYPE_VALUE, send, G_TYPE_STRING,
                                            page_api_global.c_str(), G_TYPE_NONE);
    if (installed != nullptr && jsc_value_is_function(installed))
        binding->settler = std::make_shared<Settler>(installed);
    if (JSCException* exception = jsc_context_get_exception(context)) {
        g_warning("tavlin: the page API could not be installed: %s", jsc_exception_get_message(exception));
        jsc_context_clear_exception(context);
    }
}

// A new document's window in some frame of some page: the top frame's
// context becomes the page's shown one.
void remember_shown_context(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
    if (!webkit_frame_is_main_frame(frame)) return;
    watch_top_frame(frame);
    shown_contexts[webkit_web_page_get_id(page)] =
        GObjectPtr<JSCContext>::adopt(webkit_frame_get_js_context_for_script_world(frame, world));
}

// A page that goes with no call awaiting its answer: nothing else holds
// its object, and its shown document is let go of with it.
void forget_page(gpointer page_id, GObject*) {
    auto* id = static_cast<guint64*>(page_id);
    shown_contexts.erase(*id);
    delete id;
}

// Runs one of the application's scripts in the page's top frame, in the
// page's own world. The engine's own evaluation for the application runs
// as if the user had just acted, which a page could borrow from inside any
// function the script calls or any getter it reads: full screen, the
// clipboard, a file chooser. Run from here the script is the page's
// ordinary code. Whether it ran to its end without throwing; a page that
// has no document yet runs nothing.
bool run_in_top_frame(WebKitWebPage* page, const char* script, gsize size) {
    const auto shown = shown_contexts.find(webkit_web_page_get_id(page));
    if (shown == shown_contexts.end() || !shown->second) return false;
    JSCContext* context = shown->second.get();
    // The context outlives each run: what an earlier one left is not this
    // script's.
    jsc_context_clear_exception(context);
    g_autoptr(JSCValue) ignored = jsc_context_evaluate(context, size != 0 ? script : "", gssize(size));
    if (jsc_context_get_exception(context) == nullptr) return true;
    jsc_context_clear_exception(context);
    return false;
}

gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
    if (g_strcmp0(webkit_user_message_get_name(message), transport::PAGE_SCRIPT_MESSAGE) != 0) return FALSE;
    GVariant* parameters = webkit_user_message_get_parameters(message);
    bool ran = false;
    if (parameters != nullptr && g_variant_is_of_type(parameters, G_VARIANT_TYPE(transport::PAGE_SCRIPT_PARAMETERS))) {
        g_autoptr(GVariant) text = g_variant_get_child_value(parameters, 0);
        gsize size = 0;
        const auto* script = static_cast<const char*>(g_variant_get_fixed_array(text, &size, 1));
        ran = run_in_top_frame(page, script, size);
    }
    // The engine drops the reply to a message that asked for none.
    webkit_user_message_send_reply(
        message, webkit_user_message_new(transport::PAGE_SCRIPT_END_MESSAGE, g_variant_new("(b)", gboolean(ran))));
    return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
    g_signal_connect(page, "user-message-received", G_CALLBACK(on_page_message), nullptr);
    g_object_weak_ref(G_OBJECT(page), forget_page, new guint64(webkit_web_page_get_id(page)));
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                                const GVariant* user_data) {
    // The application's scripts reach pages whatever becomes of the page API.
    g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(remember_shown_context),
                     nullptr);
    auto* setup = const_cast<GVariant*>(user_data);
    if (setup == nullptr || !g_variant_is_of_type(setup, G_VARIANT_TYPE(transport::PAGE_TRANSPORT_SETUP))) {
        g_warning("tavlin: the page transport got no page API global; pages get no page API");
        return;
    }
    const char* global = nullptr;
    guint64 default_limit = 0;
    g_autoptr(GVariantIter) limits = nullptr;
    g_variant_get(setup, "(&sta{st})", &global, &default_limit, &limits);
    page_api_global = global;
    default_argument_limit = default_limit;
    const char* command = nullptr;
    guint64 limit = 0;
    std::size_t heaviest = default_argument_limit;
    while (g_variant_iter_next(limits, "{&st}", &command, &limit)) {
        argument_limits[command] = limit;
        heaviest = std::max<std::size_t>(heaviest, limit);
    }
    max_bytes_in_flight = transport::max_bytes_in_flight(heaviest);
    over_bound = "page call refused: this page's calls awaiting answers would exceed " +
                 std::to_string(transport::MAX_CALLS_IN_FLIGHT) + " calls or " +
                 tavlin::window_shell::size_text(max_bytes_in_flight);
    the_extension = extension;
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                     G_CALLBACK(on_window_object_cleared), nullptr);
}
