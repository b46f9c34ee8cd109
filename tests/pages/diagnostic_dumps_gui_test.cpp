// The Teams and Slack diagnostic dumps of a crowded page, sent by the real
// scripts through the real page API to the application: the page sends only
// what the application keeps (8,000 and 4,000 characters), so the dump
// arrives however much the page holds, cut by characters (code points, as
// the application counts them), never inside a surrogate pair.
#include <gtest/gtest.h>

#include <string>

#include "page_bench.hpp"
#include "pages/pages_state.hpp"

namespace tavlin::pages::testing {
namespace {

using std::chrono::milliseconds;

const std::string TEAMS = "https://teams.microsoft.com/v2/";
const std::string SLACK_PANE = "pane-slack";
const std::string CHANNEL = "https://app.slack.com/client/T1/C1";

// What the application keeps of each dump, in characters.
constexpr std::size_t TEAMS_KEPT = 8'000;
constexpr std::size_t SLACK_KEPT = 4'000;
// What the call for each dump may weigh as JSON text.
constexpr std::size_t TEAMS_CALL_BYTES = 128 * 1024;
constexpr std::size_t SLACK_CALL_BYTES = 64 * 1024;

// CJK (three bytes, one UTF-16 unit) and an emoji (four bytes, a surrogate
// pair): page text as long in bytes as it gets per unit.
std::string crowded_name(int repeats) {
    std::string name;
    for (int i = 0; i < repeats; ++i) name += "\xE5\x8F\x8D\xE5\xBA\x94\xF0\x9F\x98\x80";  // 反应😀
    return name;
}

std::size_t code_points(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// The first count code points of UTF-8 text.
std::string first_code_points(const std::string& text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
        if (seen == count) return text.substr(0, at);
        ++seen;
    }
    return text;
}

class DiagnosticDumps : public PageBench {
protected:
    // The dump as the toast shows it: whole.
    std::string shown_dump(const std::string& label, const std::string& id) {
        const std::string text = read(label, "document.getElementById('" + id + "').textContent");
        const std::string suffix = "\n(click to dismiss)";
        EXPECT_TRUE(text.ends_with(suffix));
        return text.substr(0, text.size() - suffix.size());
    }

    bool refusal_logged() const {
        for (const auto& line : log_messages())
            if (line.starts_with("page call refused ")) return true;
        return false;
    }
};

TEST_F(DiagnosticDumps, a_crowded_teams_dump_arrives_cut_to_what_the_application_keeps) {
    open_window("main", Profile::Teams, PageInvoke::Real);
    std::string pills;
    for (int i = 0; i < 40; ++i)
        pills += "<button class=\"reaction-pill\" aria-label=\"Like reaction\" data-tid=\"" + crowded_name(600) +
                 "\">1</button>";
    show("main", "<!doctype html><html><body><div>" + pills + "</div></body></html>", TEAMS);
    run("main", "window.__tavlinTeamsDump();");
    ASSERT_TRUE(run_until([&] { return page_reports(shell()).teams_dump.get().has_value(); }));

    const std::string whole = shown_dump("main", "tavlin-teams-dump");
    // The whole dump would weigh more than its call may.
    EXPECT_GT(whole.size(), TEAMS_CALL_BYTES);
    const std::string arrived = *page_reports(shell()).teams_dump.get();
    EXPECT_EQ(code_points(arrived), TEAMS_KEPT);
    EXPECT_EQ(arrived, first_code_points(whole, TEAMS_KEPT));
    EXPECT_FALSE(refusal_logged());
}

TEST_F(DiagnosticDumps, a_crowded_slack_dump_arrives_cut_to_what_the_application_keeps) {
    // The pane's calls are admitted as the main window's.
    open_window("main", Profile::Teams, PageInvoke::Recording);
    open_pane("main", SLACK_PANE, Profile::Slack, PageInvoke::Real);
    std::string children;
    for (int i = 0; i < 40; ++i) children += "<div data-qa=\"" + crowded_name(300) + "\">x</div>";
    show(SLACK_PANE,
         "<!doctype html><html><head><title>general - Acme - Slack</title></head><body>" + children + "</body></html>",
         CHANNEL);
    advance(SLACK_PANE, milliseconds(4000));
    run(SLACK_PANE, "window.__tavlinSlackDump();");
    ASSERT_TRUE(run_until([&] { return page_reports(shell()).slack_dump.get().has_value(); }));

    const std::string whole = shown_dump(SLACK_PANE, "tavlin-slack-dump");
    EXPECT_GT(whole.size(), SLACK_CALL_BYTES);
    const std::string arrived = *page_reports(shell()).slack_dump.get();
    EXPECT_EQ(code_points(arrived), SLACK_KEPT);
    EXPECT_EQ(arrived, first_code_points(whole, SLACK_KEPT));
    EXPECT_FALSE(refusal_logged());
}

}  // namespace
}  // namespace tavlin::pages::testing
