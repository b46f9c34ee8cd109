#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "window_shell/command_call.hpp"

namespace tavlin::window_shell {

// Bounds on what one page call may carry (MAX_PAGE_PAYLOAD_BYTES, the
// arguments, is beside ArgumentLimits).
inline constexpr std::size_t MAX_COMMAND_NAME_BYTES = 256;

// One page call as a backend's transport delivers it, before anything in
// it is trusted. Every port reads its calls through read_page_message, so
// the rules below hold whichever engine carried the call.
struct PageMessage {
    // The command name's exact bytes; none when the page passed something
    // other than a string.
    std::optional<std::string> command;
    enum class Body : std::uint8_t {
        Json,        // body holds the arguments as JSON text
        Bytes,       // body holds a byte body the page sent
        Unreadable,  // the page's arguments could not be written as JSON
    };
    Body body_kind = Body::Json;
    // Not owned: the transport keeps the bytes while the message is read.
    std::string_view body;
    // The size of arguments the sender kept back because they exceed their
    // command's limit; the body is then empty. None: the body is whole.
    std::optional<std::uint64_t> withheld_body_bytes;
};

// The command name and arguments of a message that passed.
struct ReadPageMessage {
    std::string command;
    CommandArguments arguments;
};

// Reads one message: its shape (a string command name of at most 256
// bytes), its size (arguments of at most 16 MiB) and its arguments (JSON
// with lone surrogates mended, or a byte body). Gives the call, or the text
// the page's promise is rejected with. Pure.
std::variant<ReadPageMessage, std::string> read_page_message(const PageMessage& message);

// How many page-call bodies this process has read (mended and parsed, or
// taken as bytes) since it started. Any thread; for measures and tests.
std::uint64_t page_call_bodies_read();

// Why the arguments of a message are refused (too large), or none. Pure.
std::optional<std::string> payload_rejection(std::string_view command, std::size_t payload_bytes);

// The text a call refused for the weight of its arguments is rejected
// with: "command X refused: its arguments exceed 64 KiB". Pure.
std::string oversized_text(std::string_view command, std::size_t limit);

// The JSON text of a page call's arguments with every lone UTF-16
// surrogate turned into U+FFFD, written as "\ufffd" where the page's JSON
// escaped it and as its UTF-8 bytes where the text carried it raw. A page
// that cuts a text in UTF-16 units may split a pair; its call must still go
// through. Pure.
std::string mend_lone_surrogates(std::string_view json);

// How a port takes page calls: admission, the weight each command's
// arguments may have, who hears of calls refused for it, and the hook that
// answers admitted calls.
struct PageCallRules {
    const AdmissionCheck& admits;
    const ArgumentLimits& limits;
    const OversizedCallReport& reports_oversized;
    const CommandHook& hook;
};

// Takes a message that arrived from the page of the web view webview_label
// (held by window_label) showing page_url: checks the command name's
// shape, then admission (a refused call is answered "... not allowed"
// before anything reads its arguments), then the weight of its arguments
// against its command's limit (refused at once, the first time from this
// web view reported), then reads the message and hands it to the hook. A
// message that does not read is rejected through sink with its text. The
// one entry of page calls in every port.
void dispatch_page_message(WindowShell& app, const PageCallRules& rules, const std::string& webview_label,
                           const std::string& window_label, const std::string& page_url,
                           const PageMessage& message, AnswerSink sink);

}  // namespace tavlin::window_shell
