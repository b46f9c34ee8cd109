#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "window_shell/command_call.hpp"

namespace tavlin::window_shell::gtk {

// A page call read from the message channel, with the sink that answers
// the page's promise.
struct ReceivedPageCall {
    PageCall call;
    AnswerSink sink;
};

// Reads one message of a web view's page API: {secret, page, command, args}
// with JSON arguments, or {secret, page, command, bytes} with a byte body as
// base64. A message that is malformed, lacks the web view's secret, comes
// from a document other than the one at page_url or carries oversized
// arguments is answered with a rejection here, and none is returned.
// Otherwise the call and its sink: the sink answers the page exactly once,
// and a sink dropped without an answer rejects the call. Main thread.
std::optional<ReceivedPageCall> read_page_call(JSCValue* message, WebKitScriptMessageReply* reply,
                                               const std::string& secret, const std::string& webview_label,
                                               const std::string& window_label, const std::string& page_url);

}  // namespace tavlin::window_shell::gtk
