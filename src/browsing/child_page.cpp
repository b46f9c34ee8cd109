#include "browsing/child_page.hpp"

#include "address/address.hpp"

namespace tavlin {

bool is_blank_document_address(std::string_view address) {
    if (address.empty()) return true;
    const auto url = parse_address(address);
    return url && url->scheme() == "about" && url->encoded_path() == "blank";
}

bool holds_page_after(bool held, const window_shell::AddressChange& change) {
    // A committed document and an address written in without a load both
    // show something, unless it is the blank document again: the engine
    // commits one in every popup before anything else.
    return held || !is_blank_document_address(change.address);
}

}  // namespace tavlin
