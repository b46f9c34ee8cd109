#pragma once

#include <string_view>

#include "window_shell/window_shell.hpp"

// When a child window holds a page of its own. Every child starts blank: a
// popup on the engine's empty document, a named window before its first
// load. It holds a page once a document other than the blank one commits
// in it, or once its opener writes into it, which gives the blank document
// the opener's address without a load. Until then it has nothing to show
// and no signed-in state of its own: a navigation refused in it closes it,
// and whether it counts as signed in is its opener's to say.
namespace tavlin {

// Any thread. Whether the address is the blank document's: no address at
// all, or "about:blank" (with a query or a fragment too).
bool is_blank_document_address(std::string_view address);

// Any thread. Whether a child holds a page after its web view reported the
// change; held: whether it held one before. Once held, a page stays held.
bool holds_page_after(bool held, const window_shell::AddressChange& change);

}  // namespace tavlin
