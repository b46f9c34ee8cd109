// The web process side of page calls. It gives the top frame of every page
// the page API (window[global].core.invoke) and sends each call as a user
// message of the page's own WebKitWebPage to its WebKitWebView, with the
// address the web process knows for the top frame at the moment of the
// call. Frames get nothing. Runs inside WebKit's web process: GLib only.
#include <webkit2/webkit-web-extension.h>

#include <cstring>
#include <memory>
#include <string>

#include "window_shell/gtk/page_transport.hpp"

namespace {

using tavlin::window_shell::gtk::PageBodyKind;

// The extension lives as long as its web process.
WebKitWebExtension* the_extension = nullptr;
std::string page_api_global;

// Builds the page API around the native send function. Everything it uses
// is taken now, before any page script runs and could replace it. The
// document's Location goes with each call for the extension to read the
// address from: its members are the engine's own and no page can redefine
// them. Views other than typed arrays (DataView) go as their bytes.
constexpr const char* INSTALLER = R"JS((function (send, name) {
  'use strict';
  var Pending = Promise;
  var Failure = Error;
  var isView = ArrayBuffer.isView;
  var Bytes = Uint8Array;
  var here = window.location;
  var shell = window[name] || {};
  var core = shell.core || {};
  core.invoke = function invoke(command, args) {
    return new Pending(function (resolve, reject) {
      if (isView(args)) args = new Bytes(args.buffer, args.byteOffset, args.byteLength);
      send(command, args, resolve, function (text) { reject(new Failure(text)); }, here);
    });
  };
  shell.core = core;
  window[name] = shell;
}))JS";

// The page whose top frame got the function; looked up at each call, as
// the page may be gone by then.
struct Binding {
    guint64 page_id = 0;
};

// The page's resolve and reject functions, kept until the answer comes.
struct PendingCall {
    PendingCall(JSCValue* resolve_, JSCValue* reject_)
        : resolve(JSC_VALUE(g_object_ref(resolve_))), reject(JSC_VALUE(g_object_ref(reject_))) {}
    PendingCall(const PendingCall&) = delete;
    PendingCall& operator=(const PendingCall&) = delete;
    ~PendingCall() {
        g_object_unref(resolve);
        g_object_unref(reject);
    }
    JSCValue* resolve;
    JSCValue* reject;
};

void call_with_text(JSCValue* function, const char* text) {
    g_autoptr(JSCValue) ignored = jsc_value_function_call(function, G_TYPE_STRING, text, G_TYPE_NONE);
}

GVariant* byte_array(const void* data, gsize size) {
    return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, size != 0 ? data : "", size, 1);
}

GVariant* bytes_of(GBytes* bytes) {
    gsize size = 0;
    const void* data = bytes != nullptr ? g_bytes_get_data(bytes, &size) : nullptr;
    return byte_array(data, size);
}

// The body of a call: its arguments as the engine writes them in JSON, or
// the bytes of an ArrayBuffer or typed array.
void read_body(JSCValue* args, PageBodyKind& kind, GVariant*& body) {
    if (jsc_value_is_undefined(args) || jsc_value_is_null(args)) {
        kind = PageBodyKind::Json;
        body = byte_array("null", 4);
        return;
    }
    if (jsc_value_is_array_buffer(args)) {
        gsize size = 0;
        const void* data = jsc_value_array_buffer_get_data(args, &size);
        kind = PageBodyKind::Bytes;
        body = byte_array(data, data != nullptr ? size : 0);
        return;
    }
    if (jsc_value_is_typed_array(args)) {
        gsize length = 0;
        const void* data = jsc_value_typed_array_get_data(args, &length);
        kind = PageBodyKind::Bytes;
        body = byte_array(data, data != nullptr ? jsc_value_typed_array_get_size(args) : 0);
        return;
    }
    g_autofree char* json = jsc_value_to_json(args, 0);
    if (json == nullptr) {
        // A cycle or a value JSON cannot hold: the engine threw, and the
        // page gets the shell's rejection instead.
        jsc_context_clear_exception(jsc_value_get_context(args));
        kind = PageBodyKind::Unreadable;
        body = byte_array(nullptr, 0);
        return;
    }
    kind = PageBodyKind::Json;
    body = byte_array(json, strlen(json));
}

void on_answer(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(WebKitUserMessage) reply =
        webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
    if (reply == nullptr) {
        call_with_text(pending->reject, error != nullptr ? error->message : "the call was not answered");
        return;
    }
    GVariant* parameters = webkit_user_message_get_parameters(reply);
    if (g_strcmp0(webkit_user_message_get_name(reply), tavlin::window_shell::gtk::PAGE_ANSWER_MESSAGE) != 0 ||
        parameters == nullptr ||
        !g_variant_is_of_type(parameters, G_VARIANT_TYPE(tavlin::window_shell::gtk::PAGE_ANSWER_PARAMETERS))) {
        call_with_text(pending->reject, "the call was answered with a malformed reply");
        return;
    }
    gboolean resolved = FALSE;
    g_autoptr(GVariant) text_bytes = nullptr;
    g_variant_get(parameters, "(b@ay)", &resolved, &text_bytes);
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_variant_get_fixed_array(text_bytes, &size, 1));
    const std::string text(bytes != nullptr ? bytes : "", size);
    if (!resolved) {
        call_with_text(pending->reject, text.c_str());
        return;
    }
    JSCContext* context = jsc_value_get_context(pending->resolve);
    g_autoptr(JSCValue) value = jsc_value_new_from_json(context, text.c_str());
    if (value == nullptr) {
        jsc_context_clear_exception(context);
        call_with_text(pending->reject, "the call was answered with a value that is not JSON");
        return;
    }
    g_autoptr(JSCValue) ignored = jsc_value_function_call(pending->resolve, JSC_TYPE_VALUE, value, G_TYPE_NONE);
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

// The native half of core.invoke: send(command, args, resolve, reject,
// location).
void send_call(JSCValue* command, JSCValue* args, JSCValue* resolve, JSCValue* reject, JSCValue* location,
               gpointer data) {
    const auto* binding = static_cast<const Binding*>(data);
    WebKitWebPage* page = webkit_web_extension_get_page(the_extension, binding->page_id);
    if (page == nullptr) {
        call_with_text(reject, "the page is gone");
        return;
    }
    const std::string address = document_address(location);
    GVariant* page_address = byte_array(address.data(), address.size());

    GVariant* name = nullptr;
    if (jsc_value_is_string(command)) {
        // The exact bytes: a NUL inside the name stays in it.
        g_autoptr(GBytes) bytes = jsc_value_to_string_as_bytes(command);
        name = bytes_of(bytes);
    }
    GVariant* maybe_name = g_variant_new_maybe(G_VARIANT_TYPE_BYTESTRING, name);

    PageBodyKind kind = PageBodyKind::Json;
    GVariant* body = nullptr;
    read_body(args, kind, body);

    GVariant* fields[] = {page_address, maybe_name, g_variant_new_byte(static_cast<guchar>(kind)), body};
    GVariant* parameters = g_variant_new_tuple(fields, G_N_ELEMENTS(fields));
    WebKitUserMessage* message = webkit_user_message_new(tavlin::window_shell::gtk::PAGE_CALL_MESSAGE, parameters);
    webkit_web_page_send_message_to_view(page, message, nullptr, on_answer, new PendingCall(resolve, reject));
}

// A new document's window in some frame of some page: only a top frame
// gets the page API.
void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
    if (!webkit_frame_is_main_frame(frame)) return;
    g_autoptr(JSCContext) context = webkit_frame_get_js_context_for_script_world(frame, world);
    auto* binding = new Binding{webkit_web_page_get_id(page)};
    g_autoptr(JSCValue) send = jsc_value_new_function(
        context, nullptr, G_CALLBACK(send_call), binding, [](gpointer data) { delete static_cast<Binding*>(data); },
        G_TYPE_NONE, 5, JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
    g_autoptr(JSCValue) installer = jsc_context_evaluate(context, INSTALLER, -1);
    g_autoptr(JSCValue) installed = nullptr;
    if (installer != nullptr && jsc_value_is_function(installer))
        installed = jsc_value_function_call(installer, JSC_TYPE_VALUE, send, G_TYPE_STRING,
                                            page_api_global.c_str(), G_TYPE_NONE);
    if (JSCException* exception = jsc_context_get_exception(context)) {
        g_warning("tavlin: the page API could not be installed: %s", jsc_exception_get_message(exception));
        jsc_context_clear_exception(context);
    }
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                                const GVariant* user_data) {
    auto* setup = const_cast<GVariant*>(user_data);
    if (setup == nullptr || !g_variant_is_of_type(setup, G_VARIANT_TYPE(tavlin::window_shell::gtk::PAGE_TRANSPORT_SETUP))) {
        g_warning("tavlin: the page transport got no page API global; pages get no page API");
        return;
    }
    const char* global = nullptr;
    g_variant_get(setup, "(&s)", &global);
    page_api_global = global;
    the_extension = extension;
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                     G_CALLBACK(on_window_object_cleared), nullptr);
}
