// The Theme page script in real WebKitGTK: payloads pulled from and pushed
// by the application, the variant that matches the page's own colour mode,
// the mode reports, and the host gate.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "common/js_string.hpp"
#include "theme/theme_selection.hpp"
#include "page_bench.hpp"
#include "page_scripts.hpp"
#include "theme/theme_state.hpp"

namespace tavlin::pages::testing {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;

// Page address for every Teams-profile test; the host gate test lists this host among those on
// which the script defines its functions.
const std::string TEAMS = "https://teams.microsoft.com/v2/";

// No theme attribute and no painted background anywhere: the page is light.
const std::string PLAIN_PAGE = R"(<!doctype html><html><head><title>Chat | Microsoft Teams</title></head>
<body><div id="app">chat</div></body></html>)";

// Teams in its dark theme.
const std::string DARK_PAGE = R"(<!doctype html><html><head><title>Chat | Microsoft Teams</title></head>
<body data-theme="dark"><div id="app">chat</div></body></html>)";

// Builds a minimal page with the given attributes on the root, the body and the #app container, so
// each mode case changes only the signals it tests; e.g. page("", "") has no theme signal at all
// and reads as light.
std::string page(const std::string& html_attributes, const std::string& body_attributes,
                 const std::string& app_attributes = "") {
    // The #app div keeps its id even when app_attributes is empty, so the container is always
    // there for the mode check to find.
    return "<!doctype html><html " + html_attributes + "><head><title>Teams</title></head><body " + body_attributes +
           "><div id=\"app\" " + app_attributes + ">chat</div></body></html>";
}

// What the page holds: for each of the two style elements its text length,
// or null while it does not exist; and how many carry any text.
constexpr const char* STYLES = R"JS(
(function () {
  var light = document.getElementById('tavlin-theme-light');
  var dark = document.getElementById('tavlin-theme-dark');
  var all = Array.from(document.querySelectorAll('[id^="tavlin-theme-"]'));
  return {
    light: light ? light.textContent.length : null,
    dark: dark ? dark.textContent.length : null,
    styles: all.filter(function (e) { return e.tagName === 'STYLE'; }).length,
    nonEmpty: all.filter(function (e) { return e.textContent !== ''; }).length
  };
})())JS";

// Expected STYLES result when the script has made both style elements; nonEmpty adds two bools, so
// styles(13, 0) expects nonEmpty 1 and styles(0, 0) expects both elements present but empty.
json styles(size_t light, size_t dark) {
    return json{{"light", light}, {"dark", dark}, {"styles", 2}, {"nonEmpty", (light > 0) + (dark > 0)}};
}

// What STYLES returns when the script never created its style elements, as opposed to styles(0,
// 0), where both exist but hold no text.
const json NO_STYLES = json{{"light", nullptr}, {"dark", nullptr}, {"styles", 0}, {"nonEmpty", 0}};

class ThemeScript : public PageBench {
protected:
    // The theme the application holds, as the menu builder registers it.
    void set_current_theme(const std::string& id) {
        // On a fresh shell no ThemeState is registered yet, so the first call registers one and
        // looks it up again to get the pointer the registry keeps.
        auto* state = shell().states().find<ThemeState>();
        if (state == nullptr) {
            shell().states().register_state(std::make_shared<ThemeState>());
            state = shell().states().find<ThemeState>();
        }
        // The name is written only under the state's mutex, so a reader holding that mutex never
        // sees a half-written name.
        std::lock_guard lock(state->mutex);
        state->name = id;
    }
    // Yields "" while nothing is acknowledged; tests reset page_ack to "" before a pull so that
    // ack_becomes waits for a fresh acknowledgement instead of matching an old one.
    std::string ack() { return theme::theme_runtime(shell()).page_ack.get().value_or(""); }
    bool ack_becomes(const std::string& expected) {
        return run_until([&] { return ack() == expected; });
    }
    // Runs the STYLES probe in the page and returns its object: each sheet's text length or null,
    // and the counts.
    json page_styles(const std::string& label = "main") { return read(label, STYLES); }

    std::vector<std::string> modes_reported(const std::string& label = "main") {
        std::vector<std::string> modes;
        // Every tavlin_set_window_mode call recorded for the window, oldest first; tests read
        // back() for the latest mode.
        for (const auto& call : calls_of(label, "tavlin_set_window_mode")) modes.push_back(call.args["mode"]);
        return modes;
    }
    std::vector<long> acks_sent(const std::string& label = "main") {
        std::vector<long> sizes;
        // The cssBytes of each tavlin_theme_applied call, one entry per acknowledgement, so
        // repeats show up as extra entries.
        for (const auto& call : calls_of(label, "tavlin_theme_applied")) sizes.push_back(call.args["cssBytes"]);
        return sizes;
    }

    // The push the application evaluates on a pick.
    void push(const std::string& label, const std::string& payload) {
        // The && guard lets the push run harmlessly on a page where the script did not define the
        // apply function, as on a non-Teams host.
        run(label, "window.__tavlinApplyTheme && window.__tavlinApplyTheme(" + js_string(payload) + ");");
    }
    // Answers of the page's own commands arrive in the order asked; once a
    // command issued now has been answered, every earlier pull has been too.
    void settle_commands(const std::string& label) {
        // The extra microtask turns let continuations queued behind the last answer run before the
        // test reads the recorded calls.
        run(label, "await window.__TAVLIN_SHELL__.core.invoke('tavlin_get_theme_css', {});"
                   "for (var i = 0; i < 10; i++) await Promise.resolve();");
    }
};

// --- Pulls through the real page API ----------------------------------------

// Sizes of the two sheets of each theme's payload, and the size the page
// acknowledges: light, a vertical bar and dark joined.
struct ThemeRow {
    // Theme id as stored in ThemeState::name and used in the menu's theme:: events.
    const char* id;
    size_t light;
    size_t dark;
    // Always light + 1 + dark, counting the bar between the sheets; e.g. fsu 8029 + 1 + 8031 =
    // 16061.
    long css_bytes;
};

// default has two empty sheets, yet 0 + 1 + 0 = 1, so even the plain theme is acknowledged as
// "1B".
const std::vector<ThemeRow> THEMES = {
    {"default", 0, 0, 1},
    {"fsu", 8029, 8031, 16061},
    {"halvik", 8293, 8873, 17167},
    {"tokyo", 8140, 8903, 17044},
    {"darcula", 11179, 11179, 22359},
    {"halloween", 8241, 8587, 16829},
    {"easter", 8241, 8587, 16829},
    {"team-alabama", 8029, 8029, 16059},
    {"team-missouri", 8029, 8029, 16059},
};

// Runs every theme against a light and a dark page in one window, so each iteration must reset the
// stored theme and the acknowledgement itself.
TEST_F(ThemeScript, each_theme_pulled_shows_the_variant_of_the_page_mode_and_is_acknowledged) {
    open_window("main", Profile::Teams, PageInvoke::Real);
    for (const auto& row : THEMES) {
        for (bool dark : {false, true}) {
            SCOPED_TRACE(std::string(row.id) + (dark ? " dark" : " light"));
            set_current_theme(row.id);
            // Clears the previous iteration's acknowledgement; otherwise a theme with the same
            // size, such as halloween after easter, would pass before its own pull answered.
            theme::theme_runtime(shell()).page_ack.set("");
            show("main", dark ? DARK_PAGE : PLAIN_PAGE, TEAMS);
            // 3,100 ms covers the start-up pulls at 1,200 and 3,000 ms, so every pull the page
            // makes on its own has been answered by the checks below.
            advance("main", milliseconds(3100));
            EXPECT_TRUE(ack_becomes(std::to_string(row.css_bytes) + "B"));
            // Only the variant matching the page's mode holds text; the other sheet exists but is
            // empty.
            EXPECT_EQ(page_styles(), dark ? styles(0, row.dark) : styles(row.light, 0));
            // The first answer is applied, every later identical pull dropped.
            EXPECT_EQ(acks_sent(), std::vector<long>{row.css_bytes});
            // Asserted first, so back() below never reads from an empty vector.
            ASSERT_FALSE(modes_reported().empty());
            EXPECT_EQ(modes_reported().back(), dark ? "dark" : "light");
        }
    }
}

TEST_F(ThemeScript, a_pick_repaints_the_page_and_the_same_payload_pulled_again_is_dropped) {
    open_window("main", Profile::Teams, PageInvoke::Real);
    // Starts from the empty theme so the later pick is the only change the page sees.
    set_current_theme("default");
    show("main", PLAIN_PAGE, TEAMS);
    // "1B" is the empty default payload, 0 + 1 + 0.
    ASSERT_TRUE(ack_becomes("1B"));
    EXPECT_EQ(page_styles(), styles(0, 0));
    // Drops the start-up calls so the counts below cover only what follows the pick.
    forget_calls("main");

    // The application pushes the new payload on a pick; 11179 + 1 + 11179 gives the expected
    // "22359B".
    theme::set_theme(shell(), "darcula");
    ASSERT_TRUE(ack_becomes("22359B"));
    EXPECT_EQ(page_styles(), styles(11179, 0));

    // The rest of the pageshow burst (300 and 900 ms), the start-up pulls
    // at 1,200 and 3,000 ms and a navigation pull all answer the payload
    // just pushed; the sixth call is the test's own.
    advance("main", milliseconds(3100));
    run("main", "window.dispatchEvent(new HashChangeEvent('hashchange'));");
    settle_commands("main");
    EXPECT_EQ(theme::theme_runtime(shell()).current_payload.get(), "darcula (23006B)");
    // Four pulls from the timers, one from hashchange and one from settle_commands; the single
    // acknowledgement below shows every one of them was dropped as equal to the push.
    EXPECT_EQ(calls_of("main", "tavlin_get_theme_css").size(), 6u);
    EXPECT_EQ(acks_sent(), std::vector<long>{22359});
    EXPECT_EQ(page_styles(), styles(11179, 0));
}

// Like the light case, but the page's data-theme="dark" means only the dark sheet gets the theme's
// text.
TEST_F(ThemeScript, a_pick_on_a_dark_page_shows_the_dark_variant) {
    open_window("main", Profile::Teams, PageInvoke::Real);
    set_current_theme("default");
    show("main", DARK_PAGE, TEAMS);
    ASSERT_TRUE(ack_becomes("1B"));
    theme::set_theme(shell(), "fsu");
    ASSERT_TRUE(ack_becomes("16061B"));
    // 8031 is fsu's dark sheet; the light sheet stays empty.
    EXPECT_EQ(page_styles(), styles(0, 8031));
    theme::set_theme(shell(), "default");
    ASSERT_TRUE(ack_becomes("1B"));
    // Going back to default empties the dark sheet but keeps both elements, hence styles(0, 0) and
    // not NO_STYLES.
    EXPECT_EQ(page_styles(), styles(0, 0));
}

TEST_F(ThemeScript, a_popup_showing_a_teams_page_pulls_and_shows_the_theme_like_the_main_window) {
    // A window other than "main" still gets the theme script when it shows a Teams address.
    open_window("popup-1", Profile::Teams, PageInvoke::Real);
    set_current_theme("tokyo");
    show("popup-1", DARK_PAGE, "https://teams.microsoft.com/v2/?meeting=1");
    // 1,600 ms passes the 1,200 ms start-up pull, so the popup has pulled at least once.
    advance("popup-1", milliseconds(1600));
    EXPECT_TRUE(ack_becomes("17044B"));
    // tokyo's dark sheet is 8903, chosen because the popup page is dark.
    EXPECT_EQ(page_styles("popup-1"), styles(0, 8903));
    ASSERT_FALSE(modes_reported("popup-1").empty());
    EXPECT_EQ(modes_reported("popup-1").back(), "dark");
}

// --- Mode detection -----------------------------------------------------------

struct ModeCase {
    // Shown by SCOPED_TRACE so a failure names the case.
    const char* name;
    std::string html;
    const char* mode;
};

// Each case reloads the page in one window with fsu as the theme, whose two sheets differ in size
// (8029 light, 8031 dark), so the styles check tells which variant was chosen.
TEST_F(ThemeScript, the_mode_is_read_from_attributes_first_then_from_the_first_painted_background) {
    // The cases fix the order of checks: theme attributes on root, body or #app before any
    // background, a dark signal over a light hint, whole-word hints only, and the #app container's
    // paint before the body's.
    const std::vector<ModeCase> cases = {
        {"classic root, dark body", page("class=\"theme-classic\"", "data-theme=\"dark\""), "dark"},
        {"dark body background", page("", "style=\"background:rgb(31, 31, 31)\"", "style=\"background:transparent\""),
         "dark"},
        {"light body background", page("", "style=\"background:rgb(245, 245, 245)\"",
                                        "style=\"background:transparent\""),
         "light"},
        {"light attribute beats a dark background", page("", "style=\"background:rgb(31, 31, 31)\"",
                                                          "data-theme=\"light\""),
         "light"},
        {"a dark signal beats a light hint", page("data-theme=\"light\"", "class=\"app theme-darkV2\""), "dark"},
        {"light inside a word is no hint", page("class=\"lightning\"", "style=\"background:rgb(31, 31, 31)\""),
         "dark"},
        {"the container's paint comes first", page("", "style=\"background:rgb(245, 245, 245)\"",
                                                    "style=\"background:rgb(31, 31, 31)\""),
         "dark"},
        {"nothing to go by", page("", ""), "light"},
    };
    open_window("main", Profile::Teams, PageInvoke::Real);
    // fsu is chosen because its light and dark sheets have different lengths.
    set_current_theme("fsu");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show("main", c.html, TEAMS);
        advance("main", milliseconds(1600));
        // Waits until the pull has installed the style elements, so the mode and styles checks see
        // the outcome of the first poll.
        ASSERT_TRUE(wait_for("main", "document.getElementById('tavlin-theme-light')"));
        const bool dark = std::string(c.mode) == "dark";
        EXPECT_EQ(modes_reported().back(), c.mode);
        // The variant shown always follows the mode reported for the same page.
        EXPECT_EQ(page_styles(), dark ? styles(0, 8031) : styles(8029, 0));
        // A forced report sends the mode again although it did not change.
        forget_calls("main");
        // The mode is unchanged since the report above, so one call here proves a forced report is
        // not suppressed by the unchanged-mode rule.
        run("main", "window.__tavlinForceModeReport && window.__tavlinForceModeReport();");
        EXPECT_EQ(modes_reported(), std::vector<std::string>{c.mode});
    }
}

TEST_F(ThemeScript, an_unchanged_mode_is_not_reported_again_until_forced) {
    // Recording answers nothing useful, so only the mode logic runs, without any theme text.
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", PLAIN_PAGE, TEAMS);
    advance("main", milliseconds(1600));
    EXPECT_EQ(modes_reported(), std::vector<std::string>{"light"});
    forget_calls("main");
    // 6,000 ms spans several polls; none reports, because the mode stayed light.
    advance("main", milliseconds(6000));
    EXPECT_TRUE(modes_reported().empty());
    // Two forced calls give two reports, so forcing skips the duplicate check each time.
    run("main", "window.__tavlinForceModeReport(); window.__tavlinForceModeReport();");
    EXPECT_EQ(modes_reported(), (std::vector<std::string>{"light", "light"}));
}

TEST_F(ThemeScript, a_mode_change_on_the_body_shows_the_other_variant_after_the_debounce) {
    // 13 characters of light CSS and 14 of dark, which the styles checks below expect.
    const std::string payload = R"({"light":".l{color:red}","dark":".d{color:blue}"})";
    // The recording bench answers every tavlin_get_theme_css with this payload text.
    open_window("main", Profile::Teams, PageInvoke::Recording,
                json{{"tavlin_get_theme_css", {{"value", payload}}}});
    show("main", PLAIN_PAGE, TEAMS);
    advance("main", milliseconds(1600));
    // Light page, so only the 13-character light sheet is filled.
    EXPECT_EQ(page_styles(), styles(13, 0));
    forget_calls("main");
    // Flips the body to dark without touching the theme payload.
    run("main", "document.body.setAttribute('data-theme', 'dark');");
    advance("main", milliseconds(150));
    // At 150 ms the switch is still held back by the debounce.
    EXPECT_EQ(page_styles(), styles(13, 0));
    advance("main", milliseconds(100));
    // By 250 ms the dark 14-character sheet is shown and the light one emptied.
    EXPECT_EQ(page_styles(), styles(0, 14));
    EXPECT_EQ(modes_reported(), std::vector<std::string>{"dark"});
    // Switching variants reuses the payload already held, so nothing is acknowledged.
    EXPECT_TRUE(acks_sent().empty());
}

// The poll finds the elements it reads afresh after the page changed them,
// though nothing on the root or the body changed.
struct LaterChange {
    const char* name;
    std::string page;
    std::string change;
};

// gtest finds this overload by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const LaterChange& c, std::ostream* out) { *out << c.name; }

// Uses the plain bench, since no stored theme is needed: only mode reports are checked.
class ThemeLaterChange : public PageBench, public ::testing::WithParamInterface<LaterChange> {};

TEST_P(ThemeLaterChange, is_seen_by_the_next_poll) {
    const auto& c = GetParam();
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", c.page, TEAMS);
    // Past the start-up pulls, so any report after the change comes from the poll.
    advance("main", milliseconds(3100));
    forget_calls("main");
    run("main", c.change);
    // 1,500 ms is enough for the next poll to re-read the elements and report dark exactly once.
    advance("main", milliseconds(1500));
    std::vector<std::string> modes;
    // at() throws instead of inserting when a recorded call lacks "mode".
    for (const auto& call : calls_of("main", "tavlin_set_window_mode")) modes.push_back(call.args.at("mode"));
    EXPECT_EQ(modes, std::vector<std::string>{"dark"});
}

// #deep sits below #shell, not on the root or body, so no attribute check there sees changes made
// to it.
const std::string NESTED_PAGE = R"(<!doctype html><html><head><title>Teams</title></head>
<body><div id="shell"><div id="deep">chat</div></div></body></html>)";

INSTANTIATE_TEST_SUITE_P(
    Table, ThemeLaterChange,
    ::testing::Values(
        LaterChange{"themed_element_added_deep", NESTED_PAGE,
                    "var t = document.createElement('div'); t.setAttribute('data-theme', 'dark');"
                    " document.getElementById('deep').appendChild(t);"},
        LaterChange{"theme_attribute_set_deep", NESTED_PAGE,
                    "document.getElementById('deep').setAttribute('data-theme', 'dark');"},
        LaterChange{"app_element_named_later", NESTED_PAGE,
                    "var d = document.getElementById('deep'); d.className = 'theme-dark'; d.id = 'app';"},
        LaterChange{"painted_layout_added_later", NESTED_PAGE,
                    "var l = document.createElement('div'); l.setAttribute('data-tid', 'app-layout');"
                    " l.style.background = 'rgb(20, 20, 20)'; l.textContent = 'x'; document.body.appendChild(l);"}),
    [](const auto& info) { return std::string(info.param.name); });

// Replacing the body leaves the mutation observer attached to the detached old body.
TEST_F(ThemeScript, a_body_added_after_the_observer_started_is_followed_by_the_poll) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", PLAIN_PAGE, TEAMS);
    // The observer starts at the first poll; the body it watched is replaced.
    advance("main", milliseconds(1600));
    // The new body has no attributes, so the page still reads as light until the attribute is set.
    run("main", "var b = document.createElement('body'); document.documentElement.replaceChild(b, document.body);");
    forget_calls("main");
    run("main", "document.body.setAttribute('data-theme', 'dark');");
    advance("main", milliseconds(1000));
    // At 1,000 ms no report yet: the observer missed the change and no poll has run since.
    EXPECT_TRUE(modes_reported().empty());
    advance("main", milliseconds(500));
    // Within 1,500 ms the poll reads the new body and reports dark.
    EXPECT_EQ(modes_reported(), std::vector<std::string>{"dark"});
}

// --- Pushes and pulls -----------------------------------------------------------

TEST_F(ThemeScript, pushes_are_always_acknowledged_and_only_pulls_are_compared_with_the_last_payload) {
    // 13 + 1 + 14 = 28 bytes acknowledged.
    const std::string payload = R"({"light":".l{color:red}","dark":".d{color:blue}"})";
    open_window("main", Profile::Teams, PageInvoke::Recording,
                json{{"tavlin_get_theme_css", {{"value", payload}}}});
    show("main", PLAIN_PAGE, TEAMS);
    advance("main", milliseconds(3100));
    // Six pulls by 3,000 ms (at start, the pageshow burst, 1,200 and
    // 3,000 ms); only the first is installed.
    EXPECT_EQ(calls_of("main", "tavlin_get_theme_css").size(), 6u);
    // One acknowledgement for six identical pulls: the five later ones match the last payload and
    // are dropped.
    EXPECT_EQ(acks_sent(), std::vector<long>{28});

    forget_calls("main");
    push("main", payload);
    push("main", payload);
    // The same text pushed twice is acknowledged both times; pushes are never compared with the
    // last payload.
    EXPECT_EQ(acks_sent(), (std::vector<long>{28, 28}));
    run("main", "window.dispatchEvent(new HashChangeEvent('hashchange'));"
                "window.dispatchEvent(new PopStateEvent('popstate'));");
    // Each navigation event pulls once; both answers equal the pushed text and are dropped.
    EXPECT_EQ(calls_of("main", "tavlin_get_theme_css").size(), 2u);
    EXPECT_EQ(acks_sent(), (std::vector<long>{28, 28}));
    EXPECT_EQ(page_styles(), styles(13, 0));
}

TEST_F(ThemeScript, a_text_that_is_not_json_is_shown_in_both_modes) {
    // Text handed to the page that does not parse as the light/dark object.
    struct Case {
        std::string text;
        // Twice the text length plus one, as the same text fills both sheets; e.g. 25 + 1 + 25 =
        // 51.
        long css_bytes;
    };
    const std::vector<Case> cases = {
        {"body{color:red!important}", 51},
        {"{color:red}", 23},  // begins with a brace but does not parse
    };
    open_window("main", Profile::Teams, PageInvoke::Recording);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Reloading gives each case a fresh document and a fresh call record.
        show("main", PLAIN_PAGE, TEAMS);
        push("main", c.text);
        EXPECT_EQ(acks_sent(), std::vector<long>{c.css_bytes});
        EXPECT_EQ(read("main", "document.getElementById('tavlin-theme-light').textContent"), c.text);
        EXPECT_EQ(page_styles(), styles(c.text.size(), 0));
        // The forced report switches the variant at once, without waiting for the debounce.
        run("main", "document.body.setAttribute('data-theme', 'dark'); window.__tavlinForceModeReport();");
        EXPECT_EQ(read("main", "document.getElementById('tavlin-theme-dark').textContent"), c.text);
        EXPECT_EQ(page_styles(), styles(0, c.text.size()));
    }
}

TEST_F(ThemeScript, an_empty_answer_empties_the_styles_without_an_acknowledgement) {
    open_window("main", Profile::Teams, PageInvoke::Recording,
                json{{"tavlin_get_theme_css", {{"value", nullptr}}}});
    show("main", PLAIN_PAGE, TEAMS);
    // The push makes the last payload the JSON text, so the null pull below is a change, not a
    // repeat.
    push("main", R"({"light":".l{color:red}","dark":".d{color:blue}"})");
    EXPECT_EQ(page_styles(), styles(13, 0));
    forget_calls("main");
    // The last payload is the pushed text, so the missing answer differs.
    run("main", "window.dispatchEvent(new HashChangeEvent('hashchange'));");
    // The empty answer clears both sheets but keeps the elements.
    EXPECT_EQ(page_styles(), styles(0, 0));
    // An empty payload is never acknowledged.
    EXPECT_TRUE(acks_sent().empty());
}

TEST_F(ThemeScript, without_an_invoke_function_pushes_are_still_shown) {
    // With no invoke function the page can neither pull nor report.
    open_window("main", Profile::Teams, PageInvoke::Missing);
    show("main", DARK_PAGE, TEAMS);
    advance("main", milliseconds(3100));
    // 3,100 ms of start-up with no way to pull leaves no style elements at all.
    EXPECT_EQ(page_styles(), NO_STYLES);
    push("main", R"({"light":".l{color:red}","dark":".d{color:blue}"})");
    // The push alone creates both elements; the page is dark, so the 14-character dark sheet is
    // filled.
    EXPECT_EQ(page_styles(), styles(0, 14));
    // No command was issued, not even a mode report.
    EXPECT_TRUE(calls("main").empty());
}

TEST_F(ThemeScript, triggers_pull_once_or_in_bursts_of_three_within_900_ms) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", PLAIN_PAGE, TEAMS);
    advance("main", milliseconds(3100));
    // The visibilitychange case expects pulls, so the page must count as visible.
    ASSERT_EQ(read("main", "document.hidden"), false);
    struct Trigger {
        const char* name;
        const char* event;
        // Cumulative pull counts right after the event, at 300 ms and at 900 ms.
        std::vector<size_t> pulls_at_0_300_900;
    };
    const std::vector<Trigger> triggers = {
        {"pageshow", "window.dispatchEvent(new PageTransitionEvent('pageshow'))", {1, 2, 3}},
        {"visibilitychange", "document.dispatchEvent(new Event('visibilitychange'))", {1, 2, 3}},
        {"popstate", "window.dispatchEvent(new PopStateEvent('popstate'))", {1, 1, 1}},
        {"hashchange", "window.dispatchEvent(new HashChangeEvent('hashchange'))", {1, 1, 1}},
    };
    for (const auto& t : triggers) {
        SCOPED_TRACE(t.name);
        forget_calls("main");
        // Fired past the start-up pulls, so every counted pull comes from this event.
        run("main", std::string(t.event) + ";");
        std::vector<size_t> pulls = {calls_of("main", "tavlin_get_theme_css").size()};
        advance("main", milliseconds(300));
        pulls.push_back(calls_of("main", "tavlin_get_theme_css").size());
        advance("main", milliseconds(600));
        pulls.push_back(calls_of("main", "tavlin_get_theme_css").size());
        EXPECT_EQ(pulls, t.pulls_at_0_300_900);
        advance("main", milliseconds(2000));
        // After 2,000 ms more no further pull: each burst ends at 900 ms.
        EXPECT_EQ(calls_of("main", "tavlin_get_theme_css").size(), t.pulls_at_0_300_900.back());
    }
}

// --- A payload that cannot be shown at once --------------------------------------

TEST_F(ThemeScript, a_push_without_a_root_element_is_acknowledged_when_the_poll_shows_it) {
    // Uses the real application answers so the acknowledgement reaches page_ack.
    open_window("main", Profile::Teams, PageInvoke::Real);
    set_current_theme("default");
    show("main", PLAIN_PAGE, TEAMS);
    advance("main", milliseconds(3100));
    ASSERT_TRUE(ack_becomes("1B"));
    // Counts what reaches the apply function, pushes and pulls alike.
    run("main", "var apply = window.__tavlinApplyTheme; window.__benchApplied = 0;"
                "window.__tavlinApplyTheme = function (p) { window.__benchApplied++; return apply(p); };"
                "window.__benchRoot = document.documentElement;"
                "document.removeChild(window.__benchRoot);");
    forget_calls("main");
    // Cleared so the later check for "" tells that nothing was acknowledged.
    theme::theme_runtime(shell()).page_ack.set("");

    // team-alabama: 8029 + 1 + 8029 = 16059.
    theme::set_theme(shell(), "team-alabama");
    // The push reached apply once but could not be shown without a root.
    ASSERT_TRUE(wait_for("main", "window.__benchApplied === 1"));
    settle_commands("main");
    EXPECT_TRUE(acks_sent().empty());
    EXPECT_EQ(ack(), "");

    // Until it is on screen, the same text pulled is not dropped as shown.
    run("main", "window.dispatchEvent(new HashChangeEvent('hashchange'));");
    settle_commands("main");
    // A second apply call: the pulled text, equal to the push, is applied again because it was
    // never shown.
    EXPECT_EQ(read("main", "window.__benchApplied"), 2);
    EXPECT_TRUE(acks_sent().empty());

    // The start-up pulls are long over: the poll that shows the payload
    // acknowledges it, once.
    run("main", "document.appendChild(window.__benchRoot);");
    // The re-attached root still holds the elements the default theme left empty; nothing repaints
    // until the poll.
    EXPECT_EQ(page_styles(), styles(0, 0));
    advance("main", milliseconds(1500));
    // The poll installs the 8029-character light sheet.
    EXPECT_EQ(page_styles(), styles(8029, 0));
    ASSERT_TRUE(ack_becomes("16059B"));
    EXPECT_EQ(acks_sent(), std::vector<long>{16059});
    advance("main", milliseconds(3000));
    // 3,000 ms more, several polls, still one acknowledgement.
    EXPECT_EQ(acks_sent(), std::vector<long>{16059});

    // Shown and acknowledged, the same text pulled again is dropped.
    run("main", "window.dispatchEvent(new HashChangeEvent('hashchange'));");
    settle_commands("main");
    // Apply count still 2: once shown, the identical pull is dropped before reaching apply.
    EXPECT_EQ(read("main", "window.__benchApplied"), 2);
    EXPECT_EQ(acks_sent(), std::vector<long>{16059});
    EXPECT_EQ(page_styles(), styles(8029, 0));
}

TEST_F(ThemeScript, a_failed_show_replaced_by_an_empty_payload_is_never_acknowledged) {
    const std::string payload = R"({"light":".l{color:red}","dark":".d{color:blue}"})";
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", PLAIN_PAGE, TEAMS);
    advance("main", milliseconds(3100));
    forget_calls("main");
    // Without a root the push below cannot be shown.
    run("main", "window.__benchRoot = document.documentElement; document.removeChild(window.__benchRoot);");
    push("main", payload);
    // An empty push replaces the unshown payload before the root returns.
    push("main", "");
    run("main", "document.appendChild(window.__benchRoot);");
    advance("main", milliseconds(3000));
    // After the root returns, the poll shows the empty payload and nothing is acknowledged.
    EXPECT_EQ(page_styles(), styles(0, 0));
    EXPECT_TRUE(acks_sent().empty());
}

TEST_F(ThemeScript, style_elements_the_page_removes_or_rewrites_are_put_right_by_the_poll) {
    const std::string payload = R"({"light":".l{color:red}","dark":".d{color:blue}"})";
    open_window("main", Profile::Teams, PageInvoke::Recording,
                json{{"tavlin_get_theme_css", {{"value", payload}}}});
    show("main", PLAIN_PAGE, TEAMS);
    // Shown at once, 13-character light sheet on this light page.
    push("main", payload);
    forget_calls("main");
    // Removes the light sheet and writes into the dark one, as a page script could.
    run("main", "document.getElementById('tavlin-theme-light').remove();"
                "document.getElementById('tavlin-theme-dark').textContent = 'x';");
    EXPECT_EQ(read("main", "document.getElementById('tavlin-theme-light')"), nullptr);
    advance("main", milliseconds(1500));
    // The poll rebuilds the light sheet and empties the dark one back to the light page's state.
    EXPECT_EQ(page_styles(), styles(13, 0));
    // The rebuilt light sheet is appended as the last child of head.
    EXPECT_EQ(read("main", "document.head.lastElementChild.id"), "tavlin-theme-light");
    // Repairing the styles is not a new payload, so no acknowledgement.
    EXPECT_TRUE(acks_sent().empty());
}

// --- Host gate ------------------------------------------------------------------

TEST_F(ThemeScript, off_the_teams_hosts_only_the_install_flag_is_set) {
    // Whether the script should define its functions on this address.
    struct Host {
        const char* address;
        bool teams;
    };
    // The last two addresses contain the Teams name only as a prefix or inside a longer host, and
    // are treated as not Teams.
    const std::vector<Host> hosts = {
        {"https://teams.microsoft.com/v2/", true},
        {"https://teams.cloud.microsoft/", true},
        {"https://eu.teams.microsoft.com/", true},
        {"https://m365.cloud.microsoft/", false},
        {"https://login.microsoftonline.com/common/oauth2", false},
        {"https://notteams.microsoft.com/", false},
        {"https://teams.microsoft.com.example.net/", false},
    };
    // A Copilot-profile window still gets the script, so the host alone decides.
    open_window("copilot", Profile::Copilot, PageInvoke::Recording);
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.address);
        show("copilot", PLAIN_PAGE, host.address);
        advance("copilot", milliseconds(3100));
        // Both calls are guarded; on non-Teams hosts they do nothing.
        run("copilot", "window.__tavlinApplyTheme && window.__tavlinApplyTheme('b{color:red}');"
                       "window.__tavlinForceModeReport && window.__tavlinForceModeReport();");
        // The install flag is set on every host, including non-Teams ones.
        EXPECT_EQ(read("copilot", "window.__tavlinThemeInstalled"), true);
        EXPECT_EQ(read("copilot", "[typeof window.__tavlinApplyTheme, typeof window.__tavlinForceModeReport]"),
                  host.teams ? json::array({"function", "function"}) : json::array({"undefined", "undefined"}));
        if (host.teams) {
            // 'b{color:red}' is 12 characters, non-JSON text shown on this light page.
            EXPECT_EQ(page_styles("copilot"), styles(12, 0));
        } else {
            EXPECT_EQ(page_styles("copilot"), NO_STYLES);
            // On non-Teams hosts the script issues none of its three commands.
            for (const char* command : {"tavlin_get_theme_css", "tavlin_set_window_mode", "tavlin_theme_applied"})
                EXPECT_TRUE(calls_of("copilot", command).empty()) << command;
        }
    }
}

TEST_F(ThemeScript, runs_once_per_document) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", PLAIN_PAGE, TEAMS);
    advance("main", milliseconds(1600));
    forget_calls("main");
    // Clearing the apply function shows whether a second run would define it again.
    run("main", "window.__tavlinApplyTheme = null;");
    // An indirect eval runs the script source at global scope, as a fresh injection would.
    run("main", "(0, eval)(" + js_string(std::string(scripts::ThemeScript)) + ");");
    // Still null: the script found itself already installed and returned before defining anything.
    EXPECT_EQ(read("main", "window.__tavlinApplyTheme"), nullptr);
    // The second run also issued no command.
    EXPECT_TRUE(calls("main").empty());
}

}  // namespace
}  // namespace tavlin::pages::testing
