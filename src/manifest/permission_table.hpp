#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "manifest/label_pattern.hpp"
#include "manifest/url_pattern.hpp"
#include "window_shell/result.hpp"

namespace tavlin::manifest {

// One permission to call one command: from a page whose address matches
// page_pattern, in a window whose label matches one of window_patterns.
struct CommandGrant {
    UrlPattern page_pattern;
    std::vector<LabelPattern> window_patterns;
};

using GrantList = std::vector<CommandGrant>;

// Which page commands which windows and page addresses may call. Built once
// at start-up and read-only afterwards, so any thread may read it without a
// lock.
class PermissionTable {
public:
    // Every command shares one list of grants, since all are granted alike.
    using Entries = std::map<std::string, std::shared_ptr<const GrantList>, std::less<>>;

    explicit PermissionTable(Entries entries) : entries_(std::move(entries)) {}

    // True when a grant of the command matches both the page address and
    // the label of the window that holds the calling web view (for a side
    // pane, the window's label "main"). The command name is compared byte
    // for byte. Any thread.
    bool admits(std::string_view command, std::string_view window_label, std::string_view page_url) const;

    // Ordered by command name.
    const Entries& entries() const { return entries_; }

private:
    Entries entries_;
};

// Builds the table of the page commands from the fixed patterns, parsing
// each of them. A pattern that does not parse gives an Error. Any thread.
Result<PermissionTable> build_permission_table();

}  // namespace tavlin::manifest
