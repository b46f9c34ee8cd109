#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "window_shell/command_call.hpp"
#include "window_shell/page_message.hpp"

namespace tavlin::window_shell::gtk {

// One page call as the web process extension sent it: the address of the
// calling page's top frame at the moment of the call, and the message,
// whose body is read in place in the variant it came in.
struct ReceivedPageMessage {
    std::string page_url;
    PageMessage message;
    std::shared_ptr<GVariant> body_bytes;
};

// Reads the parameters of a page-call user message; none when they are not
// of the agreed shape. Pure.
std::optional<ReceivedPageMessage> read_page_call_parameters(GVariant* parameters);

// The sink that answers a page-call message through its reply, exactly
// once: a sink dropped unanswered rejects the call. Main thread.
AnswerSink page_call_reply(WebKitUserMessage* message);

}  // namespace tavlin::window_shell::gtk
