/*
 * Grants camera and microphone access by reading only the scheme and host from the front of a page
 * address and comparing the host with each suffix in services::MEDIA_PERMISSION_SUFFIXES.
 */
#include "manifest/media_permission.hpp"

#include <algorithm>
#include <string>

#include "address/address.hpp"
#include "manifest/services.hpp"

namespace tavlin::manifest {

bool media_permission_granted(std::string_view page_url) {
    const auto parsed = parse_address_front(page_url);
    if (!parsed || parsed->scheme_id() != boost::urls::scheme::https) return false;
    // IP-address hosts are refused before any suffix test.
    if (parsed->host_type() != boost::urls::host_type::name) return false;
    const std::string host = parsed->host();
    return std::any_of(services::MEDIA_PERMISSION_SUFFIXES.begin(), services::MEDIA_PERMISSION_SUFFIXES.end(),
                       [&](std::string_view suffix) { return host_matches_suffix(host, suffix); });
}

}  // namespace tavlin::manifest
