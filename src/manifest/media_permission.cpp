#include "manifest/media_permission.hpp"

#include <algorithm>
#include <string>

#include "manifest/page_address.hpp"
#include "manifest/services.hpp"

namespace tavlin::manifest {
namespace {

bool host_under(std::string_view host, std::string_view suffix) {
    if (host == suffix) return true;
    return host.size() > suffix.size() && host.ends_with(suffix) &&
           host[host.size() - suffix.size() - 1] == '.';
}

}  // namespace

bool media_permission_granted(std::string_view page_url) {
    const auto parsed = manifest::parse_page_front(page_url);
    if (!parsed || parsed->scheme_id() != boost::urls::scheme::https) return false;
    if (parsed->host_type() != boost::urls::host_type::name) return false;
    const std::string host = parsed->host();
    return std::any_of(services::MEDIA_PERMISSION_SUFFIXES.begin(), services::MEDIA_PERMISSION_SUFFIXES.end(),
                       [&](std::string_view suffix) { return host_under(host, suffix); });
}

}  // namespace tavlin::manifest
