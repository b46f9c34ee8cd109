#pragma once

#include <optional>
#include <string_view>

#include <boost/url/url_view.hpp>

namespace tavlin::manifest {

// The scheme and authority of a page address as the web engine writes it,
// parsed; none when the text is no page address. The engine follows the URL
// standard, which leaves bytes such as "|", "{", "[", a stray "%" or a
// second "#" raw in a path, query or fragment, where RFC 3986 (and so
// Boost.URL) refuses them. Decisions by scheme and host need only the
// front, so only the front is parsed; the authority ends where the engine
// ends it, at "/", "?", "#" or a backslash. The view refers into page_url.
// Pure; any thread.
std::optional<boost::urls::url_view> parse_page_front(std::string_view page_url);

}  // namespace tavlin::manifest
