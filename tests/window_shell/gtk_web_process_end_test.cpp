// A page whose web process ended, in real WebKitGTK: the shell tells of it,
// sends it nothing, and a reload or a step back brings the page back in a
// new process whose page calls arrive. Pages come from a local server, as
// the engine reloads a page from its address.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gtk_test_support.hpp"
#include "local_server.hpp"

namespace tavlin::window_shell::gtk::testing {
namespace {

using namespace std::chrono_literals;

// What the title poll evaluates every few seconds.
const std::string TITLE_POLL = "window.__tavlinReportTitle && window.__tavlinReportTitle()";

// A page that answers the title poll with a page call carrying its path.
std::string polled_page(const std::string& name) {
    return "<html><head><title>" + name +
           "</title><script>window.__tavlinReportTitle = () => "
           "window.__TAVLIN_SHELL__.core.invoke('tavlin_set_badge', {title: location.pathname});"
           "</script></head><body>" +
           name + "</body></html>";
}

// The web processes this test process started, by process id.
std::set<pid_t> web_processes() {
    std::set<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > line.size()) continue;
        // The kernel keeps the first 15 bytes of a program's name.
        if (line.substr(open + 1, close - open - 1) != "WebKitWebProces") continue;
        const pid_t parent = std::stoi(line.substr(close + 4));
        if (parent == getpid()) found.insert(std::stoi(name));
    }
    return found;
}

enum class Ending { Api, Signal };

struct Row {
    std::string label;
    Ending ending;
    WebProcessEnd told;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.label << (row.ending == Ending::Api ? " ended through the engine" : " killed");
}

class GtkWebProcessEnd : public GtkShellTest {
protected:
    void SetUp() override {
        GtkShellTest::SetUp();
        server_.page("/first", polled_page("first"));
        server_.page("/second", polled_page("second"));
        server_.page("/held", polled_page("held"));
        // As the application does: the window that holds the web view says so.
        on_process_end_ = [](WindowShell& shell, const std::string& label, WebProcessEnd) {
            EXPECT_TRUE(shell.show_webview_notice(label, label + " stopped").ok());
        };
        admits_ = [](auto...) { return true; };
        command_hook_ = [this](CommandCall& call) {
            const auto* title = call.argument("title");
            calls_.emplace_back(call.webview_label(),
                                title != nullptr && title->is_string() ? title->get<std::string>() : "");
            call.resolve(nullptr);
            return true;
        };
    }

    // Builds "main", and the side pane when the label is one, and shows the
    // page at path in the web view of the label. The web processes started
    // for that web view are kept in started_.
    void open(const std::string& label, const std::string& path) {
        auto before = web_processes();
        build("main");
        if (label != "main") {
            go("main", "/first");
            before = web_processes();
            ASSERT_TRUE(shell().add_child_webview("main", webview_spec(label), {72, 0}, {400, 300}).ok());
        }
        go(label, path);
        for (pid_t pid : web_processes())
            if (!before.contains(pid)) started_.insert(pid);
    }

    // Builds "main", and the side pane when the label is one, with the web
    // view of the label asked to load the page at path as its first; the
    // server holds that first answer, so the load stays under way. The web
    // processes started for that web view are kept in started_.
    void open_held(const std::string& label, const std::string& path) {
        server_.hold_first(path);
        auto before = web_processes();
        WindowSpec spec = window_spec("main");
        if (label == "main") spec.webview.url = server_.url(path);
        build(std::move(spec));
        if (label != "main") {
            go("main", "/first");
            before = web_processes();
            WebViewSpec pane = webview_spec(label);
            pane.url = server_.url(path);
            ASSERT_TRUE(shell().add_child_webview("main", std::move(pane), {72, 0}, {400, 300}).ok());
        }
        ASSERT_TRUE(run_until([&] { return server_.requested(path); }));
        run_for(100ms);
        for (pid_t pid : web_processes())
            if (!before.contains(pid)) started_.insert(pid);
    }

    // Watches the web view's loads: the notice shown in the window as each
    // load starts, after the shell has heard of the start.
    void watch_load_starts(const std::string& label, const std::string& window_label) {
        watched_window_ = window_label;
        load_watch_ = SignalConnection(webview_widget(shell(), label), "load-changed",
                                       G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                                           auto* self = static_cast<GtkWebProcessEnd*>(data);
                                           if (event == WEBKIT_LOAD_STARTED)
                                               self->notices_at_load_start_.push_back(
                                                   shown_notice(self->shell(), self->watched_window_));
                                       }),
                                       this);
    }

    void go(const std::string& label, const std::string& path) {
        ASSERT_TRUE(shell().navigate(label, server_.url(path)).ok());
        ASSERT_TRUE(shows(label, path));
    }

    // Whether the web view came to show the page at path, its load done.
    bool shows(const std::string& label, const std::string& path, std::chrono::milliseconds limit = 30s) {
        WebKitWebView* view = webview_widget(shell(), label);
        return run_until(
            [&] {
                return shell().current_url(label).value_or("") == server_.url(path) &&
                       !webkit_web_view_is_loading(view);
            },
            limit);
    }

    // Asks as the title poll does and waits for the page's call.
    bool poll_answered(const std::string& label, const std::string& path) {
        const std::pair<std::string, std::string> wanted{label, path};
        calls_.clear();
        if (!shell().evaluate_script(label, TITLE_POLL).ok()) return false;
        return run_until([&] { return std::find(calls_.begin(), calls_.end(), wanted) != calls_.end(); }, 10s);
    }

    // Ends the web view's web process and waits until the engine has told
    // of it.
    void end_process(const std::string& label, Ending ending) {
        WebKitWebView* view = webview_widget(shell(), label);
        bool ended = false;
        auto on_ended = +[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
            *static_cast<bool*>(data) = true;
        };
        SignalConnection connection(view, "web-process-terminated", G_CALLBACK(on_ended), &ended);
        if (ending == Ending::Api) {
            webkit_web_view_terminate_web_process(view);
        } else {
            ASSERT_FALSE(started_.empty()) << "no web process was started for " << label;
            for (pid_t pid : started_) kill(pid, SIGKILL);
        }
        ASSERT_TRUE(run_until([&] { return ended; }));
        run_for(50ms);
    }

    // One title poll goes out while the page has no process.
    void let_a_poll_pass(const std::string& label) {
        (void)shell().evaluate_script(label, TITLE_POLL);
        run_for(300ms);
    }

    LocalServer server_;
    std::set<pid_t> started_;
    std::vector<std::pair<std::string, std::string>> calls_;
    std::string watched_window_;
    std::vector<std::optional<std::string>> notices_at_load_start_;
    SignalConnection load_watch_;
};

class GtkWebProcessEndRows : public GtkWebProcessEnd, public ::testing::WithParamInterface<Row> {};

TEST_P(GtkWebProcessEndRows, is_told_once_and_a_reload_brings_the_page_back_with_its_page_calls) {
    const Row& row = GetParam();
    open(row.label, "/second");
    ASSERT_TRUE(poll_answered(row.label, "/second"));
    EXPECT_EQ(shown_notice(shell(), "main"), std::nullopt);
    end_process(row.label, row.ending);
    EXPECT_EQ(process_ends_, (std::vector<std::pair<std::string, WebProcessEnd>>{{row.label, row.told}}));
    // Main's window says so, for a pane too; the notice stands through the
    // reload's start and goes once the page is back.
    EXPECT_EQ(shown_notice(shell(), "main"), row.label + " stopped");
    watch_load_starts(row.label, "main");
    let_a_poll_pass(row.label);
    ASSERT_TRUE(shell().reload(row.label).ok());
    ASSERT_TRUE(shows(row.label, "/second", 10s)) << "the page did not come back";
    EXPECT_EQ(notices_at_load_start_, (std::vector<std::optional<std::string>>{row.label + " stopped"}));
    EXPECT_EQ(shown_notice(shell(), "main"), std::nullopt);
    EXPECT_TRUE(poll_answered(row.label, "/second"));
    // A second end is told again, and a second reload brings it back again.
    process_ends_.clear();
    end_process(row.label, Ending::Api);
    let_a_poll_pass(row.label);
    ASSERT_TRUE(shell().reload(row.label).ok());
    ASSERT_TRUE(shows(row.label, "/second", 10s)) << "the page did not come back a second time";
    EXPECT_TRUE(poll_answered(row.label, "/second"));
}

// The process ends while the web view's first page is still coming, the
// server holding its answer: nothing was shown and history is empty, yet a
// reload loads the page asked for, with its page calls.
TEST_P(GtkWebProcessEndRows, comes_back_on_a_reload_when_it_ended_during_its_first_load) {
    const Row& row = GetParam();
    open_held(row.label, "/held");
    end_process(row.label, row.ending);
    EXPECT_EQ(process_ends_, (std::vector<std::pair<std::string, WebProcessEnd>>{{row.label, row.told}}));
    EXPECT_EQ(shown_notice(shell(), "main"), row.label + " stopped");
    let_a_poll_pass(row.label);
    ASSERT_TRUE(shell().reload(row.label).ok());
    ASSERT_TRUE(shows(row.label, "/held", 10s)) << "the page asked for did not come";
    EXPECT_TRUE(poll_answered(row.label, "/held"));
    EXPECT_EQ(shown_notice(shell(), "main"), std::nullopt);
    // Once shown, it comes back as any page does.
    end_process(row.label, Ending::Api);
    ASSERT_TRUE(shell().reload(row.label).ok());
    ASSERT_TRUE(shows(row.label, "/held", 10s)) << "the page did not come back a second time";
    EXPECT_TRUE(poll_answered(row.label, "/held"));
}

INSTANTIATE_TEST_SUITE_P(Views, GtkWebProcessEndRows,
                         ::testing::Values(Row{"main", Ending::Api, WebProcessEnd::EndedByApplication},
                                           Row{"main", Ending::Signal, WebProcessEnd::Crashed},
                                           Row{"pane-slack", Ending::Api, WebProcessEnd::EndedByApplication},
                                           Row{"pane-slack", Ending::Signal, WebProcessEnd::Crashed}));

TEST_F(GtkWebProcessEnd, back_and_forward_bring_a_page_with_history_back) {
    open("main", "/first");
    go("main", "/second");
    end_process("main", Ending::Signal);
    EXPECT_EQ(process_ends_, (std::vector<std::pair<std::string, WebProcessEnd>>{{"main", WebProcessEnd::Crashed}}));
    let_a_poll_pass("main");
    ASSERT_TRUE(shell().go_back("main").ok());
    ASSERT_TRUE(shows("main", "/first", 10s)) << "back did not bring the page back";
    EXPECT_TRUE(poll_answered("main", "/first"));
    process_ends_.clear();
    end_process("main", Ending::Api);
    EXPECT_EQ(process_ends_,
              (std::vector<std::pair<std::string, WebProcessEnd>>{{"main", WebProcessEnd::EndedByApplication}}));
    let_a_poll_pass("main");
    ASSERT_TRUE(shell().go_forward("main").ok());
    ASSERT_TRUE(shows("main", "/second", 10s)) << "forward did not bring the page back";
    EXPECT_TRUE(poll_answered("main", "/second"));
}

// The engine reloads a page with no process from its history, which holds
// no entry for a page given as text: the page last shown is loaded from its
// address instead.
TEST_F(GtkWebProcessEnd, a_reload_brings_back_the_page_last_shown_where_history_holds_another) {
    open("main", "/first");
    load_page("main", polled_page("given"), server_.url("/second"));
    ASSERT_TRUE(poll_answered("main", "/second"));
    end_process("main", Ending::Api);
    let_a_poll_pass("main");
    ASSERT_TRUE(shell().reload("main").ok());
    ASSERT_TRUE(shows("main", "/second", 10s)) << "the page last shown did not come back";
    EXPECT_TRUE(poll_answered("main", "/second"));
    EXPECT_EQ(value("main", "return document.body.textContent"), "\"second\"") << "not loaded from its address";
}

TEST_F(GtkWebProcessEnd, scripts_for_a_page_with_no_process_are_not_run_and_it_still_reloads) {
    open("main", "/second");
    // A script still running when the process ends is let go.
    int in_flight_ends = 0;
    bool in_flight_ran = true;
    ASSERT_TRUE(shell().evaluate_script_then("main", "for (;;) {}", [&](bool ran) {
        ++in_flight_ends;
        in_flight_ran = ran;
    }).ok());
    run_for(200ms);
    end_process("main", Ending::Api);
    ASSERT_TRUE(run_until([&] { return in_flight_ends > 0; }, 10s));
    EXPECT_EQ(in_flight_ends, 1);
    EXPECT_FALSE(in_flight_ran);

    // Scripts sent now, from the main thread and from another, answer at
    // once that they did not run: none reaches the engine.
    int later_ends = 0;
    const auto counted = [&](bool ran) {
        ++later_ends;
        EXPECT_FALSE(ran);
    };
    const Status from_main = shell().evaluate_script_then("main", TITLE_POLL, counted);
    Status from_worker;
    Status plain;
    std::thread worker([&] {
        from_worker = shell().evaluate_script_then("main", TITLE_POLL, counted);
        plain = shell().evaluate_script("main", TITLE_POLL);
    });
    worker.join();
    EXPECT_FALSE(from_main.ok());
    EXPECT_FALSE(from_worker.ok());
    EXPECT_FALSE(plain.ok());
    run_for(300ms);
    EXPECT_EQ(later_ends, 0);

    ASSERT_TRUE(shell().reload("main").ok());
    ASSERT_TRUE(shows("main", "/second", 10s)) << "the page did not come back";
    bool ran = false;
    bool ended = false;
    ASSERT_TRUE(shell().evaluate_script_then("main", "window.back = true", [&](bool r) {
        ended = true;
        ran = r;
    }).ok());
    ASSERT_TRUE(run_until([&] { return ended; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(poll_answered("main", "/second"));
}

}  // namespace
}  // namespace tavlin::window_shell::gtk::testing

namespace tavlin::window_shell::gtk::testing {
namespace {

// A popup a page opened has the notice area of its own window.
TEST_F(GtkWebProcessEnd, a_popups_window_tells_of_its_page_and_the_notice_goes_once_its_page_is_back) {
    int popups = 0;
    WindowSpec spec = window_spec("main");
    spec.webview.on_new_window = [&](const std::string&, WindowFeatures features) {
        auto popup = window_spec("popup-" + std::to_string(++popups));
        popup.features = std::move(features);
        const std::string label = popup.webview.label;
        if (!shell().build_window(std::move(popup)).ok()) return NewWindowResponse::deny();
        return NewWindowResponse::create(label);
    };
    build(std::move(spec));
    go("main", "/first");
    ASSERT_EQ(value("main", "window.open('" + server_.url("/second") + "', '_blank', 'width=400,height=300'); "
                            "return true"),
              "true");
    ASSERT_TRUE(run_until([&] { return shell().webview_exists("popup-1"); }));
    ASSERT_TRUE(shows("popup-1", "/second"));
    ASSERT_TRUE(poll_answered("popup-1", "/second"));
    end_process("popup-1", Ending::Api);
    EXPECT_EQ(shown_notice(shell(), "popup-1"), "popup-1 stopped");
    watch_load_starts("popup-1", "popup-1");
    ASSERT_TRUE(shell().reload("popup-1").ok());
    ASSERT_TRUE(shows("popup-1", "/second", 10s)) << "the popup's page did not come back";
    EXPECT_EQ(notices_at_load_start_, (std::vector<std::optional<std::string>>{"popup-1 stopped"}));
    EXPECT_EQ(shown_notice(shell(), "popup-1"), std::nullopt);
    EXPECT_TRUE(poll_answered("popup-1", "/second"));
}

// The user's close takes the notice away for good; a web view's load takes
// only its own, and uncovers the one it stood over. A page's notice waits
// while another view is in front.
TEST_F(GtkWebProcessEnd, a_notice_about_a_page_goes_when_closed_and_uncovers_the_one_it_stood_over) {
    open("pane-slack", "/second");
    ASSERT_TRUE(shell().show_notice("main", "the window's own").ok());
    end_process("main", Ending::Api);
    end_process("pane-slack", Ending::Api);
    EXPECT_EQ(shown_notice(shell(), "main"), "pane-slack stopped");
    ASSERT_TRUE(shell().reload("pane-slack").ok());
    ASSERT_TRUE(shows("pane-slack", "/second", 10s));
    EXPECT_EQ(shown_notice(shell(), "main"), "the window's own");
    ASSERT_TRUE(shell().hide_webview("pane-slack").ok());
    EXPECT_EQ(shown_notice(shell(), "main"), "main stopped");
    ASSERT_TRUE(shell().reload("main").ok());
    ASSERT_TRUE(shows("main", "/first", 10s));
    EXPECT_EQ(shown_notice(shell(), "main"), "the window's own");

    end_process("main", Ending::Api);
    EXPECT_EQ(shown_notice(shell(), "main"), "main stopped");
    GtkWidget* bar = notice_widget(shell(), "main");
    ASSERT_NE(bar, nullptr);
    gtk_info_bar_response(GTK_INFO_BAR(bar), GTK_RESPONSE_CLOSE);
    EXPECT_EQ(shown_notice(shell(), "main"), std::nullopt);
    ASSERT_TRUE(shell().reload("main").ok());
    ASSERT_TRUE(shows("main", "/first", 10s));
    EXPECT_EQ(shown_notice(shell(), "main"), std::nullopt) << "a closed notice came back";
    EXPECT_TRUE(poll_answered("main", "/first"));
}

// The document a script was meant for went with the process: the script
// is told so, whether it comes right after the end, from the main thread
// or another, or once a reload has started and not yet committed.
TEST_F(GtkWebProcessEnd, a_script_for_the_document_that_ended_is_told_so_also_across_a_quick_reload) {
    // The reload asks the server again, which can hold its answer.
    server_.uncached("/second");
    open("main", "/second");
    const std::uint64_t ended = shell().document_serial("main").value();
    std::vector<EvaluationOutcome> outcomes;
    const auto ask = [&] {
        const auto record = [&](EvaluationOutcome outcome) { outcomes.push_back(outcome); };
        EXPECT_TRUE(shell().evaluate_script_in("main", ended, "window.stale = true", record).ok());
        std::thread worker([&] {
            EXPECT_TRUE(shell().evaluate_script_in("main", ended, "window.stale = true", record).ok());
        });
        worker.join();
        EXPECT_TRUE(run_until([&] { return outcomes.size() == 2; }, 10s));
        const auto answers = std::exchange(outcomes, {});
        return answers;
    };
    const std::vector<EvaluationOutcome> went_with_process(2, EvaluationOutcome::ProcessEnded);

    end_process("main", Ending::Api);
    EXPECT_EQ(ask(), went_with_process) << "right after the end";

    // The reload's answer is held: the load starts and does not commit.
    server_.hold_first("/second");
    const long asked_before = server_.times_requested("/second");
    bool started = false;
    SignalConnection watch(webview_widget(shell(), "main"), "load-changed",
                           G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                               if (event == WEBKIT_LOAD_STARTED) *static_cast<bool*>(data) = true;
                           }),
                           &started);
    ASSERT_TRUE(shell().reload("main").ok());
    ASSERT_TRUE(run_until([&] { return started && server_.times_requested("/second") > asked_before; }, 10s));
    EXPECT_EQ(ask(), went_with_process) << "across a quick reload";

    // The server hangs; another reload asks again and the page comes, the
    // scripts never run in it.
    ASSERT_TRUE(shell().reload("main").ok());
    ASSERT_TRUE(shows("main", "/second", 10s)) << "a reload during the hung reload did not ask again";
    EXPECT_EQ(value("main", "return typeof window.stale"), "\"undefined\"");
    EXPECT_NE(shell().document_serial("main").value(), ended);
}

}  // namespace
}  // namespace tavlin::window_shell::gtk::testing

namespace tavlin::window_shell::gtk::testing {
namespace {

// The view in front of main's window: Teams (main's own page) or the pane.
enum class Front { Teams, Pane };

void show_front(GtkShell& shell, Front front) {
    const Status shown =
        front == Front::Pane ? shell.show_webview("pane-slack") : shell.hide_webview("pane-slack");
    ASSERT_TRUE(shown.ok());
}

// The button of the notice the window shows that the user reads as text;
// none when no such button is shown.
GtkWidget* notice_button(const GtkShell& shell, const std::string& window_label, const std::string& text) {
    GtkWidget* bar = notice_widget(shell, window_label);
    if (bar == nullptr || !gtk_widget_get_visible(bar)) return nullptr;
    struct Search {
        const std::string& text;
        GtkWidget* found = nullptr;
        static void visit(GtkWidget* widget, gpointer data) {
            auto* search = static_cast<Search*>(data);
            if (search->found != nullptr || !gtk_widget_get_visible(widget)) return;
            if (GTK_IS_BUTTON(widget)) {
                const char* label = gtk_button_get_label(GTK_BUTTON(widget));
                if (label != nullptr && label == search->text) search->found = widget;
                return;
            }
            if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), visit, data);
        }
    } search{text};
    gtk_container_forall(GTK_CONTAINER(bar), Search::visit, &search);
    return search.found;
}

struct NoticeRow {
    std::string name;
    // The web views whose web processes end, in order.
    std::vector<std::string> stopped;
    // The view in front when they end, and the one the user shows then.
    Front at_end;
    Front then;
    // main's window is hidden (in the tray) while they end, and shown again.
    bool window_hidden;
    // What the bar says then: the notice of the web view in front, or none.
    std::optional<std::string> shown;
};

void PrintTo(const NoticeRow& row, std::ostream* out) { *out << row.name; }

class GtkNoticeRows : public GtkWebProcessEnd, public ::testing::WithParamInterface<NoticeRow> {};

const std::map<std::string, std::string> PAGE_OF = {{"main", "/first"}, {"pane-slack", "/second"}};

// The bar tells of the page on screen, and its Reload button loads that
// page; another stopped page's notice shows when that page is shown.
TEST_P(GtkNoticeRows, the_bar_tells_of_the_page_in_front_and_its_button_loads_that_page) {
    const NoticeRow& row = GetParam();
    server_.uncached("/first");
    server_.uncached("/second");
    open("pane-slack", "/second");
    show_front(shell(), row.at_end);
    if (row.window_hidden) {
        ASSERT_TRUE(shell().hide_window("main").ok());
    }
    for (const std::string& label : row.stopped) end_process(label, Ending::Api);
    show_front(shell(), row.then);
    if (row.window_hidden) {
        ASSERT_TRUE(shell().show_window("main").ok());
    }
    run_for(100ms);
    EXPECT_EQ(shown_notice(shell(), "main"), row.shown);
    if (!row.shown) {
        EXPECT_EQ(notice_button(shell(), "main", "Reload"), nullptr);
        return;
    }

    // Each stopped page in turn, the one in front first: its notice shows
    // with it, and its button brings it back.
    std::vector<std::string> to_bring = row.stopped;
    const std::string first = row.then == Front::Pane ? "pane-slack" : "main";
    std::stable_partition(to_bring.begin(), to_bring.end(), [&](const std::string& label) { return label == first; });
    for (const std::string& label : to_bring) {
        SCOPED_TRACE(label);
        show_front(shell(), label == "main" ? Front::Teams : Front::Pane);
        EXPECT_EQ(shown_notice(shell(), "main"), label + " stopped");
        GtkWidget* reload = notice_button(shell(), "main", "Reload");
        ASSERT_NE(reload, nullptr) << "the notice has no Reload button";
        const std::string& path = PAGE_OF.at(label);
        const long asked = server_.times_requested(path);
        gtk_button_clicked(GTK_BUTTON(reload));
        ASSERT_TRUE(run_until([&] { return server_.times_requested(path) > asked; }, 10s))
            << "the button did not ask for " << path;
        ASSERT_TRUE(shows(label, path, 10s)) << "the page did not come back";
        EXPECT_TRUE(poll_answered(label, path));
        EXPECT_EQ(shown_notice(shell(), "main"), std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    StoppedShownWindow, GtkNoticeRows,
    ::testing::Values(
        NoticeRow{"Teams_stopped_Teams_shown", {"main"}, Front::Teams, Front::Teams, false, "main stopped"},
        NoticeRow{"Teams_stopped_pane_shown", {"main"}, Front::Teams, Front::Pane, false, std::nullopt},
        NoticeRow{"pane_stopped_Teams_shown", {"pane-slack"}, Front::Pane, Front::Teams, false, std::nullopt},
        NoticeRow{"pane_stopped_pane_shown", {"pane-slack"}, Front::Teams, Front::Pane, false,
                  "pane-slack stopped"},
        NoticeRow{"both_stopped_Teams_shown", {"main", "pane-slack"}, Front::Teams, Front::Teams, false,
                  "main stopped"},
        NoticeRow{"both_stopped_pane_shown", {"pane-slack", "main"}, Front::Teams, Front::Pane, false,
                  "pane-slack stopped"},
        NoticeRow{"both_stopped_in_the_tray_Teams_shown", {"main", "pane-slack"}, Front::Pane, Front::Teams, true,
                  "main stopped"},
        NoticeRow{"Teams_stopped_in_the_tray_pane_shown", {"main"}, Front::Pane, Front::Pane, true, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// A pixel of the widget's window as GTK draws it, at a point in the
// widget's coordinates, as (red, green, blue). Drawn off the display, so
// the windows of other tests on it cannot cover it.
std::array<int, 3> pixel_at(GtkWidget* widget, int x, int y) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    int in_window_x = 0;
    int in_window_y = 0;
    gtk_widget_translate_coordinates(widget, toplevel, x, y, &in_window_x, &in_window_y);
    const int width = gtk_widget_get_allocated_width(toplevel);
    const int height = gtk_widget_get_allocated_height(toplevel);
    if (in_window_x < 0 || in_window_y < 0 || in_window_x >= width || in_window_y >= height) return {-1, -1, -1};
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &cairo_surface_destroy);
    {
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), &cairo_destroy);
        gtk_widget_draw(toplevel, cr.get());
    }
    cairo_surface_flush(surface.get());
    const unsigned char* row =
        cairo_image_surface_get_data(surface.get()) + in_window_y * cairo_image_surface_get_stride(surface.get());
    const auto pixel = *reinterpret_cast<const std::uint32_t*>(row + 4 * in_window_x);
    return {int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)};
}

std::string coloured_page(const std::string& colour) {
    return "<html><body style='margin:0;height:100vh;background:" + colour + "'></body></html>";
}

// A stopped pane on screen draws a surface of its own: neither its last
// page nor the Teams page under it shows there.
TEST_F(GtkWebProcessEnd, a_stopped_pane_on_screen_shows_no_page_through_it) {
    const std::array<int, 3> red{255, 0, 0};
    const std::array<int, 3> green{0, 255, 0};
    server_.page("/red", coloured_page("#ff0000"));
    server_.page("/green", coloured_page("#00ff00"));
    build("main");
    go("main", "/red");
    ASSERT_TRUE(shell().add_child_webview("main", webview_spec("pane-slack"), {72, 0}, {400, 300}).ok());
    go("pane-slack", "/green");
    GtkWidget* window = window_widget(shell(), "main");
    gtk_window_present(GTK_WINDOW(window));
    GtkWidget* page = GTK_WIDGET(webview_widget(shell(), "main"));
    GtkWidget* pane = GTK_WIDGET(webview_widget(shell(), "pane-slack"));
    // Below the notice bar, which lies over the top of the pane too.
    const auto in_pane = [&] { return pixel_at(pane, 200, 250); };
    const auto beside_pane = [&] { return pixel_at(page, 72 + 400 + 20, 250); };
    ASSERT_TRUE(run_until([&] { return in_pane() == green && beside_pane() == red; }))
        << "the pages were never drawn";

    end_process("pane-slack", Ending::Api);
    ASSERT_TRUE(run_until([&] { return in_pane() != green; }, 10s));
    run_for(300ms);
    const auto stopped = in_pane();
    EXPECT_NE(stopped, red) << "the Teams page shows through the stopped pane";
    EXPECT_NE(stopped, green);
    EXPECT_EQ(pixel_at(pane, 20, 280), stopped) << "the pane is not one surface";
    EXPECT_EQ(beside_pane(), red);

    // The page back, it draws again.
    ASSERT_TRUE(shell().reload("pane-slack").ok());
    ASSERT_TRUE(shows("pane-slack", "/green", 10s));
    EXPECT_TRUE(run_until([&] { return in_pane() == green; }, 10s));
}

// The engine starts a popup's web view related to its opener's: the two share
// a web process, and an end takes both pages along.
class GtkSharedWebProcessEnd : public GtkWebProcessEnd {
protected:
    void SetUp() override {
        GtkWebProcessEnd::SetUp();
        server_.page("/popup", polled_page("popup"));
        on_responsiveness_ = [](WindowShell& shell, const std::string& label, bool answers) {
            if (answers) EXPECT_TRUE(shell.clear_webview_notice(label).ok());
            else EXPECT_TRUE(shell.show_webview_notice(label, label + " not responding").ok());
        };
    }

    // Builds "main", which opens each page's new window as "popup-N", and
    // shows the page at path in it.
    void open_main_opening_popups(const std::string& path) {
        WindowSpec spec = window_spec("main");
        spec.webview.on_new_window = [this](const std::string&, WindowFeatures features) {
            auto popup = window_spec("popup-" + std::to_string(++popups_));
            popup.features = std::move(features);
            const std::string label = popup.webview.label;
            if (!shell().build_window(std::move(popup)).ok()) return NewWindowResponse::deny();
            return NewWindowResponse::create(label);
        };
        build(std::move(spec));
        go("main", path);
    }

    // Has main's page open the page at path in a new window, by a link it
    // clicks or by window.open, and waits until the server is asked for it.
    void open_popup(bool by_link, const std::string& path) {
        const std::string url = server_.url(path);
        const std::string script =
            by_link ? "const a = document.createElement('a'); a.href = '" + url +
                          "'; a.target = '_blank'; document.body.append(a); a.click(); return true"
                    : "window.open('" + url + "', '_blank', 'width=400,height=300'); return true";
        ASSERT_EQ(value("main", script), "true");
        ASSERT_TRUE(run_until([&] { return shell().webview_exists("popup-1") && server_.requested(path); }));
    }

    // The web view shows the page at path, its document the one served:
    // the title its script reads.
    void expect_page(const std::string& label, const std::string& path, const std::string& title) {
        ASSERT_TRUE(shows(label, path, 10s)) << label << " did not come back";
        EXPECT_EQ(value(label, "return document.title"), "\"" + title + "\"") << label;
        EXPECT_TRUE(poll_answered(label, path)) << label;
    }

    // Waits until the shell has told of the end of each web view's process.
    bool told_ended(const std::vector<std::string>& labels) {
        return run_until([&] {
            return std::all_of(labels.begin(), labels.end(), [&](const std::string& label) {
                return std::any_of(process_ends_.begin(), process_ends_.end(),
                                   [&](const auto& end) { return end.first == label; });
            });
        });
    }

    // Clicks into the page now and then until the shell tells that its web
    // process does not answer: the engine waits on the process for each
    // input's answer. The click goes to the web view itself, whatever
    // other windows on the display lie over it.
    bool told_unresponsive(const std::string& label) {
        GtkWidget* widget = GTK_WIDGET(webview_widget(shell(), label));
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(widget)));
        for (int tries = 0; tries < 60 && responsiveness_reports_.empty(); ++tries) {
            for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
                GdkEvent* event = gdk_event_new(type);
                event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
                event->button.time = GDK_CURRENT_TIME;
                event->button.x = 20;
                event->button.y = 20;
                event->button.button = 1;
                event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
                gdk_event_set_device(event, pointer);
                gtk_widget_event(widget, event);
                gdk_event_free(event);
            }
            run_for(500ms);
        }
        return !responsiveness_reports_.empty();
    }

    int popups_ = 0;
};

enum class Opening { Link, Script };
enum class FirstReload { Popup, Main };

struct SharedRow {
    Opening opening;
    FirstReload first;
    Ending ending;
};

void PrintTo(const SharedRow& row, std::ostream* out) {
    *out << (row.opening == Opening::Link ? "a link's popup" : "a window.open popup")
         << (row.ending == Ending::Api ? " ended through the engine" : " killed") << ", reloaded "
         << (row.first == FirstReload::Popup ? "before main" : "after main");
}

class GtkSharedWebProcessEndRows : public GtkSharedWebProcessEnd, public ::testing::WithParamInterface<SharedRow> {};

// The process ends while the popup's first page is still coming (a sign-in
// window opening): each page comes back on its own reload, whichever the
// user reloads first, the popup's from the address it was opened for.
TEST_P(GtkSharedWebProcessEndRows, both_pages_come_back_whichever_is_reloaded_first) {
    const SharedRow& row = GetParam();
    open_main_opening_popups("/first");
    server_.hold_first("/popup");
    const auto before = web_processes();
    open_popup(row.opening == Opening::Link, "/popup");
    run_for(100ms);
    if (row.ending == Ending::Signal) {
        // The process that holds main's page; the popup's is the same.
        started_ = before;
    }
    end_process("popup-1", row.ending);
    ASSERT_TRUE(told_ended({"main", "popup-1"})) << "the two pages do not share their web process";
    EXPECT_EQ(shown_notice(shell(), "main"), "main stopped");
    EXPECT_EQ(shown_notice(shell(), "popup-1"), "popup-1 stopped");

    const std::vector<std::string> order = row.first == FirstReload::Popup
                                               ? std::vector<std::string>{"popup-1", "main"}
                                               : std::vector<std::string>{"main", "popup-1"};
    for (const std::string& label : order) {
        SCOPED_TRACE(label + " reloaded");
        const long popup_asked = server_.times_requested("/popup");
        ASSERT_TRUE(shell().reload(label).ok());
        if (label == "main") {
            expect_page("main", "/first", "first");
        } else {
            ASSERT_TRUE(run_until([&] { return server_.times_requested("/popup") > popup_asked; }, 10s))
                << "the popup's reload did not ask for the address it was opened for";
            expect_page("popup-1", "/popup", "popup");
        }
        EXPECT_EQ(shown_notice(shell(), label), std::nullopt);
    }
    // The one reloaded first still shows its page.
    EXPECT_EQ(value(order.front(), "return document.title"),
              order.front() == "main" ? "\"first\"" : "\"popup\"");
}

INSTANTIATE_TEST_SUITE_P(
    Orders, GtkSharedWebProcessEndRows,
    ::testing::Values(SharedRow{Opening::Link, FirstReload::Popup, Ending::Api},
                      SharedRow{Opening::Script, FirstReload::Popup, Ending::Api},
                      SharedRow{Opening::Link, FirstReload::Main, Ending::Api},
                      SharedRow{Opening::Script, FirstReload::Main, Ending::Api},
                      SharedRow{Opening::Script, FirstReload::Popup, Ending::Signal},
                      SharedRow{Opening::Script, FirstReload::Main, Ending::Signal}));

// A port of this machine that nothing listens on: one taken and let go.
int closed_port() {
    const int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(socket_fd);
    return port;
}

// A load after the end that fails brings no page back: the notice stands,
// and goes once a page does come.
TEST_F(GtkWebProcessEnd, a_load_that_fails_after_an_end_leaves_the_notice_standing) {
    open("main", "/first");
    end_process("main", Ending::Api);
    EXPECT_EQ(shown_notice(shell(), "main"), "main stopped");
    bool failed = false;
    SignalConnection watch(webview_widget(shell(), "main"), "load-failed",
                           G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) {
                               *static_cast<bool*>(data) = true;
                               return FALSE;
                           }),
                           &failed);
    // Nothing listens on the port: the connection is refused.
    ASSERT_TRUE(shell().navigate("main", "http://127.0.0.1:" + std::to_string(closed_port()) + "/").ok());
    ASSERT_TRUE(run_until([&] { return failed && !webkit_web_view_is_loading(webview_widget(shell(), "main")); }));
    run_for(300ms);
    EXPECT_EQ(shown_notice(shell(), "main"), "main stopped") << "the notice went with a load that failed";
    EXPECT_NE(notice_button(shell(), "main", "Reload"), nullptr);

    go("main", "/second");
    EXPECT_EQ(shown_notice(shell(), "main"), std::nullopt);
    EXPECT_TRUE(poll_answered("main", "/second"));
    // The window's own notice has no page to load.
    ASSERT_TRUE(shell().show_notice("main", "the window's own").ok());
    EXPECT_EQ(shown_notice(shell(), "main"), "the window's own");
    EXPECT_EQ(notice_button(shell(), "main", "Reload"), nullptr);
}

// A load that fails after the end shows no page (the engine's error page
// is none): a reload asks for the page last shown, not the failed address.
TEST_F(GtkWebProcessEnd, a_reload_after_a_load_that_failed_after_the_end_asks_for_the_page_last_shown) {
    open("main", "/first");
    go("main", "/second");
    end_process("main", Ending::Api);
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed_port()) + "/refused";
    bool failed = false;
    SignalConnection watch(webview_widget(shell(), "main"), "load-failed",
                           G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) {
                               *static_cast<bool*>(data) = true;
                               return FALSE;
                           }),
                           &failed);
    ASSERT_TRUE(shell().navigate("main", refused).ok());
    ASSERT_TRUE(run_until([&] { return failed && !webkit_web_view_is_loading(webview_widget(shell(), "main")); }));
    run_for(300ms);
    const long asked = server_.times_requested("/second");
    ASSERT_TRUE(shell().reload("main").ok());
    ASSERT_TRUE(run_until([&] { return server_.times_requested("/second") > asked; }, 10s))
        << "the page last shown was not asked for";
    ASSERT_TRUE(shows("main", "/second", 10s));
    EXPECT_EQ(value("main", "return document.title"), "\"second\"");
    EXPECT_TRUE(poll_answered("main", "/second"));
}

// A page spinning in a loop: the window says its process does not answer,
// and a reload ends that process, also for the popup that shares it, and
// loads the page again; the popup comes back on its own reload.
TEST_F(GtkSharedWebProcessEnd, a_reload_of_a_page_that_does_not_answer_ends_its_process_and_loads_it_again) {
    server_.uncached("/second");
    open_main_opening_popups("/second");
    open_popup(true, "/popup");
    ASSERT_TRUE(shows("popup-1", "/popup"));
    ASSERT_TRUE(shell().evaluate_script("main", "setTimeout(() => { for (;;) {} }, 100)").ok());
    ASSERT_TRUE(told_unresponsive("main"))
        << "the engine did not tell that the process does not answer";
    // The popup's page shares the process, and does not answer either.
    using Reports = std::set<std::pair<std::string, bool>>;
    const Reports hung{{"main", false}, {"popup-1", false}};
    ASSERT_TRUE(run_until([&] { return responsiveness_reports_.size() == 2; }, 10s));
    EXPECT_EQ(Reports(responsiveness_reports_.begin(), responsiveness_reports_.end()), hung);
    EXPECT_EQ(shown_notice(shell(), "main"), "main not responding");
    EXPECT_EQ(shown_notice(shell(), "popup-1"), "popup-1 not responding");

    const long asked = server_.times_requested("/second");
    ASSERT_TRUE(shell().reload("main").ok());
    ASSERT_TRUE(told_ended({"main", "popup-1"})) << "the reload did not end the process";
    EXPECT_EQ(std::count(process_ends_.begin(), process_ends_.end(),
                         std::pair<std::string, WebProcessEnd>{"main", WebProcessEnd::EndedByApplication}),
              1);
    expect_page("main", "/second", "second");
    EXPECT_EQ(shown_notice(shell(), "main"), std::nullopt);
    EXPECT_EQ(shown_notice(shell(), "popup-1"), "popup-1 stopped");
    // A new process is no hung one that answers again.
    EXPECT_EQ(responsiveness_reports_.size(), 2U);

    ASSERT_TRUE(shell().reload("popup-1").ok());
    expect_page("popup-1", "/popup", "popup");
    EXPECT_EQ(shown_notice(shell(), "popup-1"), std::nullopt);
    // Each page was loaded once: a new process starts no second load.
    run_for(500ms);
    EXPECT_EQ(server_.times_requested("/second"), asked + 1);
    EXPECT_EQ(responsiveness_reports_.size(), 2U);
    EXPECT_EQ(std::count(process_ends_.begin(), process_ends_.end(),
                         std::pair<std::string, WebProcessEnd>{"main", WebProcessEnd::EndedByApplication}),
              1);
}

// A page that stops answering for a while: the notice goes when it answers
// again.
TEST_F(GtkSharedWebProcessEnd, the_notice_of_a_page_that_does_not_answer_goes_when_it_answers_again) {
    open_main_opening_popups("/second");
    ASSERT_TRUE(shell().evaluate_script("main", "setTimeout(() => { const until = Date.now() + 10000; "
                                                "while (Date.now() < until) {} }, 100)").ok());
    ASSERT_TRUE(told_unresponsive("main"))
        << "the engine did not tell that the process does not answer";
    EXPECT_EQ(shown_notice(shell(), "main"), "main not responding");
    ASSERT_TRUE(run_until([&] { return responsiveness_reports_.size() == 2; }, 30s));
    EXPECT_EQ(responsiveness_reports_,
              (std::vector<std::pair<std::string, bool>>{{"main", false}, {"main", true}}));
    EXPECT_EQ(shown_notice(shell(), "main"), std::nullopt);
    EXPECT_TRUE(process_ends_.empty());
    EXPECT_TRUE(poll_answered("main", "/second"));
}

// The user's first Resync of a page that spins, before any input found it
// out: the engine waits on the process for that reload and finds it does
// not answer, the window says so, and the next Resync brings the page back.
TEST_F(GtkSharedWebProcessEnd, a_resync_of_a_spinning_page_has_it_found_out_and_the_next_one_brings_it_back) {
    open_main_opening_popups("/second");
    ASSERT_TRUE(shell().evaluate_script("main", "setTimeout(() => { for (;;) {} }, 100)").ok());
    run_for(500ms);
    ASSERT_TRUE(shell().reload("main").ok());
    ASSERT_TRUE(run_until([&] { return !responsiveness_reports_.empty(); }, 15s))
        << "the engine did not tell that the process does not answer";
    EXPECT_EQ(shown_notice(shell(), "main"), "main not responding");
    ASSERT_TRUE(shell().reload("main").ok());
    expect_page("main", "/second", "second");
    EXPECT_EQ(shown_notice(shell(), "main"), std::nullopt);
}

}  // namespace
}  // namespace tavlin::window_shell::gtk::testing
