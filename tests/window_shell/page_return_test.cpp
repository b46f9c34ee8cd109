#include "window_shell/gtk/page_return.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tavlin::window_shell::gtk {
namespace {

TEST(PageReturn, a_reload_after_the_process_ended_loads_the_page_shown_unless_history_holds_it) {
    struct Row {
        const char* what;
        bool process_ended;
        std::string shown;
        std::optional<std::string> history_entry;
        std::optional<std::string> loads;
    };
    const std::string page = "https://teams.microsoft.com/v2/";
    const std::vector<Row> rows = {
        {"a live page reloads itself", false, page, page, std::nullopt},
        {"a live page given as text too", false, page, "https://teams.microsoft.com/", std::nullopt},
        {"the engine brings back the entry it shows", true, page, page, std::nullopt},
        {"an entry of another page is not the one shown", true, page, "https://teams.microsoft.com/", page},
        {"no entry at all", true, page, std::nullopt, page},
        {"nothing shown yet: the engine's own reload", true, "", std::nullopt, std::nullopt},
        {"nothing shown, an entry: the engine's own reload", true, "", page, std::nullopt},
    };
    for (const Row& row : rows) {
        const auto entry =
            row.history_entry ? std::optional<std::string_view>(*row.history_entry) : std::nullopt;
        EXPECT_EQ(reload_address(row.process_ended, row.shown, entry), row.loads) << row.what;
    }
}

}  // namespace
}  // namespace tavlin::window_shell::gtk
