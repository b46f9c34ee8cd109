// "Mark all as read" in real WebKitGTK: the menu on the Chat rail button and
// the sweep through a Teams-like chat list and row menu.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "page_bench.hpp"

namespace tavlin::pages::testing {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;

const std::string TEAMS = "https://teams.microsoft.com/v2/";

// Teams as far as the sweep meets it: the Chat button on the rail, a chat
// list of 48 px rows (unread shown three ways), and a row menu that opens on
// a right-click and closes on Escape. The page logs what happened to it.
struct ChatPage {
    // Each row is 48 px high against a 400 px list, so 10 rows already overflow by 80 px. The 40
    // rows of the scroll test give 1,920 px, which can scroll at most 1,520 px.
    int rows = 10;
    // Indexes of the rows drawn as unread. The row index modulo 3 picks the form: 0 gets a dot, 1
    // a badge, 2 an ", unread" label suffix. So {1, 4, 8} gives badge, badge, label.
    std::set<int> unread;
    // Only the exact text "Mark as read" makes the page's click handler clear a row. Any other
    // wording just closes the menu and leaves the row unread.
    std::string item = "Mark as read";  // the row menu's middle item
    // When false, a right-click on a row is neither prevented nor logged, and no row menu appears.
    bool row_menu = true;
    // When false, the page has no chat-list element at all, only the rail.
    bool list = true;
};

// Builds the whole test page. Its inline script logs to window.__log as 'chat-click',
// 'menu:<row>@<x>:<button>', 'read:<row>', 'escape' or 'page-menu:<target id>'. These are the
// entries the tables and tests compare.
std::string chat_page(const ChatPage& p) {
    std::string rows;
    for (int i = 0; i < p.rows; ++i) {
        const std::string id = "row" + std::to_string(i);
        const bool unread = p.unread.count(i) > 0;
        std::string label = "Chat " + std::to_string(i);
        std::string inner;
        // At most one unread form applies per row, chosen by i % 3, so a sweep must recognise all
        // three.
        if (unread && i % 3 == 0) inner = "<span data-tid=\"unread-dot\"></span>";
        if (unread && i % 3 == 1) inner = "<span data-tid=\"chat-badge\">2</span>";
        if (unread && i % 3 == 2) label += ", unread";
        rows += "<div role=\"listitem\" data-tid=\"chat-list-item\" id=\"" + id + "\" aria-label=\"" + label +
                "\" style=\"height:48px;box-sizing:border-box\">Chat " + std::to_string(i) + inner + "</div>";
    }
    // Left 68 and width 320 fix the row right-click x used in the table: 68 + 106 clipped into
    // [10, 60] gives 128. Height 400 sets the scroll step.
    const std::string list = p.list ? "<div data-tid=\"chat-list\" id=\"list\" style=\"position:absolute;left:68px;"
                                      "top:48px;width:320px;height:400px;overflow-y:auto\">" +
                                          rows + "</div>"
                                    : "";
    // A right-click on a row builds a fixed menu at the click point with Pin, ITEM and Mute. A
    // right-click elsewhere only logs the target id and keeps the browser default. Escape removes
    // the row menu after logging.
    return R"(<!doctype html><html><head><title>Chat | Microsoft Teams</title></head><body style="margin:0">
<div data-tid="app-bar" style="position:absolute;left:0;top:48px;width:68px;height:600px">
<button id="chat" aria-label="Chat" data-tid="app-bar-chat" style="width:68px;height:48px">C</button>
<button id="calendar" aria-label="Calendar" style="width:68px;height:48px">K</button></div>
)" + list + R"(
<script>
window.__log = [];
var ITEM = )" + "'" + p.item + "'" + R"(, ROW_MENU = )" + (p.row_menu ? "true" : "false") + R"(;
document.getElementById('chat').addEventListener('click', function () { __log.push('chat-click'); });
document.addEventListener('contextmenu', function (e) {
  var row = e.target.closest && e.target.closest('[data-tid="chat-list-item"]');
  if (!row) { __log.push('page-menu:' + e.target.id); return; }
  if (!ROW_MENU) return;
  e.preventDefault();
  __log.push('menu:' + row.id + '@' + e.clientX + ':' + e.button);
  var m = document.createElement('div');
  m.id = 'teams-menu';
  m.setAttribute('role', 'menu');
  m.setAttribute('style', 'position:fixed;left:' + e.clientX + 'px;top:' + e.clientY + 'px;width:160px');
  ['Pin', ITEM, 'Mute'].forEach(function (t) {
    var b = document.createElement('button');
    b.setAttribute('role', 'menuitem');
    b.textContent = t;
    b.addEventListener('click', function () {
      if (t === 'Mark as read') {
        __log.push('read:' + row.id);
        row.setAttribute('aria-label', row.getAttribute('aria-label').replace(', unread', ''));
        row.querySelectorAll('[data-tid="unread-dot"], [data-tid="chat-badge"]').forEach(function (x) { x.remove(); });
      }
      m.remove();
    });
    m.appendChild(b);
  });
  document.body.appendChild(m);
});
document.addEventListener('keydown', function (e) {
  if (e.key !== 'Escape') return;
  __log.push('escape');
  var m = document.getElementById('teams-menu');
  if (m) m.remove();
});
</script></body></html>)";
}

// The `|| {}` fallback makes the read yield undefined instead of throwing once the toast is gone.
constexpr const char* TOAST = "(document.getElementById('tavlin-mark-read-toast') || {}).textContent";
// Ids of rows still unread in any of the three forms: label text, dot or badge.
constexpr const char* UNREAD_LEFT =
    "Array.from(document.querySelectorAll('[data-tid=chat-list-item]')).filter(function (r) {"
    " return /unread/.test(r.getAttribute('aria-label')) || r.querySelector('[data-tid=unread-dot],"
    " [data-tid=chat-badge]'); }).map(function (r) { return r.id; })";

class MarkRead : public PageBench {
protected:
    // Opens the Teams window on the given page, guards it against stray real blurs, then lets 100
    // ms of page time pass before the case acts.
    void open(const ChatPage& p) {
        open_window("main", Profile::Teams, PageInvoke::Recording);
        show("main", chat_page(p), TEAMS);
        // Windows of other tests on the same display take the focus at
        // random, and a real blur closes the menu. Only the blur a case
        // dispatches itself reaches the script: at the window itself this
        // capturing listener runs before the script's own.
        run("main", "window.addEventListener('blur', function (event) {"
                    " if (event.isTrusted) event.stopImmediatePropagation(); }, true);");
        advance("main", milliseconds(100));
    }
    // Dispatches a synthetic bubbling, cancelable right-button contextmenu at the given client
    // point. Both the page's document listener and the script see it.
    void right_click(const std::string& id, int x, int y) {
        run("main", "document.getElementById('" + id + "').dispatchEvent(new MouseEvent('contextmenu', {bubbles: true,"
                    " cancelable: true, button: 2, clientX: " + std::to_string(x) + ", clientY: " +
                    std::to_string(y) + "}));");
    }
    // Right-clicks the Chat rail button at (30, 70) and clicks the first item of the menu that
    // opens, which starts a sweep.
    void choose() {
        right_click("chat", 30, 70);
        run("main", "document.querySelector('#tavlin-mark-read-menu [role=menuitem]').click();");
    }
    json log() { return read("main", "window.__log"); }
};

// One row of the sweep table. `log` is what the page recorded, `toast` the final toast text,
// `unread_left` the rows still unread at the end.
struct SweepCase {
    const char* name;
    ChatPage page;
    json log;  // what the page saw
    std::string toast;
    json unread_left;
};

class MarkReadSweep : public MarkRead, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(MarkReadSweep, ends_as_the_table_says) {
    const auto& c = GetParam();
    open(c.page);
    // Captures each toast's text as it is inserted directly under body. The short-lived starting
    // toast is caught even though only the last one can be read at the end.
    run("main", "window.__toasts = []; new MutationObserver(function (records) { records.forEach(function (r) {"
                " r.addedNodes.forEach(function (n) { if (n.id === 'tavlin-mark-read-toast')"
                " __toasts.push(n.textContent); }); }); }).observe(document.body, {childList: true});");
    choose();
    // 12 s of page time covers every case's sweep, scrolls and menu waits.
    advance("main", milliseconds(12000));
    EXPECT_EQ(log(), c.log);
    EXPECT_EQ(read("main", "window.__toasts"), json::array({"Tavlin: marking chats as read\u2026", c.toast}));
    EXPECT_EQ(read("main", UNREAD_LEFT), c.unread_left);
    // Neither the script's menu nor any row menu may remain open after a sweep.
    EXPECT_EQ(read("main", "document.querySelectorAll('[role=menu]').length"), 0);
}

// The right-click point: left 68 + min(60, max(10, 320 / 3)) = 128.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkReadSweep,
    ::testing::Values(
        SweepCase{"three_unread_chats", ChatPage{10, {1, 4, 8}},
                  {"chat-click", "menu:row1@128:2", "read:row1", "menu:row4@128:2", "read:row4", "menu:row8@128:2",
                   "read:row8"},
                  "Tavlin: marked 3 chats as read", json::array()},
        SweepCase{"one_unread_chat", ChatPage{10, {2}}, {"chat-click", "menu:row2@128:2", "read:row2"},
                  "Tavlin: marked 1 chat as read", json::array()},
        SweepCase{"a_row_menu_in_another_wording", ChatPage{10, {0, 3}, "Marquer comme lu"},
                  {"chat-click", "menu:row0@128:2", "escape"}, "Tavlin: no unread chats I could safely reach",
                  {"row0", "row3"}},
        SweepCase{"no_row_menu_opens", ChatPage{10, {5}, "Mark as read", false}, {"chat-click"},
                  "Tavlin: no unread chats I could safely reach", {"row5"}},
        SweepCase{"no_chat_list", ChatPage{10, {}, "Mark as read", true, false}, {"chat-click"},
                  "Tavlin: no unread chats I could safely reach", json::array()},
        SweepCase{"nothing_unread", ChatPage{10, {}}, {"chat-click"}, "Tavlin: no unread chats I could safely reach",
                  json::array()}),
    [](const auto& info) { return std::string(info.param.name); });

// All 40 rows are read, so every scroll finds nothing. The sweep stops after two such steps
// instead of scrolling all 1,520 px.
TEST_F(MarkRead, two_fruitless_scrolls_end_the_sweep_before_the_end_of_the_list) {
    open(ChatPage{40, {}});
    choose();
    advance("main", milliseconds(5000));
    // Two steps of floor(0.85 × 400) = 340 px, out of 1,520 possible.
    EXPECT_EQ(read("main", "document.getElementById('list').scrollTop"), 680);
    EXPECT_EQ(read("main", TOAST), "Tavlin: no unread chats I could safely reach");
}

// Checks placement, look and isolation of the script's menu. A right-click at (2, 1) places it at
// left 4px, top 4px.
TEST_F(MarkRead, the_menu_opens_on_the_chat_button_only) {
    open(ChatPage{10, {}});
    right_click("chat", 2, 1);
    EXPECT_EQ(read("main", "[document.getElementById('tavlin-mark-read-menu').getAttribute('style'),"
                           " document.querySelector('#tavlin-mark-read-menu').getAttribute('role'),"
                           " document.querySelector('#tavlin-mark-read-menu [role=menuitem]').textContent,"
                           " document.querySelector('#tavlin-mark-read-menu [role=menuitem]').getAttribute('style')]"),
              json::array({"position:fixed;z-index:2147483647;min-width:184px;padding:4px;border-radius:8px;"
                           "background:#2B2B2B;color:#FFFFFF;box-shadow:0 8px 24px rgba(0,0,0,0.45);"
                           "font:13px -apple-system,\"Segoe UI\",Arial,sans-serif;left:4px;top:4px;",
                           "menu", "Mark all as read",
                           "padding:7px 12px;border-radius:5px;cursor:pointer;white-space:nowrap;"}));
    // Teams never saw that right-click.
    EXPECT_EQ(log(), json::array());
    // A second right-click on Chat reuses one menu and moves it: one element, left 30px.
    right_click("chat", 30, 70);
    EXPECT_EQ(read("main", "[document.querySelectorAll('#tavlin-mark-read-menu').length,"
                           " document.getElementById('tavlin-mark-read-menu').style.left]"),
              json::array({1, "30px"}));

    // A right-click elsewhere goes to Teams and closes ours.
    right_click("calendar", 30, 120);
    EXPECT_EQ(log(), json::array({"page-menu:calendar"}));
    EXPECT_EQ(read("main", "!!document.getElementById('tavlin-mark-read-menu')"), false);

    // Each of Escape, a pointerdown outside the menu, and a window blur must close the menu. A
    // pointerdown on the menu's own item must not.
    for (const std::string closer :
         {"document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}));",
          "document.body.dispatchEvent(new PointerEvent('pointerdown', {bubbles: true}));",
          "window.dispatchEvent(new Event('blur'));"}) {
        right_click("chat", 30, 70);
        ASSERT_EQ(read("main", "!!document.getElementById('tavlin-mark-read-menu')"), true);
        run("main", "document.querySelector('#tavlin-mark-read-menu [role=menuitem]')"
                    ".dispatchEvent(new PointerEvent('pointerdown', {bubbles: true}));");
        EXPECT_EQ(read("main", "!!document.getElementById('tavlin-mark-read-menu')"), true) << closer;
        run("main", closer);
        EXPECT_EQ(read("main", "!!document.getElementById('tavlin-mark-read-menu')"), false) << closer;
    }
}

// The second choice comes 500 ms into a running sweep. The log holds a single chat-click, so it
// started nothing.
TEST_F(MarkRead, a_second_choice_while_sweeping_does_nothing_and_the_toast_goes_after_4s) {
    open(ChatPage{10, {1, 4}});
    choose();
    advance("main", milliseconds(500));
    choose();
    advance("main", milliseconds(6000));
    EXPECT_EQ(log(), json::array({"chat-click", "menu:row1@128:2", "read:row1", "menu:row4@128:2", "read:row4"}));
    EXPECT_EQ(read("main", TOAST), "Tavlin: marked 2 chats as read");
    EXPECT_EQ(read("main", "document.getElementById('tavlin-mark-read-toast').getAttribute('style')"),
              "position:fixed;left:50%;bottom:26px;transform:translateX(-50%);z-index:2147483647;padding:9px 16px;"
              "border-radius:8px;background:rgba(30,30,30,0.94);color:#FFFFFF;box-shadow:0 8px 24px "
              "rgba(0,0,0,0.4);font:13px -apple-system,\"Segoe UI\",Arial,sans-serif;pointer-events:none;");
    // Another 4 s after the sweep's end removes the result toast.
    advance("main", milliseconds(4000));
    EXPECT_EQ(read("main", "!!document.getElementById('tavlin-mark-read-toast')"), false);
    // Done: a new choice sweeps again.
    choose();
    advance("main", milliseconds(3000));
    EXPECT_EQ(read("main", TOAST), "Tavlin: no unread chats I could safely reach");
}

TEST_F(MarkRead, a_sweep_that_throws_ends_with_the_failure_toast_and_keeps_what_it_marked) {
    open(ChatPage{10, {1, 4}});
    // The list fails the moment the sweep scrolls it, after both marks.
    run("main", "Object.defineProperty(document.getElementById('list'), 'scrollTop', {configurable: true,"
                " get: function () { throw new Error('gone'); }, set: function () {}});");
    choose();
    advance("main", milliseconds(6000));
    EXPECT_EQ(log(), json::array({"chat-click", "menu:row1@128:2", "read:row1", "menu:row4@128:2", "read:row4"}));
    EXPECT_EQ(read("main", TOAST), "Tavlin: mark-as-read stopped early");
    EXPECT_EQ(read("main", UNREAD_LEFT), json::array());
    // The failed sweep is over: a new choice sweeps again.
    choose();
    advance("main", milliseconds(2000));
    // Six entries: the earlier five plus the new chat-click. The second sweep hits the same
    // throwing getter and ends with the same toast.
    EXPECT_EQ(log().size(), 6u);
    EXPECT_EQ(log().back(), "chat-click");
    EXPECT_EQ(read("main", TOAST), "Tavlin: mark-as-read stopped early");
}

// On another host the script still installs, as its flag shows. Yet no menu opens, and the page
// logs its own right-click on Chat.
TEST_F(MarkRead, off_the_teams_hosts_right_clicks_stay_with_the_page) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", chat_page(ChatPage{10, {1}}), "https://m365.cloud.microsoft/chat");
    right_click("chat", 30, 70);
    EXPECT_EQ(read("main", "[!!window.__tavlinMarkReadInstalled, !!document.getElementById('tavlin-mark-read-menu'),"
                           " window.__log]"),
              json::array({true, false, json::array({"page-menu:chat"})}));
}

}  // namespace
}  // namespace tavlin::pages::testing
