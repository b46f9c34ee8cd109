// The page scripts as the application carries them: framed so that a set
// joins into one statement list, with the service hosts written in, and
// never assigning HTML text (Teams enforces Trusted Types).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "manifest/permission_table.hpp"
#include "page_scripts.hpp"

namespace tavlin::pages {
namespace {

struct NamedScript {
    const char* name;
    std::string_view text;
};

const std::vector<NamedScript> SCRIPTS = {
    {"BridgeScript", scripts::BridgeScript},       {"BadgeScript", scripts::BadgeScript},
    {"DropProbeScript", scripts::DropProbeScript}, {"PerfScript", scripts::PerfScript},
    {"RailScript", scripts::RailScript},           {"SlackScript", scripts::SlackScript},
    {"ThemeScript", scripts::ThemeScript},
    {"SlackChromeScript", scripts::SlackChromeScript}, {"BannerSweepScript", scripts::BannerSweepScript},
    {"SearchScript", scripts::SearchScript},           {"MarkReadScript", scripts::MarkReadScript},
    {"RailProbeScript", scripts::RailProbeScript}, {"TeamsDumpScript", scripts::TeamsDumpScript},
    {"DropBridgeScript", scripts::DropBridgeScript},
};

TEST(PageScripts, each_begins_with_a_line_feed_and_ends_with_a_semicolon_and_a_line_feed) {
    for (const auto& script : SCRIPTS) {
        EXPECT_TRUE(script.text.starts_with("\n")) << script.name;
        EXPECT_TRUE(script.text.ends_with(";\n")) << script.name;
    }
}

TEST(PageScripts, carry_the_service_hosts_and_no_placeholder) {
    const std::regex placeholder("@[A-Z_]+@");
    for (const auto& script : SCRIPTS) {
        const std::string text(script.text);
        EXPECT_FALSE(std::regex_search(text, placeholder)) << script.name;
        // Every script but PerfScript, SearchScript, MarkReadScript and the
        // drop collector sends commands.
        if (script.text != scripts::PerfScript && script.text != scripts::SearchScript &&
            script.text != scripts::MarkReadScript && script.text != scripts::DropBridgeScript) {
            EXPECT_NE(text.find("'__TAVLIN_SHELL__'"), std::string::npos) << script.name;
        }
    }
    for (std::string_view gated : {scripts::PerfScript, scripts::RailScript, scripts::RailProbeScript,
                                   scripts::TeamsDumpScript, scripts::BannerSweepScript, scripts::SearchScript,
                                   scripts::MarkReadScript, scripts::ThemeScript}) {
        EXPECT_NE(gated.find("'teams.microsoft.com'"), std::string::npos);
        EXPECT_NE(gated.find("'teams.cloud.microsoft'"), std::string::npos);
    }
    for (std::string_view gated : {scripts::SlackScript, scripts::SlackChromeScript})
        EXPECT_NE(gated.find("'slack.com'"), std::string::npos);
    EXPECT_NE(scripts::SlackScript.find("'app.slack.com'"), std::string::npos);
}

TEST(PageScripts, no_script_assigns_html_text) {
    // Reading an element's markup is allowed; writing markup is not.
    const std::regex html_sink(R"((innerHTML|outerHTML)\s*\+?=[^=]|insertAdjacentHTML|document\.write)");
    for (const auto& script : SCRIPTS) EXPECT_FALSE(std::regex_search(std::string(script.text), html_sink)) << script.name;
    // Every source file as written (scripts, prelude and parts), whether or
    // not a set carries it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TAVLIN_SCRIPTS_DIR)) {
        if (entry.path().extension() != ".js") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_FALSE(std::regex_search(text.str(), html_sink)) << entry.path();
    }
}

TEST(PageScripts, sources_name_no_host_of_their_own) {
    // Hosts are written in from the services table at build time; a host
    // written into a source would not follow the table.
    const std::regex host_literal(R"(['"][a-z0-9-]+(\.[a-z0-9-]+)*\.(com|net|org|microsoft|ai)['"])");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TAVLIN_SCRIPTS_DIR)) {
        if (entry.path().extension() != ".js") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        std::smatch found;
        const std::string source = text.str();
        EXPECT_FALSE(std::regex_search(source, found, host_literal)) << entry.path() << ": " << found.str();
    }
}

std::string source_text(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(PageScripts, every_command_a_script_sends_is_granted) {
    // Command names are written in the scripts as literals; each must be
    // one the permission table grants, or the page's call is refused.
    auto table = manifest::build_permission_table();
    ASSERT_TRUE(table.ok());
    const auto& granted = table.value().entries();
    const std::regex command_literal(R"(['"](tavlin_[A-Za-z0-9_]*)['"])");
    std::size_t seen = 0;
    for (const auto& script : SCRIPTS) {
        const std::string text(script.text);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), command_literal); it != std::sregex_iterator();
             ++it) {
            ++seen;
            EXPECT_TRUE(granted.contains((*it)[1].str())) << script.name << " sends " << (*it)[1].str();
        }
    }
    EXPECT_GT(seen, 0u);
}

TEST(PageScripts, only_the_prelude_reaches_the_page_api) {
    // Scripts find the page API and call it through the prelude's helper,
    // so every command goes out one way.
    const auto prelude = std::filesystem::path(TAVLIN_SCRIPTS_DIR) / "prelude";
    const std::regex page_api(R"(@PAGE_API_GLOBAL@|\.core\b|\.invoke\s*\()");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TAVLIN_SCRIPTS_DIR)) {
        if (entry.path().extension() != ".js" || entry.path().parent_path() == prelude) continue;
        const std::string source = source_text(entry.path());
        std::smatch found;
        EXPECT_FALSE(std::regex_search(source, found, page_api)) << entry.path() << ": " << found.str();
    }
}

}  // namespace
}  // namespace tavlin::pages
