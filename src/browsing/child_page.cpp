#include "browsing/child_page.hpp"

#include "address/address.hpp"
#include "browsing/browsing_state.hpp"

namespace tavlin {

bool is_blank_document_address(std::string_view address) {
    if (address.empty()) return true;
    const auto url = parse_address(address);
    return url && url->scheme() == "about" && url->encoded_path() == "blank";
}

bool holds_page_after(bool held, const window_shell::AddressChange& change) {
    // The engine commits the blank document in every popup before anything
    // else; an address written in without a load is the opener's.
    return held ||
           (change.kind == window_shell::AddressChange::Kind::Committed && !is_blank_document_address(change.address));
}

bool child_holds_page(const window_shell::WindowShell& app, const std::string& label) {
    PopupRegistry& popups = popup_registry(app);
    std::lock_guard lock(popups.mutex);
    return popups.with_a_page.contains(label);
}

}  // namespace tavlin
