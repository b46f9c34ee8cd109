#pragma once

#include <string>
#include <string_view>

#include "window_shell/window_shell.hpp"

// When a child window holds a page of its own. Every child starts blank: a
// popup on the engine's empty document, a named window before its first
// load. It holds a page once a document other than the blank one commits
// in it. What its opener writes into it, or builds in it through the DOM,
// is no page of its own: a sign-in flow writes "Loading..." there before
// it sends the window on. Until then it has no signed-in state of its own,
// and whether it counts as signed in is its opener's to say; a navigation
// refused in it closes it, unless the user started that navigation in it
// while something was written or built in it (navigation_decision.hpp).
namespace tavlin {

// Any thread. Whether the address is the blank document's: no address at
// all, or "about:blank" (with a query or a fragment too).
bool is_blank_document_address(std::string_view address);

// Any thread. Whether a child holds a page after its web view reported the
// change; held: whether it held one before. Once held, a page stays held.
bool holds_page_after(bool held, const window_shell::AddressChange& change);

// Any thread. Whether the live child window of the label holds a page; false
// for a label that is no live child.
bool child_holds_page(const window_shell::WindowShell& app, const std::string& label);

}  // namespace tavlin
