#include "manifest/page_address.hpp"

#include <algorithm>

#include <boost/url/parse.hpp>

namespace tavlin::manifest {

std::optional<boost::urls::url_view> parse_page_front(std::string_view page_url) {
    // Blanks, control characters and raw non-ASCII never occur in an
    // address the engine wrote, so text holding any of them is no page
    // address at all.
    const bool printable_ascii = std::all_of(page_url.begin(), page_url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7f;
    });
    if (!printable_ascii) return std::nullopt;
    std::string_view front = page_url;
    const auto colon = page_url.find(':');
    if (colon != std::string_view::npos && page_url.substr(colon + 1, 2) == "//")
        front = page_url.substr(0, page_url.find_first_of("/?#\\", colon + 3));
    auto parsed = boost::urls::parse_uri(front);
    if (!parsed) return std::nullopt;
    // Boost.URL ends an authority early at a second "@" or at a port that is
    // not a number and takes the rest for a path; the front holds no path,
    // and the engine would read another host there, so such text is refused.
    if (parsed->has_authority() && !parsed->encoded_path().empty()) return std::nullopt;
    return *parsed;
}

}  // namespace tavlin::manifest
