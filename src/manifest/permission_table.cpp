#include "manifest/permission_table.hpp"

#include <algorithm>
#include <optional>

#include "address/address.hpp"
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
    // The patterns admit any path, query and fragment, so the front is all
    // that is read.
    const auto parsed = parse_address_front(page_url);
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
