#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Application state kept in the window shell's registry, by type.
namespace tavlin {

// The current theme id.
struct ThemeState {
    std::mutex mutex;
    std::string name;
};

// The colour mode the Teams page last settled on: "dark", "light" or none.
struct ChromeState {
    std::mutex mutex;
    std::optional<std::string> mode;
};

// The Theme menu's 78 check items as (menu id, menu id of the check item to
// tick). Filled once by the menu builder; read without a lock.
struct ThemeChecks {
    std::vector<std::pair<std::string, std::string>> items;
};

}  // namespace tavlin
