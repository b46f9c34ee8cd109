// The page API in real WebKitGTK: admission by window and page address,
// refusal of frames and malformed messages, and the answers pages get.
#include <gtest/gtest.h>

#include <cstring>


#include "gtk_test_support.hpp"
#include "local_server.hpp"
#include "shell/command_dispatcher.hpp"
#include "shell/command_table.hpp"
#include "application_admission.hpp"
#include "window_shell/page_message.hpp"
#include "shell_test_support.hpp"

namespace tavlin::window_shell::gtk::testing {
namespace {

// The application's own command dispatcher, counting what reaches it.
struct CountingDispatcher {
    std::vector<std::string> commands;

    bool operator()(CommandCall& call) {
        commands.push_back(call.name());
        return handle_command(call);
    }
};

class GtkPageApi : public GtkShellTest {
protected:
    void SetUp() override {
        GtkShellTest::SetUp();
        admits_ = tavlin::testing::application_admission();
        ASSERT_TRUE(admits_);
        command_hook_ = [this](CommandCall& call) { return dispatcher_(call); };
    }

    std::string invoke(const std::string& label, const std::string& command, const std::string& args) {
        return settle(label, "window.__TAVLIN_SHELL__.core.invoke(" + command + ", " + args + ")");
    }

    // How the page sees a promise settle: its value, or its error's message.
    std::string settle(const std::string& label, const std::string& promise) {
        const auto result = call(label, "try { return {value: await " + promise +
                                            "}; } catch (e) { return {error: e && e.message !== undefined ? "
                                            "e.message : String(e)}; }");
        if (!result.ok) return "script failed: " + result.error;
        const auto settled = nlohmann::json::parse(result.json);
        if (settled.contains("error")) return "rejected " + settled["error"].get<std::string>();
        return "resolved " + (settled.contains("value") ? settled["value"].dump() : std::string("undefined"));
    }

    // Sends the calls at once and answers what each settled as, in order:
    // its value, or its error's message.
    nlohmann::json burst(const std::string& label, const std::string& command, int calls,
                         const std::string& arguments) {
        return nlohmann::json::parse(
            value(label, "const answers = [];"
                         "for (let i = 0; i < " + std::to_string(calls) + "; i++) answers.push("
                         "  window.__TAVLIN_SHELL__.core.invoke('" + command + "', " + arguments +
                         ").then(v => v, e => e.message));"
                         "return await Promise.all(answers)"));
    }

    CountingDispatcher dispatcher_;
};

const std::string PAGE = "<html><body><p id=marker>page</p></body></html>";

TEST_F(GtkPageApi, admits_the_teams_page_and_sets_the_badge) {
    BadgeWatcher watcher("application://app.tavlin.test" + std::to_string(getpid()));
    ASSERT_TRUE(watcher.connected()) << "a session bus is needed (run under dbus-run-session)";
    build("main");
    load_page("main", PAGE, "https://teams.microsoft.com/");
    EXPECT_EQ(invoke("main", "'tavlin_set_badge'", "{title: '(3) Chat'}"), "resolved null");
    EXPECT_EQ(dispatcher_.commands.size(), 1u);
    ASSERT_TRUE(run_until([&] { return !watcher.updates.empty(); }));
    EXPECT_EQ(watcher.updates.back().count, 3);
    EXPECT_TRUE(watcher.updates.back().visible);

    EXPECT_EQ(invoke("main", "'tavlin_set_badge'", "{title: 'Chat'}"), "resolved null");
    ASSERT_TRUE(run_until([&] { return watcher.updates.size() == 2; }));
    EXPECT_FALSE(watcher.updates.back().visible);
}

// The engine leaves some bytes of an address raw ("|", "[", a second "#");
// a Teams page at such an address is still the Teams page.
TEST_F(GtkPageApi, admits_teams_pages_whatever_their_path_query_or_fragment_hold) {
    const char* const ADDRESSES[] = {
        "https://teams.microsoft.com/",        "https://teams.microsoft.com/a|b",
        "https://teams.microsoft.com/#/x|y",   "https://teams.microsoft.com/?q=[1]",
        "https://teams.microsoft.com/#a#b",
    };
    build("main");
    for (const char* address : ADDRESSES) {
        load_page("main", PAGE, address);
        // The raw bytes do reach the page's address.
        EXPECT_EQ(value("main", "return location.href"), nlohmann::json(address).dump());
        EXPECT_EQ(invoke("main", "'tavlin_set_badge'", "{title: '(3) Chat'}"), "resolved null") << address;
    }
    EXPECT_EQ(dispatcher_.commands.size(), std::size(ADDRESSES));
}

// The page reports its title every few seconds; the desktop hears only of
// changes.
TEST_F(GtkPageApi, tells_the_desktop_of_a_badge_only_when_it_changes) {
    BadgeWatcher watcher("application://app.tavlin.test" + std::to_string(getpid()));
    ASSERT_TRUE(watcher.connected()) << "a session bus is needed (run under dbus-run-session)";
    build("main");
    const std::optional<std::int64_t> SET[] = {3, 3, 3, 4, std::nullopt, std::nullopt, 0, 0, 4};
    for (const auto& count : SET) ASSERT_TRUE(shell().set_badge("main", count).ok());
    // Signals arrive in the order sent: once the last is in, any repeat
    // before it would be too.
    ASSERT_TRUE(run_until([&] { return watcher.updates.size() >= 5 && watcher.updates.back().count == 4; }));
    std::vector<std::string> seen;
    for (const auto& update : watcher.updates)
        seen.push_back(update.visible ? std::to_string(update.count) : "none");
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "4", "none", "0", "4"}));
}

TEST_F(GtkPageApi, refuses_pages_that_no_grant_admits) {
    build("main");
    for (const char* base : {"https://claude.ai/", "http://teams.microsoft.com/", "https://microsoft.com/",
                             "https://teams.microsoft.com.evil.example/"}) {
        load_page("main", PAGE, base);
        EXPECT_EQ(invoke("main", "'tavlin_set_badge'", "{title: '(3) Chat'}"),
                  "rejected command tavlin_set_badge not allowed")
            << base;
    }
    EXPECT_TRUE(dispatcher_.commands.empty());
}

TEST_F(GtkPageApi, admits_a_side_pane_as_its_window_and_refuses_muse) {
    build("main");
    ASSERT_TRUE(shell().add_child_webview("main", webview_spec("pane-slack"), {72, 0}, {400, 300}).ok());
    ASSERT_TRUE(shell().add_child_webview("main", webview_spec("pane-muse"), {72, 0}, {400, 300}).ok());
    load_page("pane-slack", PAGE, "https://app.slack.com/client/T123");
    load_page("pane-muse", PAGE, "https://claude.ai/new");
    EXPECT_EQ(invoke("pane-slack", "'tavlin_set_badge'", "{title: '(1)'}"), "resolved null");
    EXPECT_EQ(invoke("pane-muse", "'tavlin_set_badge'", "{title: '(1)'}"),
              "rejected command tavlin_set_badge not allowed");
    EXPECT_EQ(dispatcher_.commands.size(), 1u);
}

TEST_F(GtkPageApi, refuses_names_outside_the_table_and_answers_unknown_names) {
    build("main");
    load_page("main", PAGE, "https://teams.microsoft.com/");
    EXPECT_EQ(invoke("main", "'tavlin_no_such_command'", "{}"), "rejected command tavlin_no_such_command not allowed");
    // A name cut at a NUL must not pass for the name before it.
    EXPECT_EQ(invoke("main", "'tavlin_set_badge\\u0000x'", "{title: '(2)'}").rfind("rejected", 0), 0u);
    EXPECT_EQ(invoke("main", "'TAVLIN_SET_BADGE'", "{title: '(2)'}"), "rejected command TAVLIN_SET_BADGE not allowed");
    EXPECT_TRUE(dispatcher_.commands.empty());

    // Admitted but unknown to the hook: the shell answers "not found".
    admits_ = [](auto...) { return true; };
    EXPECT_EQ(invoke("main", "'tavlin_unknown'", "{}"), "rejected command tavlin_unknown not found");
}

TEST_F(GtkPageApi, rejects_an_argument_of_the_wrong_type_naming_the_key) {
    build("main");
    load_page("main", PAGE, "https://teams.microsoft.com/");
    const auto answer = invoke("main", "'tavlin_set_badge'", "{title: 3}");
    EXPECT_EQ(answer.rfind("rejected", 0), 0u) << answer;
    EXPECT_NE(answer.find("title"), std::string::npos) << answer;
    EXPECT_EQ(dispatcher_.commands.size(), 1u);  // reached, rejected before the handler
}

TEST_F(GtkPageApi, refuses_every_call_from_a_cross_origin_frame) {
    build("main");
    // The framed document runs in an opaque origin. It has no page API of
    // its own and tries to reach the top frame's, and reports what happened
    // to the page.
    const std::string frame = R"(<script>
      const results = {};
      const report = () => parent.postMessage(JSON.stringify(results), '*');
      const attempt = async (name, f) => {
        try { results[name] = 'resolved ' + JSON.stringify(await f()); }
        catch (e) { results[name] = 'rejected ' + (e && e.message || String(e)); }
      };
      (async () => {
        results.api_in_frame = typeof window.__TAVLIN_SHELL__;
        await attempt('top', () => window.top.__TAVLIN_SHELL__.core.invoke('tavlin_set_badge', {title: '(9)'}));
        await attempt('parent', () => window.parent.__TAVLIN_SHELL__.core.invoke('tavlin_set_badge', {title: '(9)'}));
        report();
      })();
    </script>)";
    std::string escaped;
    for (char c : frame) escaped += c == '"' ? std::string("&quot;") : std::string(1, c);
    load_page("main",
              "<html><body><script>window.addEventListener('message', e => { window.frameReport = e.data; });"
              "</script><iframe sandbox='allow-scripts' srcdoc=\"" + escaped + "\"></iframe></body></html>",
              "https://teams.microsoft.com/");
    ASSERT_TRUE(run_until([&] { return value("main", "return typeof window.frameReport") == "\"string\""; }));
    const auto report = nlohmann::json::parse(
        nlohmann::json::parse(value("main", "return window.frameReport")).get<std::string>());
    EXPECT_EQ(report["api_in_frame"], "undefined");
    EXPECT_EQ(report["top"].get<std::string>().rfind("rejected", 0), 0u) << report["top"];
    EXPECT_EQ(report["parent"].get<std::string>().rfind("rejected", 0), 0u) << report["parent"];
    EXPECT_TRUE(dispatcher_.commands.empty());
    // The page itself still gets through.
    EXPECT_EQ(invoke("main", "'tavlin_set_badge'", "{title: '(4)'}"), "resolved null");
}

// A same-origin frame has no page API of its own either.
TEST_F(GtkPageApi, a_same_origin_frame_has_no_page_api) {
    build("main");
    load_page("main", "<html><body><iframe srcdoc='<p>frame</p>'></iframe></body></html>",
              "https://teams.microsoft.com/");
    ASSERT_TRUE(run_until([&] {
        return value("main", "const f = document.querySelector('iframe'); "
                             "return !!(f.contentDocument && f.contentDocument.readyState === 'complete')") == "true";
    }));
    EXPECT_EQ(value("main", "return typeof document.querySelector('iframe').contentWindow.__TAVLIN_SHELL__"),
              "\"undefined\"");
    EXPECT_EQ(value("main", "return typeof window.__TAVLIN_SHELL__.core.invoke"), "\"function\"");
}

// While a web view loads a new address it already names it, but its old
// page still runs: that page's calls are not admitted under the new one.
TEST_F(GtkPageApi, refuses_calls_of_a_page_leaving_for_an_admitted_address) {
    // A port that takes the connection and never answers holds the load
    // before its response.
    auto listener = GObjectPtr<GSocketListener>::adopt(g_socket_listener_new());
    const guint16 port = g_socket_listener_add_any_inet_port(listener.get(), nullptr, nullptr);
    ASSERT_NE(port, 0);
    const std::string pending = "http://127.0.0.1:" + std::to_string(port) + "/pending";
    admits_ = [&](std::string_view, std::string_view, std::string_view url) { return url == pending; };
    build("main");
    load_page("main", PAGE, "https://claude.ai/");
    ASSERT_EQ(value("main",
                    "window.answers = [];"
                    "setInterval(() => window.__TAVLIN_SHELL__.core.invoke('tavlin_set_badge', {title: '(7)'})"
                    "  .then(() => answers.push('resolved'), e => answers.push(e.message)), 10);"
                    "return true"),
              "true");
    ASSERT_TRUE(shell().navigate("main", pending).ok());
    ASSERT_TRUE(run_until([&] { return shell().current_url("main").value() == pending; }));
    const auto answers = [&] { return std::stoul(value("main", "return answers.length")); };
    const auto before = answers();
    ASSERT_TRUE(run_until([&] { return answers() >= before + 5; }));
    ASSERT_EQ(shell().current_url("main").value(), pending);
    EXPECT_TRUE(dispatcher_.commands.empty());
    EXPECT_EQ(value("main", "return answers.every(a => a === 'command tavlin_set_badge not allowed')"), "true");
}

// The address admission reads is that of the top frame's document at the
// moment of the call: a same-document change before the call counts, one
// between the call and its answer changes nothing.
TEST_F(GtkPageApi, a_call_is_admitted_under_the_address_its_page_had_when_it_called) {
    build("main");
    load_page("main", PAGE, "https://teams.microsoft.com/before");
    std::vector<std::string> addresses;
    admits_ = [&](std::string_view, std::string_view, std::string_view url) {
        addresses.emplace_back(url);
        return true;
    };
    command_hook_ = [](CommandCall& call) {
        call.resolve(call.name());
        return true;
    };
    EXPECT_EQ(value("main",
                    "const answer = window.__TAVLIN_SHELL__.core.invoke('tavlin_a', {});"
                    "history.pushState({}, '', '/after');"
                    "return await answer;"),
              "\"tavlin_a\"");
    EXPECT_EQ(invoke("main", "'tavlin_b'", "{}"), "resolved \"tavlin_b\"");
    EXPECT_EQ(value("main", "history.replaceState({}, '', '/replaced#x'); return true"), "true");
    EXPECT_EQ(invoke("main", "'tavlin_c'", "{}"), "resolved \"tavlin_c\"");
    EXPECT_EQ(addresses, (std::vector<std::string>{"https://teams.microsoft.com/before",
                                                   "https://teams.microsoft.com/after",
                                                   "https://teams.microsoft.com/replaced#x"}));
}

// Nothing a page does to its own objects makes it pass for another address.
TEST_F(GtkPageApi, a_page_cannot_name_the_address_its_calls_are_admitted_under) {
    build("main");
    load_page("main", PAGE, "https://claude.ai/");
    std::vector<std::string> addresses;
    admits_ = [&](std::string_view, std::string_view, std::string_view url) {
        addresses.emplace_back(url);
        return url == "https://teams.microsoft.com/";
    };
    EXPECT_EQ(value("main",
                    "const fake = 'https://teams.microsoft.com/';"
                    "try { Object.defineProperty(document, 'URL', {get: () => fake}); } catch (e) {}"
                    "try { Object.defineProperty(location, 'href', {get: () => fake}); } catch (e) {}"
                    "try { Object.defineProperty(Location.prototype, 'href', {get: () => fake}); } catch (e) {}"
                    "try { window.location = undefined; } catch (e) {}"
                    "try { history.pushState({}, '', fake); } catch (e) {}"
                    "return location.href"),
              "\"https://claude.ai/\"");
    EXPECT_EQ(invoke("main", "'tavlin_set_badge'", "{title: '(1)'}"), "rejected command tavlin_set_badge not allowed");
    EXPECT_EQ(addresses, std::vector<std::string>{"https://claude.ai/"});
}

TEST_F(GtkPageApi, refuses_malformed_calls_with_a_clear_text) {
    build("main");
    load_page("main", PAGE, "https://teams.microsoft.com/");
    EXPECT_EQ(invoke("main", "5", "{}"), "rejected malformed page call: the command name is not a string");
    EXPECT_EQ(invoke("main", "undefined", "{}"), "rejected malformed page call: the command name is not a string");
    EXPECT_EQ(invoke("main", "'x'.repeat(1000)", "{}"), "rejected malformed page call: the command name is too long");
    EXPECT_EQ(invoke("main", "'tavlin_set_badge'", "(() => { const o = {}; o.self = o; return o; })()"),
              "rejected malformed page call: the arguments of tavlin_set_badge are not JSON");
    EXPECT_TRUE(dispatcher_.commands.empty());
}

TEST_F(GtkPageApi, bounds_the_arguments_and_passes_bytes_as_a_raw_body) {
    build("main");
    load_page("main", PAGE, "https://teams.microsoft.com/");
    admits_ = [](auto...) { return true; };
    command_hook_ = [](CommandCall& call) {
        call.resolve(call.has_raw_body());
        return true;
    };
    EXPECT_EQ(invoke("main", "'tavlin_bytes'", "new Uint8Array([1, 2, 3]).buffer"), "resolved true");
    EXPECT_EQ(invoke("main", "'tavlin_bytes'", "new Uint16Array([1, 2, 3])"), "resolved true");
    EXPECT_EQ(invoke("main", "'tavlin_bytes'", "{title: 'x'}"), "resolved false");
    // Deep nesting is data like any other, not a crash.
    EXPECT_EQ(invoke("main", "'tavlin_bytes'", "JSON.parse('['.repeat(5000) + ']'.repeat(5000))"), "resolved false");
    EXPECT_EQ(invoke("main", "'tavlin_big'", "new Uint8Array(17 * 1024 * 1024)"),
              "rejected command tavlin_big refused: its arguments exceed 16 MiB");
    EXPECT_EQ(invoke("main", "'tavlin_big'", "{text: 'x'.repeat(17 * 1024 * 1024)}"),
              "rejected command tavlin_big refused: its arguments exceed 16 MiB");
}

// Each command's arguments have the limit the application gives: a call
// just within it is read and answered, one just past it is refused with a
// clear error before anything in the application reads it, and a page
// repeating it is reported once.
TEST_F(GtkPageApi, refuses_arguments_past_their_commands_limit_before_reading_them) {
    argument_limits_ = argument_limits(command_table());
    restart_shell();
    build("main");
    load_page("main", PAGE, "https://teams.microsoft.com/");
    struct Row {
        const char* command;
        std::size_t limit;  // bytes of JSON text
        const char* key;
    };
    const Row ROWS[] = {
        {"tavlin_set_badge", 4 * 1024, "title"},
        {"tavlin_bridge_report", 4 * 1024, "detail"},
        {"tavlin_teams_dump_report", 128 * 1024, "text"},
    };
    for (const auto& row : ROWS) {
        // {"key":"x…"} of exactly n bytes.
        const auto arguments = [&](std::size_t bytes) {
            const std::size_t text = bytes - std::string(R"({"":""})").size() - std::strlen(row.key);
            return "{" + std::string(row.key) + ": 'x'.repeat(" + std::to_string(text) + "), kind: ''}";
        };
        const auto read_before = page_call_bodies_read();
        const std::string within =
            invoke("main", "'" + std::string(row.command) + "'", arguments(row.limit - std::strlen(R"(,"kind":"")")));
        EXPECT_EQ(within, "resolved null") << row.command;
        EXPECT_EQ(page_call_bodies_read(), read_before + 1) << row.command;
        for (int again = 0; again < 3; ++again)
            EXPECT_EQ(invoke("main", "'" + std::string(row.command) + "'",
                             arguments(row.limit + 1 - std::strlen(R"(,"kind":"")"))),
                      "rejected command " + std::string(row.command) + " refused: its arguments exceed " +
                          std::to_string(row.limit / 1024) + " KiB");
        EXPECT_EQ(page_call_bodies_read(), read_before + 1) << row.command;
    }
    ASSERT_EQ(oversized_calls_.size(), std::size(ROWS));
    for (std::size_t i = 0; i < std::size(ROWS); ++i) {
        EXPECT_EQ(oversized_calls_[i].webview_label, "main");
        EXPECT_EQ(oversized_calls_[i].command, ROWS[i].command);
        EXPECT_EQ(oversized_calls_[i].bytes, ROWS[i].limit + 1);
        EXPECT_EQ(oversized_calls_[i].limit, ROWS[i].limit);
    }
}

// A refused call costs the application no reading of its arguments,
// however big they are: admission comes first. What is read is counted by
// the shell's own counter of page-call bodies.
TEST_F(GtkPageApi, never_reads_the_arguments_of_a_refused_call) {
    struct Case {
        const char* why;
        const char* window;
        const char* address;
        const char* command;
        const char* arguments;  // 3 MiB each
    };
    const Case CASES[] = {
        {"an address no grant admits", "main", "https://claude.ai/", "tavlin_set_badge",
         "{title: 'x'.repeat(3 * 1024 * 1024)}"},
        {"a name outside the table", "main", "https://teams.microsoft.com/", "tavlin_no_such_command",
         "{title: 'x'.repeat(3 * 1024 * 1024)}"},
        {"a window no grant admits", "elsewhere", "https://teams.microsoft.com/", "tavlin_set_badge",
         "{title: 'x'.repeat(3 * 1024 * 1024)}"},
        {"a byte body", "main", "https://claude.ai/", "tavlin_set_badge", "new Uint8Array(3 * 1024 * 1024)"},
    };
    for (const auto& c : CASES) {
        if (!shell().window_exists(c.window)) build(c.window);
        load_page(c.window, PAGE, c.address);
        const auto read_before = page_call_bodies_read();
        const std::string refused = "command " + std::string(c.command) + " not allowed";
        EXPECT_EQ(value(c.window, std::string("const answers = [];"
                                              "for (let i = 0; i < 8; i++) answers.push("
                                              "  window.__TAVLIN_SHELL__.core.invoke('") +
                                      c.command + "', " + c.arguments +
                                      ").then(() => 'resolved', e => e.message));"
                                      "return await Promise.all(answers)"),
                  nlohmann::json(std::vector<std::string>(8, refused)).dump())
            << c.why;
        EXPECT_EQ(page_call_bodies_read(), read_before) << c.why;
    }
    EXPECT_TRUE(dispatcher_.commands.empty());

    // An admitted call is read, and counted.
    load_page("main", PAGE, "https://teams.microsoft.com/");
    const auto read_before = page_call_bodies_read();
    EXPECT_EQ(invoke("main", "'tavlin_set_badge'", "{title: '(1)'}"), "resolved null");
    EXPECT_EQ(page_call_bodies_read(), read_before + 1);
}

// What one page may have awaiting answers is bounded, in calls and in
// bytes; a call past the bound is refused at once, and the bound frees up
// as answers come back. A body past its command's argument limit never
// leaves the web process, so it takes no share of the bound: it is refused
// for its size.
TEST_F(GtkPageApi, bounds_what_one_page_has_awaiting_answers) {
    const std::string REFUSED = "page call refused: this page's calls awaiting answers would exceed 64 calls or 32 MiB";
    const std::string TOO_BIG = "command tavlin_any refused: its arguments exceed 16 MiB";
    struct Case {
        const char* what;
        int calls;
        const char* arguments;
        int answered;  // the first ones; every later call is refused
        const std::string& refusal;
    };
    const Case CASES[] = {
        {"small calls", 100, "{title: '(1)'}", 64, REFUSED},
        {"12 MiB calls", 4, "{title: 'x'.repeat(12 * 1024 * 1024)}", 2, REFUSED},
        {"a 40 MiB byte body", 1, "new Uint8Array(40 * 1024 * 1024)", 0, TOO_BIG},
    };
    build("main");
    load_page("main", PAGE, "https://teams.microsoft.com/");
    admits_ = [](auto...) { return true; };
    command_hook_ = [](CommandCall& call) {
        call.resolve("answered");
        return true;
    };
    for (const auto& c : CASES) {
        const auto answers = burst("main", "tavlin_any", c.calls, c.arguments);
        std::vector<std::string> expected(static_cast<std::size_t>(c.calls), c.refusal);
        std::fill_n(expected.begin(), c.answered, "answered");
        EXPECT_EQ(answers, nlohmann::json(expected)) << c.what;
        // Every answer is in: the page may call again.
        EXPECT_EQ(invoke("main", "'tavlin_any'", "{}"), "resolved \"answered\"") << c.what;
    }
}

// In bytes the bound is twice the heaviest arguments any command takes, so
// a page flooding its heaviest command has at most two such calls
// awaiting answers; the count bound stays for light calls.
TEST_F(GtkPageApi, bounds_the_bytes_awaiting_answers_by_twice_the_heaviest_limit) {
    argument_limits_.default_bytes = 4 * 1024;
    argument_limits_.by_command = {{"tavlin_heavy", 128 * 1024}};
    restart_shell();
    const std::string REFUSED =
        "page call refused: this page's calls awaiting answers would exceed 64 calls or 256 KiB";
    struct Case {
        const char* command;
        int calls;
        const char* arguments;
        int answered;  // the first ones; every later call is refused
    };
    const Case CASES[] = {
        {"tavlin_heavy", 8, "{text: 'x'.repeat(100 * 1024)}", 2},
        // At its limit (the JSON text {"text":"…"} of 128 KiB): one, as the
        // call weighs its address and name besides.
        {"tavlin_heavy", 8, "{text: 'x'.repeat(128 * 1024 - 11)}", 1},
        {"tavlin_light", 100, "{text: 'x'.repeat(3 * 1024)}", 64},
    };
    build("main");
    load_page("main", PAGE, "https://teams.microsoft.com/");
    admits_ = [](auto...) { return true; };
    command_hook_ = [](CommandCall& call) {
        call.resolve("answered");
        return true;
    };
    for (const auto& c : CASES) {
        const auto answers = burst("main", c.command, c.calls, c.arguments);
        std::vector<std::string> expected(static_cast<std::size_t>(c.calls), REFUSED);
        std::fill_n(expected.begin(), c.answered, "answered");
        EXPECT_EQ(answers, nlohmann::json(expected)) << c.command << " " << c.arguments;
    }
}

// A document the engine kept for going back is its page's own again once
// it is back, and calls as before.
TEST_F(GtkPageApi, a_document_back_from_the_back_forward_cache_calls_again) {
    LocalServer server;
    server.page("/first", "<html><body><script>window.addEventListener('pageshow', "
                          "e => { window.restored = e.persisted; });</script>first</body></html>");
    server.page("/second", PAGE);
    admits_ = [](auto...) { return true; };
    command_hook_ = [](CommandCall& call) {
        call.resolve(call.name());
        return true;
    };
    build("main");
    WebKitWebView* view = webview_widget(shell(), "main");
    const auto shows = [&](const std::string& url) {
        return run_until([&] { return shell().current_url("main").value_or("") == url && !webkit_web_view_is_loading(view); });
    };
    ASSERT_TRUE(shell().navigate("main", server.url("/first")).ok());
    ASSERT_TRUE(shows(server.url("/first")));
    EXPECT_EQ(invoke("main", "'tavlin_first'", "{}"), "resolved \"tavlin_first\"");
    ASSERT_TRUE(shell().navigate("main", server.url("/second")).ok());
    ASSERT_TRUE(shows(server.url("/second")));
    ASSERT_TRUE(webkit_web_view_can_go_back(view));
    webkit_web_view_go_back(view);
    ASSERT_TRUE(shows(server.url("/first")));
    ASSERT_EQ(value("main", "return window.restored"), "true") << "the first page did not come from the cache";
    EXPECT_EQ(invoke("main", "'tavlin_again'", "{}"), "resolved \"tavlin_again\"");
    // The application's scripts reach the restored document too, though no
    // new window was cleared for it. Its globals are named bare.
    bool ended = false;
    bool ran = false;
    ASSERT_TRUE(shell().evaluate_script_then("main", "window.saw = document.body.lastChild.textContent + '|' + restored",
                                             [&](bool r) {
                                                 ended = true;
                                                 ran = r;
                                             }).ok());
    ASSERT_TRUE(run_until([&] { return ended; }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(value("main", "return window.saw"), "\"first|true\"");
}

TEST_F(GtkPageApi, answers_with_the_handlers_json_value) {
    build("main");
    load_page("main", PAGE, "https://teams.microsoft.com/");
    admits_ = [](auto...) { return true; };
    command_hook_ = [](CommandCall& call) {
        if (call.name() == "tavlin_text") call.resolve("a \"quoted\" text");
        else if (call.name() == "tavlin_flag") call.resolve(false);
        else if (call.name() == "tavlin_none") call.resolve(nullptr);
        else if (call.name() == "tavlin_bad_utf8") call.resolve(std::string("\xff\xfe"));
        else return false;  // unanswered and unknown
        return true;
    };
    EXPECT_EQ(invoke("main", "'tavlin_text'", "{}"), "resolved \"a \\\"quoted\\\" text\"");
    EXPECT_EQ(invoke("main", "'tavlin_flag'", "{}"), "resolved false");
    EXPECT_EQ(invoke("main", "'tavlin_none'", "{}"), "resolved null");
    EXPECT_EQ(invoke("main", "'tavlin_bad_utf8'", "{}").rfind("resolved", 0), 0u);
}

TEST_F(GtkPageApi, a_call_that_destroys_its_own_web_view_is_still_answered) {
    build("main");
    build("copilot");
    load_page("main", PAGE, "https://teams.microsoft.com/");
    admits_ = [](auto...) { return true; };
    bool destroyed = false;
    command_hook_ = [&](CommandCall& call) {
        destroyed = call.app().destroy_window("main").ok();
        return true;  // left unanswered: the call rejects itself
    };
    WebKitWebView* view = webview_widget(shell(), "main");
    auto keep = GObjectPtr<WebKitWebView>::retain(view);
    webkit_web_view_evaluate_javascript(view, "window.__TAVLIN_SHELL__.core.invoke('tavlin_close', {})", -1, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(run_until([&] { return destroyed; }));
    run_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(shell().window_exists("main"));
    EXPECT_TRUE(shell().window_exists("copilot"));
}

TEST_F(GtkPageApi, every_web_view_gets_the_api_before_its_own_script_and_may_wrap_it) {
    auto spec = window_spec("main");
    spec.webview.init_script = "\nwindow.__apiAtInit = typeof window.__TAVLIN_SHELL__.core.invoke;\n";
    build(std::move(spec));
    // A Muse pane has no script of its own; it still gets the API.
    ASSERT_TRUE(shell().add_child_webview("main", webview_spec("pane-muse"), {0, 0}, {200, 200}).ok());
    load_page("main", PAGE, "https://teams.microsoft.com/");
    load_page("pane-muse", PAGE, "https://claude.ai/");
    EXPECT_EQ(value("main", "return window.__apiAtInit"), "\"function\"");
    EXPECT_EQ(value("pane-muse", "return typeof window.__TAVLIN_SHELL__.core.invoke"), "\"function\"");

    // A page script may wrap invoke; the wrapped call is still admitted.
    EXPECT_EQ(value("main",
                    "const core = window.__TAVLIN_SHELL__.core; const original = core.invoke;"
                    "core.invoke = (command, args) => original(command, args);"
                    "return await core.invoke('tavlin_set_badge', {title: '(5)'});"),
              "null");
    EXPECT_EQ(dispatcher_.commands.size(), 1u);
}

// Without its web process extension the shell says so from the start, and
// no page is given a page API that could not reach the application.
TEST_F(GtkPageApi, a_missing_extension_is_reported_and_pages_get_no_page_api) {
    EXPECT_EQ(shell().page_calls_unavailable(), std::nullopt);

    TemporaryDataDir empty;
    ShellConfig config;
    config.bundle_identifier = "app.tavlin.test.noextension" + std::to_string(getpid());
    config.page_api_global = std::string(TEST_PAGE_API_GLOBAL);
    config.hardware_acceleration = HardwareAcceleration::Off;
    config.network_proxy = std::string(TEST_NETWORK_PROXY);
    config.web_extensions_dir = empty.path();
    GtkShell bare(shared_test_application(), std::move(config), AppHooks{});
    EXPECT_EQ(bare.page_calls_unavailable(),
              "page calls unavailable: the web process extension libtavlin-page-transport.so is missing (looked in " +
                  empty.path().string() + ")");
    ASSERT_TRUE(bare.build_window(window_spec("main")).ok());
    ASSERT_TRUE(load_html(bare, "main", PAGE, "https://teams.microsoft.com/").ok());
    ASSERT_TRUE(run_until([&] { return !webkit_web_view_is_loading(webview_widget(bare, "main")); }));
    const auto api = call_in_page(webview_widget(bare, "main"), "return typeof window.__TAVLIN_SHELL__",
                                  std::chrono::seconds(30));
    ASSERT_TRUE(api.ok) << api.error;
    EXPECT_EQ(api.json, "\"undefined\"");
}

// Unless told otherwise, the shell looks for its extension relative to the
// running program; a test program has none beside it.
TEST_F(GtkPageApi, the_extension_is_looked_for_relative_to_the_running_program) {
    ShellConfig config;
    config.bundle_identifier = "app.tavlin.test.fromprogram" + std::to_string(getpid());
    config.page_api_global = std::string(TEST_PAGE_API_GLOBAL);
    GtkShell from_program(shared_test_application(), std::move(config), AppHooks{});
    const auto here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(from_program.page_calls_unavailable(),
              "page calls unavailable: the web process extension libtavlin-page-transport.so is missing (looked in " +
                  (here / "web-extensions").string() + ", " +
                  (here.parent_path() / "lib" / "tavlin" / "web-extensions").string() + ")");
}

}  // namespace
}  // namespace tavlin::window_shell::gtk::testing
