#include "window_shell/gtk/page_return.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tavlin::window_shell::gtk {
namespace {

TEST(PageReturn, a_reload_of_a_page_gone_with_its_process_loads_the_page_shown_or_else_the_one_asked) {
    struct Row {
        const char* what;
        PageGone gone;
        std::string shown;
        std::string asked;
        std::optional<std::string> history_entry;
        std::optional<std::string> loads;
    };
    const std::string page = "https://teams.microsoft.com/v2/";
    const std::string next = "https://teams.microsoft.com/v2/chat";
    const auto no = PageGone::No;
    const auto ended = PageGone::WithProcess;
    const auto again = PageGone::LoadingAgain;
    const std::vector<Row> rows = {
        {"a live page reloads itself", no, page, page, page, std::nullopt},
        {"a live page given as text too", no, page, page, "https://teams.microsoft.com/", std::nullopt},
        {"a live first load too", no, "", page, std::nullopt, std::nullopt},
        {"the engine brings back the entry it shows", ended, page, page, page, std::nullopt},
        {"an entry of another page is not the one shown", ended, page, page, "https://teams.microsoft.com/", page},
        {"no entry at all", ended, page, page, std::nullopt, page},
        {"a navigation under way when it ended: the page shown", ended, page, next, page, std::nullopt},
        {"the same with no entry: the page shown", ended, page, next, std::nullopt, page},
        {"ended during its first load: the address asked", ended, "", page, std::nullopt, page},
        {"ended during its first load, an entry: the address asked", ended, "", page, page, page},
        {"ended in a navigation before anything was shown: the navigation", ended, "", next, std::nullopt, next},
        {"nothing shown, nothing asked: the engine's own reload", ended, "", "", std::nullopt, std::nullopt},
        {"the reload that was to bring it back is under way: asked again", again, page, page, page, page},
        {"a step back under way after the end: that step's page", again, next, page, page, page},
        {"a first load asked again, still under way", again, "", page, std::nullopt, page},
        {"under way with nothing asked: the page shown", again, page, "", page, page},
        {"under way, nothing shown or asked: the engine's own reload", again, "", "", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        const auto entry =
            row.history_entry ? std::optional<std::string_view>(*row.history_entry) : std::nullopt;
        EXPECT_EQ(reload_address(row.gone, row.shown, row.asked, entry), row.loads) << row.what;
    }
}

}  // namespace
}  // namespace tavlin::window_shell::gtk
