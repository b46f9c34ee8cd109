/*
 * Checks reload_address, which picks what a reload loads from three inputs: how the page is gone
 * (not gone, gone with its process, or loading again after that), the address shown, and the
 * address last asked. An empty optional means no address is chosen, which the rows call the
 * engine's own reload.
 */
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
        std::optional<std::string> loads;
    };
    // Three addresses on one site. failed plays an address whose load did not complete, so the
    // rows can show it is not preferred over a shown page.
    const std::string page = "https://teams.microsoft.com/v2/";
    const std::string next = "https://teams.microsoft.com/v2/chat";
    const std::string failed = "https://teams.microsoft.com/v2/calendar";
    const auto no = PageGone::No;
    const auto ended = PageGone::WithProcess;
    const auto again = PageGone::LoadingAgain;
    // The rows fix the precedence. While the page is not gone the result is always empty. Gone
    // with its process, the shown address wins, then the asked one. Loading again, the asked
    // address wins, then the shown one. When both are empty the result is empty.
    const std::vector<Row> rows = {
        {"a live page reloads itself", no, page, page, std::nullopt},
        {"a live page given as text too", no, page, "https://teams.microsoft.com/", std::nullopt},
        {"a live first load too", no, "", page, std::nullopt},
        {"the page shown, also where the engine's history holds it", ended, page, page, page},
        {"the page shown, whatever another view sharing the process did", ended, next, next, next},
        {"a navigation under way when it ended: the page shown", ended, page, next, page},
        {"ended during its first load: the address asked", ended, "", page, page},
        {"ended in a navigation before anything was shown: the navigation", ended, "", next, next},
        {"a load after the end failed: the page shown, not the failed address", ended, page, failed, page},
        {"a first load after the end failed: that address again", ended, "", failed, failed},
        {"nothing shown, nothing asked: the engine's own reload", ended, "", "", std::nullopt},
        {"the reload that was to bring it back is under way: asked again", again, page, page, page},
        {"a step back under way after the end: that step's page", again, next, page, page},
        {"a first load asked again, still under way", again, "", page, page},
        {"under way with nothing asked: the page shown", again, page, "", page},
        {"under way, nothing shown or asked: the engine's own reload", again, "", "", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(reload_address(row.gone, row.shown, row.asked), row.loads) << row.what;
}

}  // namespace
}  // namespace tavlin::window_shell::gtk
