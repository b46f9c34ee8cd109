// The Teams search toggle in real WebKitGTK: which field it takes, which
// widget it folds behind the magnifier, and how the widget opens and
// closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_bench.hpp"

namespace tavlin::pages::testing {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;

// Tests the Teams search toggle by loading hand-built Teams-like pages into a recording bench
// window and reading back what the injected search script did. Each test goes through
// SearchToggle::open: it opens the "main" window with the Teams profile, shows the HTML at an
// address, and advances bench time by 300 ms before anything is read. STATE reports the elements
// tagged with data-tavlin-search, and where the toggle button sits and whether it is pressed. A
// parameter table checks which field is chosen and folded. Separate tests cover the button's look,
// opening and closing, Escape, repair after the page removes things, and that an idle page is left
// unmutated.
const std::string TEAMS = "https://teams.microsoft.com/v2/";

// Zero margin, padding and border with border-box make the field's box exactly 400x32. The table's
// cases depend on that size, together with the place its container gives it.
const std::string FIELD_STYLE = "height:32px;margin:0;padding:0;border:0;box-sizing:border-box;width:400px";

// Puts the header markup inside a 56 px flex row whose id is header, after a 200 px brand cell.
// The below markup goes outside the header, followed by a 500 px content block. The body margin is
// zeroed, so the header starts at the top of the page. For example, page(AVATAR, x) gives a header
// holding only the brand and the avatar, with x under it.
std::string page(const std::string& header, const std::string& below = "") {
    return "<!doctype html><html><head><title>Microsoft Teams</title><style>body{margin:0}</style></head><body>"
           "<div id=\"header\" data-tid=\"app-header\" style=\"height:56px;display:flex;align-items:center\">"
           "<div id=\"brand\" style=\"width:200px\">Teams</div>" +
           header + "</div>" + below + "<div id=\"content\" style=\"height:500px\">Chats</div></body></html>";
}

// The avatar cell that follows the widget in the header. The case with no avatar expects nothing
// folded and no button, so its presence changes which elements the script considers.
const std::string AVATAR = R"(<div data-tid="me-avatar" style="width:32px;height:32px"></div>)";

// The field of the header: type search, placeholder Search, in a form, at
// top 12 and 32 high: 3 + 3 + 2 + 1 = 9.
std::string widget(const std::string& id, const std::string& field_id, const std::string& field_extra = "",
                   bool form = true) {
    // field_extra is pasted raw into the input tag after the style attribute, so it must start
    // with a space, as in " value=\"budget\"".
    const std::string field = "<input id=\"" + field_id + "\" type=\"search\" placeholder=\"Search\" style=\"" +
                              FIELD_STYLE + "\"" + field_extra + ">";
    // With form set to false the input sits straight in the 420x32 wrapper. The case
    // a_later_higher_score_wins uses this to give the first widget a form-less field.
    return "<div id=\"" + id + "\" style=\"width:420px;height:32px;display:flex\">" +
           (form ? "<form style=\"width:100%;margin:0\">" + field + "</form>" : field) + "</div>";
}

// The default page: widget "widget" holding field "field", placed just before the avatar. The
// shown() and focused() helpers look up exactly these two ids.
const std::string HEADER = page(widget("widget", "field") + AVATAR);

// The element hidden, and the button's place and pressed state.
constexpr const char* STATE = R"JS(({
  hidden: Array.from(document.querySelectorAll('[data-tavlin-search]')).map(function (e) {
    return e.id + ':' + e.getAttribute('data-tavlin-search') + ':' + getComputedStyle(e).display; }),
  button: (function () {
    var b = document.getElementById('tavlin-search-toggle');
    return b ? [b.nextElementSibling && b.nextElementSibling.id, b.getAttribute('aria-pressed')] : null;
  })()
}))JS";

// Builds an expected value in the shape STATE returns. Each hidden entry is "id:attribute
// value:computed display". The button is either [id of the element after it, aria-pressed] or null
// when no toggle exists, which callers pass as nullptr.
json state(const std::vector<std::string>& hidden, const json& button) {
    return json{{"hidden", hidden}, {"button", button}};
}

// One row of the field table. The name becomes the test name through the lambda in the
// instantiation, so it may hold only letters, digits and underscores.
struct FieldCase {
    const char* name;
    std::string html;
    std::string address;
    json expected;
};

// Fixture that adds page helpers on top of PageBench. Every helper targets the window named
// "main", so open must be called first.
class SearchToggle : public PageBench {
protected:
    // The order matters: the window must exist before show loads the page at the given address.
    // The 300 ms advance lets the page script's timers run before the test reads anything.
    void open(const std::string& html, const std::string& address = TEAMS) {
        open_window("main", Profile::Teams, PageInvoke::Recording);
        show("main", html, address);
        advance("main", milliseconds(300));
    }
    // Clicks the toggle through the page, by its id tavlin-search-toggle.
    void click() { run("main", "document.getElementById('tavlin-search-toggle').click();"); }
    // The widget counts as shown whenever its computed display is anything but none, so the flex
    // display restored on opening counts as shown.
    bool shown() { return read("main", "getComputedStyle(document.getElementById('widget')).display") != "none"; }
    // True only when the document's active element is the input with id field.
    bool focused() { return read("main", "document.activeElement === document.getElementById('field')"); }
};

// Adds the FieldCase parameter to the fixture for the table test.
class SearchField : public SearchToggle, public ::testing::WithParamInterface<FieldCase> {};

// Loads each row's page at the row's address and compares the whole STATE object in one check.
TEST_P(SearchField, is_found_and_folded_as_the_table_says) {
    const auto& c = GetParam();
    open(c.html, c.address);
    EXPECT_EQ(read("main", STATE), c.expected);
}

// The closed toggle: placed directly before the widget, so its next sibling is "widget", with
// aria-pressed "false".
const json CLOSED = json::array({"widget", "false"});

// The same header markup at an address outside the Teams hosts gets no button. Two equally built
// widgets fold only the first one, while a later widget with a form wins over an earlier one
// without. A field that already holds text starts open: it has no hidden mark and aria-pressed is
// "true".
INSTANTIATE_TEST_SUITE_P(
    Table, SearchField,
    ::testing::Values(
        FieldCase{"header_field_scoring_9", HEADER, TEAMS, state({"widget:hidden:none"}, CLOSED)},
        FieldCase{"bare_input_in_a_form_at_the_top_scores_3",
                  page("<div id=\"widget\" style=\"width:420px;height:32px\"><form><input id=\"field\" style=\"" +
                       FIELD_STYLE + "\"></form></div>" + AVATAR),
                  TEAMS, state({}, nullptr)},
        FieldCase{"search_placeholder_low_down_scores_3", page(AVATAR,
                  "<div id=\"widget\" style=\"width:420px;height:32px;margin-top:300px\">"
                  "<input id=\"field\" placeholder=\"Search\" style=\"" + FIELD_STYLE + "\"></div>"),
                  TEAMS, state({}, nullptr)},
        FieldCase{"search_test_id_near_the_field_counts",
                  page("<div id=\"widget\" data-tid=\"search-box\" style=\"width:420px;height:32px\"><div><input "
                       "id=\"field\" style=\"" + FIELD_STYLE + "\"></div></div>" + AVATAR),
                  TEAMS, state({"widget:hidden:none"}, CLOSED)},
        FieldCase{"searchbox_role_when_no_input_scores_4",
                  page("<div id=\"widget\" role=\"searchbox\" style=\"width:420px;height:32px\"><input id=\"field\" "
                       "style=\"" + FIELD_STYLE + "\"></div>" + AVATAR),
                  TEAMS, state({"widget:hidden:none"}, CLOSED)},
        FieldCase{"equal_best_scores_take_the_first",
                  page(widget("widget", "field") + widget("other", "second") + AVATAR), TEAMS,
                  state({"widget:hidden:none"}, CLOSED)},
        FieldCase{"a_later_higher_score_wins",
                  page(widget("other", "first", "", false) + widget("widget", "field") + AVATAR), TEAMS,
                  state({"widget:hidden:none"}, CLOSED)},
        FieldCase{"search_test_id_stops_the_climb_at_120px",
                  page("<div id=\"outer\" style=\"width:600px;height:56px\"><div id=\"widget\" data-testid=\"Search\" "
                       "style=\"width:150px;height:56px\"><input id=\"field\" type=\"search\" style=\"" +
                       FIELD_STYLE + "\"></div></div>" + AVATAR),
                  TEAMS, state({"widget:hidden:none"}, CLOSED)},
        FieldCase{"without_an_avatar_the_climb_reaches_the_whole_header", page(widget("widget", "field")), TEAMS,
                  state({}, nullptr)},
        FieldCase{"a_field_holding_text_starts_open", page(widget("widget", "field", " value=\"budget\"") + AVATAR),
                  TEAMS, state({}, json::array({"widget", "true"}))},
        FieldCase{"off_the_teams_hosts", HEADER, "https://m365.cloud.microsoft/search", state({}, nullptr)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchToggle, the_toggle_is_a_34px_round_magnifier_button_in_the_header_that_greys_on_hover) {
    // The injected style element holds a single rule. It hides whatever carries
    // data-tavlin-search="hidden" with !important, so an inline display the page sets cannot show
    // the widget again.
    open(HEADER);
    EXPECT_EQ(read("main", "document.getElementById('tavlin-search-style').textContent"),
              "[data-tavlin-search=\"hidden\"]{display:none!important;}");
    // Reads the button's tag, type, title, label and inline style, then the SVG's attributes and
    // its two children: a circle, then a line. The final entry checks that the button was inserted
    // inside the header itself.
    EXPECT_EQ(read("main", R"JS((function () {
      var b = document.getElementById('tavlin-search-toggle');
      var svg = b.firstChild;
      function attrs(e, names) { return names.map(function (n) { return e.getAttribute(n); }); }
      return [b.tagName, b.type, b.title, b.getAttribute('aria-label'), b.getAttribute('style'), b.childNodes.length,
              svg.namespaceURI, attrs(svg, ['width', 'height', 'viewBox', 'fill', 'stroke', 'stroke-width',
                                            'stroke-linecap', 'aria-hidden']),
              svg.childNodes.length, attrs(svg.childNodes[0], ['cx', 'cy', 'r']),
              attrs(svg.childNodes[1], ['x1', 'y1', 'x2', 'y2']), b.parentNode.id];
    })())JS"),
              json::array({"BUTTON", "button", "Search", "Toggle search",
                           "display:inline-flex;align-items:center;justify-content:center;width:34px;height:34px;"
                           "margin:0 4px;padding:0;border:none;border-radius:17px;background:transparent;"
                           "color:inherit;cursor:pointer;flex:0 0 auto;align-self:center;",
                           1, "http://www.w3.org/2000/svg",
                           json::array({"18", "18", "0 0 24 24", "none", "currentColor", "2.2", "round", "true"}), 2,
                           json::array({"10.5", "10.5", "6.5"}), json::array({"15.3", "15.3", "20.5", "20.5"}),
                           "header"}));
    // Hover is driven by mouseenter and mouseleave listeners that set the inline background. A
    // synthetic event is enough to trigger them, with no real pointer.
    run("main", "document.getElementById('tavlin-search-toggle').dispatchEvent(new MouseEvent('mouseenter'));");
    // The engine reads the colour back in its serialised rgba form, with spaces after the commas.
    EXPECT_EQ(read("main", "document.getElementById('tavlin-search-toggle').style.backgroundColor"),
              "rgba(140, 140, 140, 0.25)");
    run("main", "document.getElementById('tavlin-search-toggle').dispatchEvent(new MouseEvent('mouseleave'));");
    EXPECT_EQ(read("main", "document.getElementById('tavlin-search-toggle').style.backgroundColor"), "transparent");
}

TEST_F(SearchToggle, the_button_opens_and_focuses_then_closes_and_blurs) {
    open(HEADER);
    // Opening removes the hidden mark from the widget, rather than adding a second marker.
    click();
    EXPECT_TRUE(shown());
    EXPECT_EQ(read("main", STATE), state({}, json::array({"widget", "true"})));
    // Focus is not moved during the click itself. It is given only after a short delay, and 30 ms
    // of bench time is enough.
    EXPECT_FALSE(focused());
    advance("main", milliseconds(30));
    EXPECT_TRUE(focused());
    // The second click reverses everything: the widget is hidden again, the field loses focus, and
    // the button returns to the CLOSED state.
    click();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(focused());
    EXPECT_EQ(read("main", STATE), state({"widget:hidden:none"}, CLOSED));
}

TEST_F(SearchToggle, leaving_the_empty_field_closes_it_unless_the_focus_stayed_near) {
    open(HEADER);
    // Focus arriving in the field reveals the widget.
    run("main", "document.getElementById('field').dispatchEvent(new FocusEvent('focusin', {bubbles: true}));");
    // A bubbling focusin on the field is enough to show the widget, without a click on the toggle.
    EXPECT_TRUE(shown());
    // Gives the field real focus, so that the blur in the loop is a genuine departure.
    run("main", "document.getElementById('field').focus();");

    // setup is page script run after focusing the field and before it is blurred. stays is whether
    // the widget should still be shown 200 ms later.
    struct Leave {
        const char* setup;
        bool stays;
    };
    // The widget stays open when the field holds text, when it reports aria-expanded "true", or
    // when focus moved to the toggle. A plain blur of an empty field closes it.
    for (const Leave& leave : {Leave{"document.getElementById('field').value = 'q';", true},
                               Leave{"document.getElementById('field').setAttribute('aria-expanded', 'true');", true},
                               Leave{"document.getElementById('tavlin-search-toggle').focus();", true},
                               Leave{"", false}}) {
        // The blur runs only if the field still has focus. In the toggle case the setup has
        // already moved focus away, so the leave comes from that focus change instead.
        run("main", std::string("document.getElementById('field').focus();") + leave.setup +
                        "if (document.activeElement === document.getElementById('field'))"
                        " document.getElementById('field').blur();");
        // Nothing closes before 200 ms have passed since the leave. At 199 ms the widget must
        // still be shown, and one more millisecond decides.
        advance("main", milliseconds(199));
        EXPECT_TRUE(shown()) << leave.setup;
        advance("main", milliseconds(1));
        EXPECT_EQ(shown(), leave.stays) << leave.setup;
        // Clears the text and aria-expanded, so the next case starts from an empty field. A widget
        // that stayed open remains open into the next iteration.
        run("main", "document.getElementById('field').value = '';"
                    " document.getElementById('field').removeAttribute('aria-expanded');");
    }
}

TEST_F(SearchToggle, escape_closes_an_open_widget_at_the_next_turn) {
    open(HEADER);
    const std::string escape = "document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}));";
    // Escape while the widget is already folded must change nothing, even after 10 ms.
    run("main", escape);
    advance("main", milliseconds(10));
    EXPECT_FALSE(shown());
    click();
    // Waits for the deferred focus, so that Escape hits a fully opened widget.
    advance("main", milliseconds(30));
    run("main", escape);
    // Escape does not close the widget within its own event dispatch. It stays shown until the
    // next turn, which 1 ms of bench time reaches.
    EXPECT_TRUE(shown());
    advance("main", milliseconds(1));
    EXPECT_FALSE(shown());
    EXPECT_FALSE(focused());
}

TEST_F(SearchToggle, the_page_removing_the_button_or_the_widget_is_repaired) {
    open(HEADER);
    // The check after 250 ms expects the button to be back in its place before the widget and
    // closed, so a removed toggle is rebuilt within that time.
    run("main", "document.getElementById('tavlin-search-toggle').remove();");
    advance("main", milliseconds(250));
    EXPECT_EQ(read("main", STATE), state({"widget:hidden:none"}, CLOSED));

    // The page undoes the hiding: the next periodic tick hides it again.
    run("main", "var w = document.getElementById('widget'); w.removeAttribute('data-tavlin-search');"
                " w.style.display = 'flex';");
    // The bench advances 1500 ms, which covers at least one periodic tick that marks and hides the
    // widget again.
    advance("main", milliseconds(1500));
    EXPECT_EQ(read("main", STATE), state({"widget:hidden:none"}, CLOSED));

    // The header is rendered anew: the new field is found and decorated.
    run("main", "var old = document.getElementById('widget'); old.remove();"
                " var w = document.createElement('div'); w.id = 'widget'; w.setAttribute('style',"
                " 'width:420px;height:32px;display:flex'); var f = document.createElement('form');"
                " var i = document.createElement('input'); i.id = 'field'; i.type = 'search';"
                " i.placeholder = 'Search'; i.setAttribute('style', '" + FIELD_STYLE + "'); f.appendChild(i);"
                " w.appendChild(f); document.getElementById('header').insertBefore(w,"
                " document.querySelector('[data-tid=me-avatar]'));");
    // The rebuilt widget is a different element, so the mark and the button have to be found again
    // from scratch.
    advance("main", milliseconds(250));
    EXPECT_EQ(read("main", STATE), state({"widget:hidden:none"}, CLOSED));
    // Exactly one toggle must exist, so the repair never adds a second button next to a leftover
    // one.
    EXPECT_EQ(read("main", "document.querySelectorAll('#tavlin-search-toggle').length"), 1);
}

// The whole Teams set on a page it has tidied: a folded search field, a
// hidden banner, a chat list.
TEST_F(SearchToggle, an_idle_tidied_page_is_left_untouched) {
    // The banner cell carries a dismiss button, and the chat list is a scrollable
    // data-tid="chat-list" area with one item taller than itself.
    open(page(widget("widget", "field") + AVATAR,
              R"(<div id="banner" style="height:48px">Turn on desktop notifications <button aria-label="Dismiss">)"
              R"(Dismiss</button></div><div data-tid="chat-list" style="height:300px;overflow:auto">)"
              R"(<div role="listitem" style="height:400px">Chat</div></div>)"));
    // 3.5 s lets every part of the Teams set finish its work before the baseline is taken.
    advance("main", milliseconds(3500));
    // The ASSERT stops the test here if either element is unmarked, since the idle check below
    // would then prove nothing.
    ASSERT_EQ(read("main", "[document.getElementById('widget').getAttribute('data-tavlin-search'),"
                           " document.getElementById('banner').getAttribute('data-tavlin-banner')]"),
              json::array({"hidden", "hidden"}));
    // The observer is added only now, so it records only what happens after the page is settled:
    // child, attribute and text changes anywhere in the document.
    run("main", "window.__mutations = []; new MutationObserver(function (r) { r.forEach(function (m) {"
                " window.__mutations.push(m.type + ':' + (m.target.id || m.target.nodeName)); }); })"
                ".observe(document, {childList: true, subtree: true, attributes: true, characterData: true});");
    advance("main", milliseconds(10000));
    // An empty list after 10 s shows that periodic ticks write nothing when their marks and button
    // are already in place.
    EXPECT_EQ(read("main", "window.__mutations"), json::array());
}

}  // namespace
}  // namespace tavlin::pages::testing
