// A measure, not a test (it is not registered with ctest): the CPU time the
// whole process tree (this process and WebKit's helper processes) spends
// while a Teams or Slack fixture page sits idle under real timers, with the
// application's full script set and without any script.
//
//   xvfb-run -a dbus-run-session -- build/tests/pages/idle_cpu_measure
//
// TAVLIN_IDLE_SECONDS changes the 60 s window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "page_bench.hpp"
#include "page_scripts.hpp"
#include "shell/web_view_profiles.hpp"

namespace tavlin::pages::testing {
namespace {

using std::chrono::milliseconds;

// utime + stime of this process and all its descendants, in milliseconds.
double tree_cpu_ms() {
    std::map<int, int> parent;
    std::map<int, double> cpu;
    const double tick_ms = 1000.0 / double(sysconf(_SC_CLK_TCK));
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream file(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        std::vector<std::string> values;
        while (fields >> field) values.push_back(field);
        if (values.size() < 13) continue;
        const int pid = std::stoi(name);
        parent[pid] = std::stoi(values[1]);
        cpu[pid] = (std::stod(values[11]) + std::stod(values[12])) * tick_ms;
    }
    const int self = getpid();
    double total = 0;
    for (const auto& [pid, ms] : cpu) {
        for (int p = pid; p > 1; p = parent.count(p) ? parent[p] : 0) {
            if (p == self) {
                total += ms;
                break;
            }
        }
    }
    return total;
}

const std::string TEAMS_PAGE = R"HTML(<!doctype html><html><head><title>(2) Chat | Microsoft Teams</title>
<style>body{margin:0;font:14px sans-serif}</style></head><body>
<div data-tid="app-header" style="height:56px;display:flex;align-items:center">
  <div style="width:200px">Teams</div>
  <div style="width:420px;height:32px;display:flex"><form style="width:100%;margin:0">
    <input type="search" placeholder="Search" style="height:32px;width:400px"></form></div>
  <div data-tid="me-avatar" style="width:32px;height:32px"></div>
</div>
<div style="height:48px">Turn on desktop notifications <button aria-label="Dismiss">Dismiss</button></div>
<div data-tid="app-bar" style="position:absolute;left:0;top:104px;width:68px;height:600px;display:flex;flex-direction:column">
  <button aria-label="Activity" data-tid="app-bar-activity" style="height:48px">A</button>
  <button aria-label="Chat" data-tid="app-bar-chat" style="height:48px">C</button>
  <button aria-label="Calendar" data-tid="app-bar-calendar" style="height:48px">K</button>
</div>
<div data-tid="chat-list" style="position:absolute;left:68px;top:104px;width:320px;height:500px;overflow-y:auto">
)HTML" + [] {
    std::string rows;
    for (int i = 0; i < 40; ++i)
        rows += "<div role=\"listitem\" data-tid=\"chat-list-item\" style=\"height:48px\">Chat " + std::to_string(i) +
                "</div>";
    return rows;
}() + R"HTML(</div>
<div data-tid="message-pane" style="position:absolute;left:388px;top:104px;right:0;bottom:0;overflow:auto">
)HTML" + [] {
    std::string messages;
    for (int i = 0; i < 200; ++i)
        messages += "<div data-tid=\"chat-pane-message\"><b>Ann</b> <span>message " + std::to_string(i) + "</span></div>";
    return messages;
}() + "</div></body></html>";

const std::string SLACK_PAGE = R"HTML(<!doctype html><html><head><title>general - Acme - Slack</title>
<style>html,body{margin:0}:root{--sk_primary_background:255, 255, 255}</style></head><body>
<div class="p-client_container" style="height:800px;display:flex;flex-direction:column">
  <div class="p-top_nav" style="height:40px;flex:0 0 40px">Acme</div>
  <div class="p-client_workspace" style="flex:1 1 auto;display:flex">
    <div class="p-tab_rail" style="width:70px;flex:0 0 70px">Home</div>
    <div class="p-client_workspace__layout" style="display:grid;grid-template-columns:240px 956px;flex:1 1 auto">
      <div class="p-view_contents p-view_contents--sidebar" style="grid-column:1;grid-row:1">
        <div class="p-channel_sidebar"><div data-qa="channel_sidebar_name--selected">general</div></div></div>
      <div class="p-view_contents" style="grid-column:2;grid-row:1;background:rgb(255, 255, 255);overflow:auto">
)HTML" + [] {
    std::string messages;
    for (int i = 0; i < 200; ++i)
        messages += "<div class=\"c-message_kit__message\"><b>Ann</b> message " + std::to_string(i) + "</div>";
    return messages;
}() + R"HTML(<div data-qa="message_input"><div class="ql-editor" contenteditable="true"></div></div>
      </div></div></div></div></body></html>)HTML";

// The Slack chrome script as it ran before its writes were made
// conditional: every sweep rewrote its style texts, and the theme measure
// emptied and refilled the theme element.
std::string unmended_slack_set() {
    std::string chrome(scripts::SlackChromeScript);
    auto replace = [&](const std::string& from, const std::string& to) {
        const auto at = chrome.find(from);
        if (at == std::string::npos) {
            ADD_FAILURE() << "not found: " << from;
            return;
        }
        chrome.replace(at, from.size(), to);
    };
    replace("if (el.textContent !== text) el.textContent = text;", "el.textContent = text;");
    replace("sheet = el.sheet;\n        was = sheet.disabled;\n        sheet.disabled = true;",
            "sheet = { el: el, text: el.textContent };\n        el.textContent = '';");
    replace("try { sheet.disabled = was; } catch (e) {}", "try { sheet.el.textContent = sheet.text; void was; } catch (e) {}");
    std::string joined;
    for (std::string_view script : SlackPaneScriptSet)
        joined += script == scripts::SlackChromeScript ? chrome : std::string(script);
    return joined;
}

enum class Scripts { None, Full, Unmended };

struct Row {
    const char* name;
    bool slack;
    Scripts scripts;
};

class IdleCpu : public PageBench, public ::testing::WithParamInterface<Row> {};

TEST_P(IdleCpu, over_the_window) {
    const Row& row = GetParam();
    const char* seconds_env = std::getenv("TAVLIN_IDLE_SECONDS");
    const int seconds = seconds_env ? std::atoi(seconds_env) : 60;

    window_shell::WindowSpec main;
    main.title = "main";
    main.inner_size = {1280, 800};
    main.webview = web_view_spec("main", "", Profile::Teams);
    if (row.slack || row.scripts == Scripts::None) main.webview.init_script.clear();
    build(std::move(main));
    std::string label = "main";
    if (row.slack) {
        auto spec = web_view_spec("pane-slack", "", Profile::Slack);
        if (row.scripts == Scripts::None) spec.init_script.clear();
        if (row.scripts == Scripts::Unmended) spec.init_script = unmended_slack_set();
        ASSERT_TRUE(shell().add_child_webview("main", std::move(spec), {68, 0}, {1212, 800}).ok());
        load_page("main", "<!doctype html><html><body></body></html>", "https://teams.microsoft.com/v2/");
        label = "pane-slack";
        load_page(label, SLACK_PAGE, "https://app.slack.com/client/T1/C1");
    } else {
        load_page(label, TEAMS_PAGE, "https://teams.microsoft.com/v2/");
    }
    // Past every start-up timer of the scripts.
    run_for(milliseconds(6000));
    const double before = tree_cpu_ms();
    run_for(std::chrono::seconds(seconds));
    const double spent = tree_cpu_ms() - before;
    std::printf("IDLE-CPU %-28s %6.0f ms over %d s (%.2f%% of one core)\n", row.name, spent, seconds,
                spent / (10.0 * seconds));
    std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(Pages, IdleCpu,
                         ::testing::Values(Row{"teams_without_scripts", false, Scripts::None},
                                           Row{"teams_with_scripts", false, Scripts::Full},
                                           Row{"slack_without_scripts", true, Scripts::None},
                                           Row{"slack_with_scripts", true, Scripts::Full},
                                           Row{"slack_unmended_chrome_script", true, Scripts::Unmended}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavlin::pages::testing
