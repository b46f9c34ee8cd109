#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlin::window_shell::gtk {

// The script-message channel that carries page calls to the shell.
inline constexpr std::string_view PAGE_API_HANDLER = "tavlinShell";
// Bounds on what one page call may carry.
inline constexpr std::size_t MAX_PAGE_PAYLOAD_BYTES = 16 * 1024 * 1024;
inline constexpr std::size_t MAX_COMMAND_NAME_BYTES = 256;

// What the shell read from one message on the channel, before trusting it.
struct PageMessageFields {
    bool is_object = false;
    std::optional<std::string> secret;
    // The calling document's own address, as its page API read it.
    std::optional<std::string> page;
    std::optional<std::string> command;
};

// A fresh secret for one web view: 128 random bits as 32 hex digits, from
// the kernel's random source. Any thread.
std::string new_page_secret();

// Compares two secrets in time that does not depend on where they differ.
// Pure.
bool secrets_equal(std::string_view expected, std::string_view given);

// The scheme and the host with its port of a hierarchical address, in
// lower case, read by the shared front parser (address/address.hpp) from
// the text before the path alone: the rest of an address the engine wrote
// may hold bytes it leaves raw ("|", "[", a second "#") that a strict URL
// parser refuses. None without a host, and for text the engine would never
// write or would read another host in.
struct PageOrigin {
    std::string scheme;
    std::string host_and_port;
};
std::optional<PageOrigin> page_origin(std::string_view page);

// Whether the calling document's address and the web view's current one
// name the same origin (scheme, host and port); addresses without a host
// must be equal. Both come from the engine, which writes an origin one way
// only. Pure.
bool same_page_origin(std::string_view calling_page, std::string_view current_page);

// The engine runs a popup's pages with its opener's user content, so one
// message channel serves the opener and every popup it (or its popups)
// opened. Which of those web views, showing current_pages, sent a call from
// calling_page: a lone web view is the sender (its origin is checked
// later); among several, the one showing exactly that address, else the
// one showing a page of its origin. None when no single web view fits.
std::optional<std::size_t> page_call_sender(std::string_view calling_page,
                                            const std::vector<std::string>& current_pages);

// Why a message is refused, or none when it may go on to admission under
// current_page, the web view's current address. Any frame of a page can
// reach the channel; only the top frame's page API knows the web view's
// secret, so a message without it is not allowed. Nor is a message from a
// document other than the one at the current address: while the web view
// loads a new address, the old document still runs. Pure.
std::optional<std::string> page_message_rejection(const PageMessageFields& message,
                                                  std::string_view expected_secret,
                                                  std::string_view current_page);

// Why the arguments of an admitted message are refused (too large), or
// none. Pure.
std::optional<std::string> payload_rejection(std::string_view command, std::size_t payload_bytes);

// The JSON text of a page call's arguments with every lone UTF-16
// surrogate turned into U+FFFD, written as "\ufffd" where the page's JSON
// escaped it and as its UTF-8 bytes where the text carried it raw. A page
// that cuts a text in UTF-16 units may split a pair; its call must still go
// through. Pure.
std::string mend_lone_surrogates(std::string_view json);

// The page API for one web view, with its secret, the channel's name and
// the global it is reached through written in. Pure.
std::string page_api_script(std::string_view secret, std::string_view global);

}  // namespace tavlin::window_shell::gtk
