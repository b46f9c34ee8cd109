/*
 * Decodes the parameters of a page-call user message from the web process extension into a
 * ReceivedPageMessage. It also builds the sink that answers such a message. Text travels as byte
 * arrays in both directions. The answer is a tuple holding the resolved flag and either the
 * value's JSON or the error text. A shared PageReply sends that answer once, and rejects the call
 * if it is dropped without an answer.
 */
#include "window_shell/gtk/page_call_messages.hpp"

#include <memory>

#include "window_shell/gtk/gobject_ptr.hpp"
#include "window_shell/gtk/page_transport.hpp"

namespace tavlin::window_shell::gtk {
namespace {

// The view points into the variant's own storage, so it stays valid only while the variant lives.
// Null data, as for an empty array, gives an empty view.
std::string_view bytes_view(GVariant* bytes) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_variant_get_fixed_array(bytes, &size, 1));
    return data != nullptr ? std::string_view(data, size) : std::string_view();
}

std::string bytes_text(GVariant* bytes) { return std::string(bytes_view(bytes)); }

// Element size 1 makes the string's bytes a plain byte array. Empty text gives an array of length
// zero.
GVariant* byte_array(const std::string& text) {
    return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, text.empty() ? "" : text.data(), text.size(), 1);
}

// The page's promise for one call. Answered once; rejected when dropped
// unanswered, so no call is ever left pending in the page.
class PageReply {
public:
    explicit PageReply(WebKitUserMessage* message) : message_(GObjectPtr<WebKitUserMessage>::retain(message)) {}
    PageReply(const PageReply&) = delete;
    PageReply& operator=(const PageReply&) = delete;
    // The destructor goes through answer(), so after a real answer the guard makes it do nothing.
    ~PageReply() { answer(CommandAnswer{false, nullptr, "the call was not answered"}); }

    void answer(const CommandAnswer& answer) {
        if (answered_) return;
        answered_ = true;
        // Text that is not valid UTF-8 is answered with replacement
        // characters rather than failing the call.
        const std::string text =
            answer.resolved ? answer.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                            : answer.error;
        GVariant* fields[] = {g_variant_new_boolean(answer.resolved), byte_array(text)};
        webkit_user_message_send_reply(
            message_.get(), webkit_user_message_new(PAGE_ANSWER_MESSAGE, g_variant_new_tuple(fields, 2)));
    }

private:
    GObjectPtr<WebKitUserMessage> message_;
    bool answered_ = false;
};

}  // namespace

std::optional<ReceivedPageMessage> read_page_call_parameters(GVariant* parameters) {
    // The type check against the agreed tuple type makes it valid to read the five children by
    // index below, each with its expected type.
    if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(PAGE_CALL_PARAMETERS)))
        return std::nullopt;
    g_autoptr(GVariant) page = g_variant_get_child_value(parameters, 0);
    g_autoptr(GVariant) maybe_command = g_variant_get_child_value(parameters, 1);
    g_autoptr(GVariant) kind = g_variant_get_child_value(parameters, 2);
    // The body is not auto-freed here: its reference passes to body_bytes, which keeps it alive
    // for message.body, a view into it.
    GVariant* body = g_variant_get_child_value(parameters, 3);
    g_autoptr(GVariant) maybe_withheld = g_variant_get_child_value(parameters, 4);

    ReceivedPageMessage received;
    received.body_bytes = std::shared_ptr<GVariant>(body, g_variant_unref);
    received.page_url = bytes_text(page);
    // An empty maybe leaves the command unset, and a later check rejects that.
    if (g_autoptr(GVariant) command = g_variant_get_maybe(maybe_command)) received.message.command = bytes_text(command);
    switch (static_cast<PageBodyKind>(g_variant_get_byte(kind))) {
        case PageBodyKind::Json: received.message.body_kind = PageMessage::Body::Json; break;
        case PageBodyKind::Bytes: received.message.body_kind = PageMessage::Body::Bytes; break;
        case PageBodyKind::Unreadable: received.message.body_kind = PageMessage::Body::Unreadable; break;
        // An unknown kind byte refuses the message. Destroying received then releases the body's
        // reference.
        default: return std::nullopt;
    }
    received.message.body = bytes_view(body);
    // The withheld byte count is set only when the maybe holds a value.
    if (g_autoptr(GVariant) withheld = g_variant_get_maybe(maybe_withheld))
        received.message.withheld_body_bytes = g_variant_get_uint64(withheld);
    return received;
}

// The reply is shared, so copies of the sink answer one reply. The last copy to go rejects the
// call if no copy answered it.
AnswerSink page_call_reply(WebKitUserMessage* message) {
    auto reply = std::make_shared<PageReply>(message);
    return [reply](CommandAnswer answer) { reply->answer(answer); };
}

}  // namespace tavlin::window_shell::gtk
