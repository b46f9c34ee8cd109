#include "manifest/permission_table.hpp"

#include <algorithm>
#include <optional>

#include <boost/url/parse.hpp>

#include "manifest/command_names.hpp"
#include "manifest/services.hpp"

namespace tavlin::manifest {

namespace {

Result<std::vector<LabelPattern>> parse_window_patterns() {
    std::vector<LabelPattern> patterns;
    patterns.reserve(WINDOW_LABEL_PATTERNS.size());
    for (const auto text : WINDOW_LABEL_PATTERNS) {
        auto pattern = LabelPattern::parse(text);
        if (!pattern) return pattern.error();
        patterns.push_back(std::move(pattern).value());
    }
    return patterns;
}

// The grants of every command, alike: one per page pattern, each with all
// window patterns.
Result<GrantList> parse_grants() {
    auto window_patterns = parse_window_patterns();
    if (!window_patterns) return window_patterns.error();
    GrantList grants;
    grants.reserve(services::PERMISSION_PAGE_PATTERNS.size());
    for (const auto text : services::PERMISSION_PAGE_PATTERNS) {
        auto page_pattern = UrlPattern::parse(text);
        if (!page_pattern) return page_pattern.error();
        grants.push_back(CommandGrant{std::move(page_pattern).value(), window_patterns.value()});
    }
    return grants;
}

// The part of a page address that admission reads: the scheme and the
// authority. The engine writes page addresses by the URL standard, which
// leaves bytes such as "|", "{", "[", a stray "%" or a second "#" as they
// are in a path, query or fragment; RFC 3986, and so Boost.URL, refuses
// them, which would refuse every call of such a page. The patterns admit
// any path, query and fragment, so only the front is parsed. The authority
// ends where the engine ends it, at "/", "?", "#" or a backslash. Blanks,
// control characters and raw non-ASCII never occur in an address the
// engine wrote, so text holding any of them is no page address at all.
std::optional<std::string_view> scheme_and_authority(std::string_view page_url) {
    const bool printable_ascii = std::all_of(page_url.begin(), page_url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7f;
    });
    if (!printable_ascii) return std::nullopt;
    const auto colon = page_url.find(':');
    if (colon == std::string_view::npos || page_url.substr(colon + 1, 2) != "//") return page_url;
    return page_url.substr(0, page_url.find_first_of("/?#\\", colon + 3));
}

bool grant_admits(const CommandGrant& grant, std::string_view window_label, boost::urls::url_view page_url) {
    return grant.page_pattern.matches(page_url) &&
           std::any_of(grant.window_patterns.begin(), grant.window_patterns.end(),
                       [window_label](const LabelPattern& pattern) { return pattern.matches(window_label); });
}

}  // namespace

bool PermissionTable::admits(std::string_view command, std::string_view window_label,
                             std::string_view page_url) const {
    const auto entry = entries_.find(command);
    if (entry == entries_.end()) return false;
    // Parsed once for all grants; an address that is not a URI matches none.
    const auto front = scheme_and_authority(page_url);
    if (!front) return false;
    const auto parsed = boost::urls::parse_uri(*front);
    if (!parsed) return false;
    const GrantList& grants = *entry->second;
    return std::any_of(grants.begin(), grants.end(), [&](const CommandGrant& grant) {
        return grant_admits(grant, window_label, *parsed);
    });
}

Result<PermissionTable> build_permission_table() {
    auto grants = parse_grants();
    if (!grants) return grants.error();
    const auto shared = std::make_shared<const GrantList>(std::move(grants).value());
    PermissionTable::Entries entries;
    for (const auto command : COMMAND_NAMES) entries.emplace(command, shared);
    return PermissionTable(std::move(entries));
}

}  // namespace tavlin::manifest
