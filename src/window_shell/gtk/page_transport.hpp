#pragma once

// What the web process extension and the GTK port agree on: each page call
// goes as one user message of the calling page's WebKitWebPage to its own
// WebKitWebView, and is answered through the message's reply; each script
// the application runs in a page goes the other way, as one user message of
// the web view to its page. Shared by both sides; engine-independent rules
// live in window_shell/page_message.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavlin::window_shell::gtk {

// The extension's file, built by the project into a directory of its own.
inline constexpr std::string_view PAGE_TRANSPORT_MODULE = "libtavlin-page-transport.so";

// The user message of one page call. Its parameters, in this order:
//   the address of the page's top frame as the web process knows it at
//   the call (bytes), the command name (bytes, or nothing when the page
//   passed no string), the kind of body (a PageBodyKind), the body, and the
//   size of a body kept back for exceeding its command's argument limit
//   (the body is then empty; nothing when it is whole).
inline constexpr const char* PAGE_CALL_MESSAGE = "tavlin-page-call";
inline constexpr const char* PAGE_CALL_PARAMETERS = "(aymayyaymt)";

// What one page may have sent and not yet had answered; the extension
// refuses further calls until answers come back. A call must fit whole.
// In bytes, twice the heaviest arguments any command takes: the
// application reads a page's calls in flight in one turn, so a page that
// floods its heaviest command costs it no more than two such calls.
inline constexpr std::size_t MAX_CALLS_IN_FLIGHT = 64;
constexpr std::size_t max_bytes_in_flight(std::size_t largest_argument_limit) { return 2 * largest_argument_limit; }

enum class PageBodyKind : std::uint8_t { Json = 0, Bytes = 1, Unreadable = 2 };

// The reply: resolved or not, then the JSON text of the value or the text
// of the error.
inline constexpr const char* PAGE_ANSWER_MESSAGE = "tavlin-page-answer";
inline constexpr const char* PAGE_ANSWER_PARAMETERS = "(bay)";

// The extension's initialization data: the name of the page API global,
// the argument limit of commands without one of their own, and the limits
// by command name.
inline constexpr const char* PAGE_TRANSPORT_SETUP = "(sta{st})";

// A script for the page's top frame, run in the page's own world as the
// page's own code runs, with no user gesture about it: whatever page code
// the script reaches can do no more than the page could alone. Its one
// parameter is the script's text (bytes). The reply, when one is asked
// for, says whether the script ran to its end without throwing.
inline constexpr const char* PAGE_SCRIPT_MESSAGE = "tavlin-page-script";
inline constexpr const char* PAGE_SCRIPT_PARAMETERS = "(ay)";
inline constexpr const char* PAGE_SCRIPT_END_MESSAGE = "tavlin-page-script-end";
inline constexpr const char* PAGE_SCRIPT_END_PARAMETERS = "(b)";

}  // namespace tavlin::window_shell::gtk
