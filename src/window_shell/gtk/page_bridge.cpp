/*
 * Reads one script message from a web view's page channel into a PageCall and a reply sink. First
 * the message's string fields are checked with page_message_rejection. Then its arguments are read
 * either from base64 "bytes" or from JSON "args", each checked with payload_rejection. The call is
 * returned only if every check passes. A single shared PageReply answers both refusals and the
 * later command answer, and its answered_ flag makes every answer after the first a no-op.
 */
#include "window_shell/gtk/page_bridge.hpp"

#include <memory>
#include <variant>

#include "window_shell/gtk/gobject_ptr.hpp"
#include "window_shell/gtk/page_message.hpp"

namespace tavlin::window_shell::gtk {
namespace {

// The page's promise for one call. Answered once; rejected when dropped
// unanswered, so no reply is ever left pending in the page.
class PageReply {
public:
    // The reply is referenced and the context retained so that the answer can be built and sent
    // after the message handler has returned.
    PageReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(GObjectPtr<JSCContext>::retain(context)) {}
    PageReply(const PageReply&) = delete;
    PageReply& operator=(const PageReply&) = delete;
    // The destructor runs when the last sink copy goes. An unanswered call is rejected then, and
    // its reference is released in every case.
    ~PageReply() {
        if (!answered_) webkit_script_message_reply_return_error_message(reply_, "the call was not answered");
        webkit_script_message_reply_unref(reply_);
    }

    // Only the first answer reaches the page. A refusal made here also sets the flag, so the
    // destructor later adds no second error.
    void answer(const CommandAnswer& answer) {
        if (answered_) return;
        answered_ = true;
        if (!answer.resolved) {
            webkit_script_message_reply_return_error_message(reply_, answer.error.c_str());
            return;
        }
        // Text that is not valid UTF-8 is answered with replacement
        // characters rather than failing the call.
        const std::string json = answer.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        auto value = GObjectPtr<JSCValue>::adopt(jsc_value_new_from_json(context_.get(), json.c_str()));
        webkit_script_message_reply_return_value(reply_, value.get());
    }

private:
    WebKitScriptMessageReply* reply_;
    GObjectPtr<JSCContext> context_;
    bool answered_ = false;
};

// A string property's exact bytes (a NUL inside stays), or none when the
// property is not a string.
std::optional<std::string> string_property(JSCValue* object, const char* name) {
    // The property comes back as a new reference, which the pointer adopts. A missing property is
    // not a string and gives none.
    auto value = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(object, name));
    if (!value || !jsc_value_is_string(value.get())) return std::nullopt;
    // Reading through bytes keeps a NUL inside the string, where C-string conversion would cut the
    // text at it.
    g_autoptr(GBytes) bytes = jsc_value_to_string_as_bytes(value.get());
    if (bytes == nullptr) return std::nullopt;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // A null data pointer, as for an empty string, gives an empty result of the reported size.
    return std::string(data != nullptr ? data : "", size);
}

// Bytes a page sent, base64-encoded in the message's "bytes" field, or the
// text that refuses them.
std::variant<CommandArguments, std::string> read_bytes(const std::string& encoded, const std::string& command) {
    // The decoded size is estimated before decoding, at three bytes per four characters: 8
    // characters count as 6. Oversized input is therefore refused without allocating its decoded
    // buffer.
    if (auto refused = payload_rejection(command, encoded.size() / 4 * 3)) return *refused;
    gsize size = 0;
    g_autofree guchar* decoded = g_base64_decode(encoded.c_str(), &size);
    const auto* bytes = static_cast<const std::uint8_t*>(decoded);
    // A null decode result gives an empty body rather than a refusal.
    return CommandArguments{bytes == nullptr ? RawBody{} : RawBody(bytes, bytes + size)};
}

// The call's JSON arguments, or the text that refuses them.
std::variant<CommandArguments, std::string> read_arguments(JSCValue* args, const std::string& command) {
    // Missing or null arguments become a JSON null, not a refusal.
    if (jsc_value_is_undefined(args) || jsc_value_is_null(args)) return CommandArguments{nlohmann::json()};
    // The value is serialized with no indent. A value with no JSON form gives null, which is
    // refused below.
    g_autofree char* json = jsc_value_to_json(args, 0);
    if (json == nullptr) return "malformed page call: the arguments of " + command + " are not JSON";
    // The size limit applies to the serialized JSON text, before it is mended or parsed.
    if (auto refused = payload_rejection(command, std::string_view(json).size())) return *refused;
    // Lone UTF-16 surrogates are mended first so that the strict parser does not refuse text the
    // page could produce.
    const std::string text = mend_lone_surrogates(json);
    // With exceptions off, a parse failure gives a discarded value instead of throwing.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return "malformed page call: the arguments of " + command + " are not JSON";
    return CommandArguments{std::move(parsed)};
}

}  // namespace

std::optional<ReceivedPageCall> read_page_call(JSCValue* message, WebKitScriptMessageReply* reply,
                                               const std::string& secret, const std::string& webview_label,
                                               const std::string& window_label, const std::string& page_url) {
    // The reply is created before any check, so each path below, refusal or not, answers the page.
    auto page_reply = std::make_shared<PageReply>(reply, jsc_value_get_context(message));
    // The lambda answers with the rejection text and returns std::nullopt, which converts to the
    // function's empty result.
    auto refuse = [&](const std::string& text) {
        page_reply->answer(CommandAnswer{false, nullptr, text});
        return std::nullopt;
    };

    PageMessageFields fields;
    fields.is_object = jsc_value_is_object(message);
    // Properties are read only from an object. A non-object keeps every field empty, and the
    // rejection check reports that.
    if (fields.is_object) {
        fields.secret = string_property(message, "secret");
        fields.page = string_property(message, "page");
        fields.command = string_property(message, "command");
    }
    // Past this check the message is an object with a string command, so dereferencing
    // fields.command below holds.
    if (auto rejection = page_message_rejection(fields, secret, page_url)) return refuse(*rejection);

    std::variant<CommandArguments, std::string> arguments;
    // A string "bytes" property wins: "args" is not read at all when it is present.
    if (auto bytes = string_property(message, "bytes")) {
        arguments = read_bytes(*bytes, *fields.command);
    } else {
        auto args = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(message, "args"));
        arguments = read_arguments(args.get(), *fields.command);
    }
    if (auto* rejection = std::get_if<std::string>(&arguments)) return refuse(*rejection);

    // The sink holds its own copy of the shared reply, so the reply lives until the last copy of
    // the sink is dropped.
    return ReceivedPageCall{
        PageCall{*fields.command, webview_label, window_label, page_url,
                 std::move(std::get<CommandArguments>(arguments))},
        [page_reply](CommandAnswer answer) { page_reply->answer(answer); },
    };
}

}  // namespace tavlin::window_shell::gtk
