// The Teams banner sweep in real WebKitGTK: which strips it hides, which it
// only reports, which it never touches, and what reaches the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_bench.hpp"

namespace tavlin::pages::testing {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;

// Shown at this address so that the sweep runs for a Teams host; the last test uses an address
// that gets the flag only.
const std::string TEAMS = "https://teams.microsoft.com/v2/";

// Every body under test is followed by a 500 px content block whose text holds no signature.
std::string page(const std::string& body) {
    return "<!doctype html><html><head><title>Microsoft Teams</title><style>body{margin:0}</style></head><body>" +
           body + "<div id=\"content\" style=\"height:500px\">Chats and channels</div></body></html>";
}

// The strip is 48 px tall at the top and spans the full width, so it counts as a strip. Its text
// holds the signature "desktop notifications", and the button's aria-label passes the dismiss
// test.
const std::string NOTIFICATIONS_STRIP = R"(<div id="strip" style="height:48px">
  <div id="msg">Turn on desktop notifications</div>
  <button aria-label="Dismiss">Dismiss</button>
</div>)";

// Marked elements as id:mark, and the reports sent without their markup.
constexpr const char* MARKS = R"JS(
Array.from(document.querySelectorAll('[data-tavlin-banner], [data-tavlin-banner-candidate]')).map(function (e) {
  return e.id + ':' + (e.getAttribute('data-tavlin-banner') || 'candidate') + ':' + getComputedStyle(e).display;
}))JS";

struct BannerCase {
    const char* name;
    std::string body;
    // Each entry reads id:mark:display, as MARKS builds it; a candidate keeps its display, while a
    // hidden element reads none.
    std::vector<std::string> marks;
    std::vector<std::string> reports;  // details up to their markup
};

class BannerSweep : public PageBench {
protected:
    // Keeps each probe detail up to " html=", so the tables compare text and reason but not
    // markup. A detail without markup is kept whole, since find then gives npos.
    std::vector<std::string> reports() {
        std::vector<std::string> found;
        for (const auto& call : calls_of("main", "tavlin_banner_probe")) {
            const std::string detail = call.args.at("detail");
            found.push_back(detail.substr(0, detail.find(" html=")));
        }
        return found;
    }
    // The 3500 ms advance gives the sweep time to run before any check reads the page.
    void open(const std::string& body, const std::string& address = TEAMS) {
        open_window("main", Profile::Teams, PageInvoke::Recording);
        show("main", page(body), address);
        advance("main", milliseconds(3500));
    }
};

class BannerTable : public BannerSweep, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerTable, hides_reports_or_leaves_as_the_table_says) {
    const auto& c = GetParam();
    open(c.body);
    EXPECT_EQ(read("main", MARKS), json(c.marks));
    EXPECT_EQ(reports(), c.reports);
}

// In the table, "Turn on desktop notifications " is 30 characters. With 380 x's the text is 410
// long and skipped; with 370 it is exactly 400 and read, and its report text is cut to 140
// characters: the 30 plus 110 x's. The 60 px header holding the search field is a strip but
// forbidden, so only its inner prompt is hidden.
const std::string SUPPRESSED = "suppressed host=teams.microsoft.com why=";
// A prompt holding its own checkbox is forbidden itself and only reported as interactive content.
// The same text 400 px down the page is past the top limit and is left alone.
const std::string CANDIDATE = "candidate host=teams.microsoft.com why=";

INSTANTIATE_TEST_SUITE_P(
    Table, BannerTable,
    ::testing::Values(
        BannerCase{"notification_prompt_strip", NOTIFICATIONS_STRIP,
                   {"strip:hidden:none"},
                   {SUPPRESSED + "text:desktop notifications text=\"Turn on desktop notifications Dismiss\""}},
        BannerCase{"banner_container_with_only_a_cross",
                   R"(<div id="x" data-tid="banner-x" style="height:40px">
                        <span>Your organisation updated its policies</span> <button>)"
                   "\u2715"
                   R"(</button></div>)",
                   {"x:hidden:none"},
                   {SUPPRESSED + "container text=\"Your organisation updated its policies \u2715\""}},
        BannerCase{"inside_the_calling_stage",
                   R"(<div data-tid="calling-stage"><div id="s" style="height:48px">Turn on desktop notifications
                        <button aria-label="Dismiss">Dismiss</button></div></div>)",
                   {}, {}},
        BannerCase{"inside_a_dialog",
                   R"(<div role="dialog"><div id="s" style="height:48px">Turn on desktop notifications
                        <button aria-label="Dismiss">Dismiss</button></div></div>)",
                   {}, {}},
        BannerCase{"structure_only_strip_is_a_candidate",
                   R"(<div id="s" style="height:48px"><span>New version available</span>
                        <a href="/refresh">Refresh</a> <button aria-label="Close">Later</button></div>)",
                   {"s:candidate:block"},
                   {CANDIDATE + "structure-only text=\"New version available Refresh Later\""}},
        BannerCase{"same_text_lower_down_the_page",
                   R"(<div style="height:400px"></div><div id="m" style="height:48px">Did you turn on desktop
                        notifications? <button aria-label="Dismiss">x</button></div>)",
                   {}, {}},
        BannerCase{"text_longer_than_400",
                   R"(<div id="s" style="height:48px;overflow:hidden">Turn on desktop notifications )" +
                       std::string(380, 'x') + R"(</div>)",
                   {}, {}},
        BannerCase{"exactly_400_characters_is_still_read",
                   R"(<div id="s" style="height:48px;overflow:hidden;word-break:break-all">Turn on desktop notifications )" +
                       std::string(370, 'x') + R"(</div>)",
                   {"s:hidden:none"},
                   {SUPPRESSED + "text:desktop notifications text=\"Turn on desktop notifications " +
                    std::string(110, 'x') + "\""}},
        BannerCase{"parent_strip_holding_the_search_field",
                   R"(<div id="header" style="height:60px"><input type="search" placeholder="Search">
                        <div id="b" style="height:40px">Notifications are blocked
                        <button title="Close">x</button></div></div>)",
                   {"b:hidden:none"},
                   {SUPPRESSED + "text:notifications are blocked text=\"Notifications are blocked x\""}},
        BannerCase{"prompt_with_its_own_control_is_only_reported",
                   R"(<div id="b" style="height:48px">Get notified about new messages
                        <input type="checkbox" aria-label="Remember"></div>)",
                   {"b:candidate:block"},
                   {CANDIDATE + "interactive-content text=\"Get notified about new messages\""}}),
    [](const auto& info) { return std::string(info.param.name); });

// More time passes, yet only one report is sent. Its markup is the element after hiding:
// whitespace collapsed, display: none !important added to the style and the hidden mark set.
TEST_F(BannerSweep, the_report_carries_the_markup_and_is_sent_once) {
    open(NOTIFICATIONS_STRIP);
    advance("main", milliseconds(6000));
    auto sent = calls_of("main", "tavlin_banner_probe");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args, (json{{"detail",
                                   "suppressed host=teams.microsoft.com why=text:desktop notifications "
                                   "text=\"Turn on desktop notifications Dismiss\" html=<div id=\"strip\" "
                                   "style=\"height: 48px; display: none !important;\" data-tavlin-banner=\"hidden\"> "
                                   "<div id=\"msg\">Turn on desktop notifications</div> <button "
                                   "aria-label=\"Dismiss\">Dismiss</button> </div>"}}));
    // The installed style hides every element with the hidden mark, whatever its inline style
    // says.
    EXPECT_EQ(read("main", "document.getElementById('tavlin-banner-style').textContent"),
              "[data-tavlin-banner=\"hidden\"]{display:none!important;}");
    EXPECT_EQ(read("main", "typeof window.__tavlinTeamsBannerSweep"), "function");
}

// The replacement is a new, unmarked element with the same text as the first strip. The sweep
// hides it again while the probe count stays at one.
TEST_F(BannerSweep, a_banner_rendered_again_is_hidden_without_a_second_report) {
    open(NOTIFICATIONS_STRIP);
    run("main", R"JS(
      var old = document.getElementById('strip');
      var again = document.createElement('div');
      again.id = 'again';
      again.style.height = '48px';
      again.textContent = 'Turn on desktop notifications ';
      var button = document.createElement('button');
      button.setAttribute('aria-label', 'Dismiss');
      button.textContent = 'Dismiss';
      again.appendChild(button);
      old.parentNode.replaceChild(again, old);
    )JS");
    advance("main", milliseconds(300));
    EXPECT_EQ(read("main", MARKS), json::array({"again:hidden:none"}));
    EXPECT_EQ(calls_of("main", "tavlin_banner_probe").size(), 1u);
}

// The i element's 800-character title pushes the outerHTML well past 700 characters, so the cut
// falls inside the attribute and the markup ends in y's.
TEST_F(BannerSweep, long_markup_is_cut_to_700) {
    open(R"(<div id="s" data-tid="banner-long" style="height:48px"><span>Policy</span><button>)"
         "\u00D7"
         R"(</button><i title=")" +
         std::string(800, 'y') + "\"></i></div>");
    auto sent = calls_of("main", "tavlin_banner_probe");
    ASSERT_EQ(sent.size(), 1u);
    const std::string detail = sent[0].args.at("detail");
    EXPECT_TRUE(detail.starts_with("suppressed host=teams.microsoft.com why=container text=\"Policy\u00D7\" html="))
        << detail;
    const std::string markup = detail.substr(detail.find(" html=") + 6);
    // 700 characters; the cross is two bytes.
    EXPECT_EQ(markup.size(), 701u);
    EXPECT_TRUE(markup.starts_with("<div id=\"s\" data-tid=\"banner-long\"")) << markup;
    EXPECT_TRUE(markup.ends_with("yyyy")) << markup;
}

// With real page calls the probe reaches the shell, whose log line names the window the report
// came from.
TEST_F(BannerSweep, the_log_names_the_window) {
    open_window("main", Profile::Teams, PageInvoke::Real);
    show("main", page(NOTIFICATIONS_STRIP), TEAMS);
    advance("main", milliseconds(3500));
    std::vector<std::string> lines;
    for (const auto& line : log_messages())
        if (line.starts_with("banner-probe")) lines.push_back(line.substr(0, line.find(" html=")));
    EXPECT_EQ(lines, std::vector<std::string>{"banner-probe [main]: suppressed host=teams.microsoft.com "
                                              "why=text:desktop notifications text=\"Turn on desktop "
                                              "notifications Dismiss\""});
}

// A prompt judged in the page while it was no strip, then moved where it is
// still connected but out of the page's own tree and made strip-shaped
// there: the sweep leaves it alone.
struct LeavingCase {
    const char* name;
    std::string away;  // the new parent of the prompt
};

// Gives gtest the case's name when it prints the parameter.
void PrintTo(const LeavingCase& c, std::ostream* out) { *out << c.name; }

class BannerLeaving : public BannerSweep, public ::testing::WithParamInterface<LeavingCase> {};

// At 300 px the prompt is taller than a strip, so the first sweep leaves it. It is then moved into
// the shadow root or the frame's document and shrunk to 48 px, and 3000 ms later neither place nor
// the page holds a mark or a report.
TEST_P(BannerLeaving, is_neither_marked_nor_reported) {
    open(R"(<div id="host" style="position:absolute;left:0;right:0;top:0"></div>
            <iframe id="frame" style="position:absolute;left:0;top:0;width:100%;height:200px;border:0"></iframe>
            <div id="prompt" style="height:300px">Turn on desktop notifications<button aria-label="Dismiss">x</button>
            </div>)");
    ASSERT_EQ(read("main", MARKS), json::array());
    run("main", "var away = " + GetParam().away + "; var p = document.getElementById('prompt');"
                " away.appendChild(p); p.style.height = '48px';");
    advance("main", milliseconds(3000));
    const char* away_marks = R"JS(
      [document.getElementById('host').shadowRoot, document.getElementById('frame').contentDocument]
        .filter(Boolean).reduce(function (count, root) {
          return count + root.querySelectorAll('[data-tavlin-banner], [data-tavlin-banner-candidate]').length; }, 0))JS";
    EXPECT_EQ(read("main", away_marks), 0);
    EXPECT_EQ(read("main", MARKS), json::array());
    EXPECT_TRUE(reports().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BannerLeaving,
    ::testing::Values(
        LeavingCase{"into_a_shadow_root", "document.getElementById('host').attachShadow({ mode: 'open' })"},
        LeavingCase{"into_a_same_origin_frame", "document.getElementById('frame').contentDocument.body"}),
    [](const auto& info) { return std::string(info.param.name); });

// The CDATA section, made by an XML parser and imported into the page, is the strip's only text,
// and the sweep reads it as text.
TEST_F(BannerSweep, text_in_a_cdata_section_counts) {
    open(R"(<div id="strip" style="height:48px"></div>)");
    run("main", "var x = new DOMParser().parseFromString('<x><![CDATA[Turn on desktop notifications]]></x>',"
                " 'application/xml');"
                " document.getElementById('strip').appendChild(document.importNode(x.documentElement.firstChild));");
    advance("main", milliseconds(300));
    EXPECT_EQ(read("main", MARKS), json::array({"strip:hidden:none"}));
    EXPECT_EQ(reports(), std::vector<std::string>{SUPPRESSED +
                                                  "text:desktop notifications text=\"Turn on desktop notifications\""});
}

// On a host other than Teams' the install flag is set, but no sweep function or style element
// appears and nothing is marked.
TEST_F(BannerSweep, a_page_off_the_teams_hosts_gets_the_flag_only) {
    open(NOTIFICATIONS_STRIP, "https://m365.cloud.microsoft/chat");
    EXPECT_EQ(read("main", "[!!window.__tavlinBannerSweepInstalled, typeof window.__tavlinTeamsBannerSweep,"
                           " !!document.getElementById('tavlin-banner-style')]"),
              json::array({true, "undefined", false}));
    EXPECT_EQ(read("main", MARKS), json::array());
}

}  // namespace
}  // namespace tavlin::pages::testing
