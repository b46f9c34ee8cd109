// The page's shared 1,500 ms clock hears every change a tick depends on,
// including those that leave no trace in the document: a sheet, image or
// web font arriving late, the end of a Web Animation, a popover shown, the
// desktop's colour scheme, and style rules written through the style sheet
// objects. The first tick after such a change is not quiet, and the page
// settles again afterwards; an untouched page and an endless spinner stay
// quiet. Then what each ticking script does with it: its outcome comes at
// the next tick, not at the full tick a minute later.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "page_bench.hpp"
#include "page_scripts.hpp"
#include "browsing/web_view_profiles.hpp"

namespace tavlin::pages::testing {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;

const std::string TEAMS = "https://teams.microsoft.com/v2/";
const milliseconds TICK(1500);

// A web font the machine has (the bench's fonts); served late under a
// family of its own.
std::string font_bytes() {
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

const std::string PICTURE = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"></svg>)";
const std::string DARK_BODY = "body{background:rgb(20, 20, 20)}";

// The late resources every case may ask for.
struct Late {
    const char* name;
    const char* mime;
    std::string body;
};

std::vector<Late> late_resources() {
    return {{"dark.css", "text/css", DARK_BODY},
            {"picture.svg", "image/svg+xml", PICTURE},
            {"font.ttf", "font/ttf", font_bytes()}};
}

struct SignalCase {
    const char* name;
    std::string head;     // markup in the head
    std::string body;     // markup in the body
    std::string trigger;  // page statements that change the page
    // The late resource the trigger asks for: held past the tick that
    // follows the trigger, then answered (or failed).
    std::string late;
    bool failed = false;
    std::string done;  // true once the change has taken effect in the page
    // A desktop setting turned to desktop_value instead of a trigger.
    const char* desktop = nullptr;
    bool wakes = true;  // false: the control rows, which stay quiet
    bool desktop_value = true;
    // The ticks after the change that are not quiet: an animation's end is
    // applied at the engine's next animation update, so the tick after the
    // one that first sees it ended is not quiet either.
    int awake = 1;
    // When set, the change is heard at one of the first `within` ticks
    // after it rather than at the next.
    int within = 0;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

std::string page(const std::string& head, const std::string& body) {
    return "<!doctype html><html><head><title>Chat | Microsoft Teams</title><style id=\"own\">body{margin:0}</style>" +
           head + "</head><body><div id=\"app\">Chats</div>" + body + "</body></html>";
}

// Records whether each tick of the shared clock was quiet.
constexpr const char* RECORD_TICKS =
    "window.__ticks = []; window.__tavlinTickClock(function (quiet) { window.__ticks.push(quiet); });";

// A bench whose page records its ticks (RECORD_TICKS).
class TickRecordingBench : public PageBench {
protected:
    // Whether each tick over the span was quiet.
    json ticks_over(milliseconds span) {
        run("main", "window.__ticks.length = 0;");
        advance("main", span);
        return read("main", "window.__ticks");
    }
};

class ClockSignal : public TickRecordingBench, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(ClockSignal, the_first_tick_after_the_change_is_not_quiet) {
    const SignalCase& c = GetParam();
    for (const auto& late : late_resources()) serve_late(late.name, late.mime, late.body);
    window_shell::WindowSpec spec;
    spec.title = "main";
    spec.inner_size = {1280, 800};
    spec.webview = web_view_spec(spec.title, "", Profile::Teams);
    spec.webview.init_script = bench_prelude(PageInvoke::Recording, json::object()) + std::string(scripts::SearchScript);
    build(std::move(spec));
    serve_late_scheme("main");
    show("main", page(c.head, c.body), TEAMS);
    advance("main", milliseconds(6000));
    run("main", RECORD_TICKS);
    ASSERT_EQ(ticks_over(2 * TICK), json::array({true, true})) << "a settled page";

    std::optional<window_shell::gtk::testing::ScopedDesktopSetting> desktop;
    if (c.desktop != nullptr) desktop.emplace(c.desktop, c.desktop_value);
    if (!c.trigger.empty()) run("main", c.trigger);
    if (!c.late.empty()) {
        // The resource is asked for and still on its way at the tick after
        // the change and at the one after that, which is quiet.
        ASSERT_TRUE(run_until([&] { return late_requests(c.late) > 0; })) << c.late;
        advance("main", TICK);
        EXPECT_EQ(ticks_over(TICK), json::array({true})) << "while " << c.late << " is on its way";
        release(c.late, c.failed);
    }
    ASSERT_TRUE(wait_for("main", c.done)) << c.done;
    if (c.within > 0) {
        const json seen = ticks_over(c.within * TICK);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), json(false)), 1) << "the ticks after the change: " << seen;
    } else {
        json woken = json::array();
        for (int i = 0; i < c.awake; ++i) woken.push_back(!c.wakes);
        EXPECT_EQ(ticks_over(c.awake * TICK), woken) << "the ticks after the change";
    }
    EXPECT_EQ(ticks_over(2 * TICK), json::array({true, true})) << "the page settles";
}

const std::string APPEND_SHEET =
    "var l = document.createElement('link'); l.rel = 'stylesheet'; l.href = 'bench-late:///dark.css';"
    " document.head.appendChild(l);";
const std::string SWAP_SHEET = "document.getElementById('light').setAttribute('href', 'bench-late:///dark.css');";
const std::string DARKENED = "getComputedStyle(document.body).backgroundColor === 'rgb(20, 20, 20)'";
const std::string APPEND_PICTURE =
    "var i = new Image(); i.id = 'late'; i.onerror = function () { window.__failed = true; };"
    " i.src = 'bench-late:///picture.svg'; document.body.appendChild(i);";
const std::string PICTURE_SHOWN = "document.getElementById('late').naturalWidth === 40";
const std::string OWN_SHEET = "document.getElementById('own').sheet";
// A host whose shadow root the page keeps in window.__root.
std::string shadow_host(const std::string& mode) {
    return "<div id=\"host\"></div><script>window.__root = document.getElementById('host').attachShadow({mode: '" +
           mode + "'}); window.__root.appendChild(document.createTextNode(''));</script>";
}
const std::string FILL_ROOT =
    "var d = document.createElement('div'); d.style.height = '40px'; window.__root.appendChild(d);";
const std::string HOST_40 = "document.getElementById('host').getBoundingClientRect().height === 40";

// Rules that touch nothing on the page (forty unless said), and the
// declarations of those in the sheet #others read.
std::string forty_rules(int count = 40) {
    std::string rules;
    for (int i = 0; i < count; ++i) rules += ".unused" + std::to_string(i) + "{color:rgb(1, 2, 3)}";
    return rules;
}
const std::string READ_FORTY =
    " var others = document.getElementById('others').sheet.cssRules;"
    " for (var i = 0; i < others.length; i++) others[i].style;";

// A block the page read at load and wrote through later, after reading 40
// other blocks.
SignalCase held_long(const char* name, const std::string& sheet, const std::string& block, const std::string& write,
                     const std::string& done) {
    return SignalCase{name, sheet + "<style id=\"others\">" + forty_rules() + "</style>",
                      "<script>window.__block = " + block + ";" + READ_FORTY + "</script>", write, "", false, done};
}

// Page statements that add n small rules touching nothing and read each
// one's declarations.
std::string read_small_blocks(int count) {
    return " var small = ''; for (var i = 0; i < " + std::to_string(count) +
           "; i++) small += '.unused' + i + '{color:rgb(1, 2, 3)}';"
           " var smallSheet = document.createElement('style'); smallSheet.textContent = small;"
           " document.head.appendChild(smallSheet);"
           " for (var j = 0, all = smallSheet.sheet.cssRules; j < all.length; j++) all[j].style;";
}

// A block the page read at load, with count other blocks read after it,
// written through the reference kept: heard within ten ticks, however many
// blocks the page read.
SignalCase held_among(const char* name, int count) {
    SignalCase c{name, "", "<script>window.__block = " + OWN_SHEET + ".cssRules[0].style;" + read_small_blocks(count) +
                               "</script>",
                 "window.__block.backgroundColor = 'rgb(20, 20, 20)';", "", false, DARKENED};
    c.within = 10;
    return c;
}

// Page statements that add a style element, in the variable `element`,
// holding count token rules of n tokens each, as a design system's theme
// provider writes them.
std::string add_token_rules(const std::string& element, int count, int tokens) {
    const std::string n = std::to_string(tokens);
    return " var " + element + " = document.createElement('style'); var tokenText = '';"
           " for (var r = 0; r < " + std::to_string(count) + "; r++) {"
           " tokenText += '.fui-FluentProvider' + r + '{'; for (var t = 0; t < " + n + "; t++)"
           " tokenText += '--colorToken' + t + ':#' + (100000 + r * " + n + " + t) + ';'; tokenText += '}'; }"
           " " + element + ".textContent = tokenText; document.head.appendChild(" + element + ");";
}

SignalCase token_rule_read_before_a_busy_page() {
    SignalCase c{"token_rule_read_before_a_busy_page", "",
                 "<script>" + add_token_rules("target", 1, 400) +
                     " window.__block = target.sheet.cssRules[0].style;" + add_token_rules("tokens", 64, 400) +
                     add_token_rules("large", 1, 5000) +
                     " for (var k = 0, rules = tokens.sheet.cssRules; k < rules.length; k++) rules[k].style;"
                     " large.sheet.cssRules[0].style;" +
                     read_small_blocks(10000) + "</script>",
                 "window.__block.setProperty('--colorToken7', '#141414');", "", false,
                 "window.__block.getPropertyValue('--colorToken7') === '#141414'"};
    c.within = 10;
    return c;
}

// A block the page read at load, with math of the page's own set in its
// place right after (patch): a write through the reference kept, made
// later, is heard within ten ticks.
SignalCase held_past_page_math(const char* name, const std::string& patch) {
    SignalCase c{name, "", "<script>window.__block = " + OWN_SHEET + ".cssRules[0].style;" + patch + "</script>",
                 "window.__block.backgroundColor = 'rgb(20, 20, 20)';", "", false, DARKENED};
    c.within = 10;
    return c;
}

// Two small blocks the page read at load, among 40 others; at 3 s, while
// both are held, the page grows the first to `bytes` of tokens through its
// old reference (a theme provider reusing a rule). The second, written
// through its own reference later, is heard within ten ticks.
SignalCase small_block_grown(const char* name, int bytes) {
    SignalCase c{name, "<style id=\"others\">" + forty_rules() + "</style>",
                 "<script>window.__grown = document.getElementById('others').sheet.cssRules[0].style;"
                 " window.__block = " + OWN_SHEET + ".cssRules[0].style;" + READ_FORTY +
                     " setTimeout(function () { var text = '';"
                     " for (var t = 0; text.length < " + std::to_string(bytes) + "; t++)"
                     " text += '--colorToken' + t + ':#' + (100000 + t) + ';';"
                     " window.__grown.cssText = text; window.__grownTo = window.__grown.cssText.length; }, 3000);"
                     "</script>",
                 "window.__block.backgroundColor = 'rgb(20, 20, 20)';", "", false,
                 DARKENED + " && window.__grownTo >= " + std::to_string(bytes)};
    c.within = 10;
    return c;
}

std::vector<SignalCase> signal_cases() {
    return {
        SignalCase{"sheet_appended", "", "", APPEND_SHEET, "dark.css", false, DARKENED},
        SignalCase{"sheet_swapped",
                   "<link id=\"light\" rel=\"stylesheet\" href=\"data:text/css,body{background:rgb(250,250,250)}\">",
                   "", SWAP_SHEET, "dark.css", false, DARKENED},
        SignalCase{"image_appended", "", "", APPEND_PICTURE, "picture.svg", false, PICTURE_SHOWN},
        SignalCase{"image_swapped", "",
                   "<img id=\"late\" src=\"data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' width='10' "
                   "height='10'></svg>\">",
                   "document.getElementById('late').src = 'bench-late:///picture.svg';", "picture.svg", false,
                   PICTURE_SHOWN},
        SignalCase{"image_failed", "", "", APPEND_PICTURE, "picture.svg", true, "window.__failed === true"},
        SignalCase{"web_font", "<style>@font-face{font-family:Late;src:url(bench-late:///font.ttf)}</style>",
                   "<p id=\"word\">Hello</p>", "document.getElementById('word').style.fontFamily = 'Late, serif';",
                   "font.ttf", false, "document.fonts.status === 'loaded' && document.fonts.check('16px Late')"},
        SignalCase{"animation_slide", "", "<div id=\"slide\">Banner</div>",
                   "window.__slide = document.getElementById('slide').animate("
                   "[{transform: 'translateY(-48px)'}, {transform: 'none'}], {duration: 400});",
                   "", false, "window.__slide.playState === 'finished'", nullptr, true, true, 2},
        // Its one tick, then quiet although it runs on.
        SignalCase{"animation_endless", "", "<div id=\"spin\">o</div>",
                   "window.__spin = document.getElementById('spin').animate("
                   "[{transform: 'rotate(0)'}, {transform: 'rotate(360deg)'}], {duration: 500, iterations: Infinity});",
                   "", false, "window.__spin.playState === 'running'"},
        SignalCase{"popover_shown", "", "<div id=\"pop\" popover>Turn on desktop notifications</div>",
                   "var p = document.getElementById('pop');"
                   " p.addEventListener('toggle', function () { window.__toggled = true; }); p.showPopover();",
                   "", false, "window.__toggled === true"},
        SignalCase{"colour_scheme", "", "", "", "", false,
                   "window.matchMedia('(prefers-color-scheme: dark)').matches", "gtk-application-prefer-dark-theme"},
        SignalCase{"insert_rule", "", "", OWN_SHEET + ".insertRule('" + DARK_BODY + "', 1);", "", false, DARKENED},
        SignalCase{"delete_then_insert_rule", "", "",
                   "var s = " + OWN_SHEET + "; s.deleteRule(0); s.insertRule('body{margin:0;" +
                       "background:rgb(20, 20, 20)}', 0);",
                   "", false, DARKENED},
        SignalCase{"replace_sync_adopted", "",
                   "<script>window.__adopted = new CSSStyleSheet();"
                   " document.adoptedStyleSheets = [window.__adopted];</script>",
                   "window.__adopted.replaceSync('" + DARK_BODY + "');", "", false, DARKENED},
        SignalCase{"adopted_set", "",
                   "<script>window.__spare = new CSSStyleSheet(); window.__spare.replaceSync('" + DARK_BODY +
                       "');</script>",
                   "document.adoptedStyleSheets = [window.__spare];", "", false, DARKENED},
        SignalCase{"shadow_adopted_set", "",
                   "<div id=\"host\"></div><script>window.__root = document.getElementById('host')"
                   ".attachShadow({mode: 'open'}); window.__root.appendChild(document.createTextNode('inside'));"
                   " window.__spare = new CSSStyleSheet(); window.__spare.replaceSync(':host{display:block;"
                   "height:40px}');</script>",
                   "window.__root.adoptedStyleSheets = [window.__spare];", "", false,
                   "document.getElementById('host').getBoundingClientRect().height === 40"},
        SignalCase{"sheet_disabled", "<style id=\"dark\">" + DARK_BODY + "</style>", "",
                   "document.getElementById('dark').sheet.disabled = true;", "", false,
                   "getComputedStyle(document.body).backgroundColor !== 'rgb(20, 20, 20)'"},
        SignalCase{"rule_declaration", "", "", OWN_SHEET + ".cssRules[0].style.setProperty('background', "
                   "'rgb(20, 20, 20)');", "", false, DARKENED},
        // A rule's declarations by a named property, camel-cased or dashed,
        // on a block the page fetched long before.
        SignalCase{"rule_named_property", "", "",
                   OWN_SHEET + ".cssRules[0].style.backgroundColor = 'rgb(20, 20, 20)';", "", false, DARKENED},
        SignalCase{"rule_style_assigned", "", "",
                   OWN_SHEET + ".cssRules[0].style = 'margin: 0; background: rgb(20, 20, 20)';", "", false,
                   DARKENED},
        SignalCase{"rule_fetched_earlier", "", "<script>window.__block = " + OWN_SHEET + ".cssRules[0].style;</script>",
                   "window.__block['background-color'] = 'rgb(20, 20, 20)';", "", false, DARKENED},
        // Adopted sheets changed in place: no setter runs.
        SignalCase{"adopted_pushed", "",
                   "<script>window.__spare = new CSSStyleSheet(); window.__spare.replaceSync('" + DARK_BODY +
                       "');</script>",
                   "document.adoptedStyleSheets.push(window.__spare);", "", false, DARKENED},
        SignalCase{"adopted_spliced", "",
                   "<script>window.__spare = new CSSStyleSheet(); window.__spare.replaceSync('" + DARK_BODY +
                       "'); document.adoptedStyleSheets = [window.__spare];</script>",
                   "document.adoptedStyleSheets.splice(0, 1);", "", false,
                   "getComputedStyle(document.body).backgroundColor !== 'rgb(20, 20, 20)'"},
        SignalCase{"adopted_index_set", "",
                   "<script>window.__spare = new CSSStyleSheet(); window.__spare.replaceSync('" + DARK_BODY +
                       "'); document.adoptedStyleSheets = [new CSSStyleSheet()];</script>",
                   "document.adoptedStyleSheets[0] = window.__spare;", "", false, DARKENED},
        SignalCase{"shadow_adopted_pushed", "", shadow_host("open") +
                   "<script>window.__spare = new CSSStyleSheet(); window.__spare.replaceSync(':host{display:block;"
                   "height:40px}');</script>",
                   "window.__root.adoptedStyleSheets.push(window.__spare);", "", false, HOST_40},
        // Shadow trees: one attached, changed inside (open or closed), an
        // image arriving late and a popover shown inside.
        SignalCase{"shadow_attached", "", "<div id=\"host\"><p style=\"height:40px;margin:0\">light</p></div>",
                   "document.getElementById('host').attachShadow({mode: 'open'});", "", false,
                   "document.getElementById('host').getBoundingClientRect().height === 0"},
        SignalCase{"shadow_tree_changed", "", shadow_host("open"), FILL_ROOT, "", false, HOST_40},
        SignalCase{"closed_shadow_tree_changed", "", shadow_host("closed"), FILL_ROOT, "", false, HOST_40},
        SignalCase{"shadow_image_late", "", shadow_host("open"),
                   "var i = document.createElement('img'); i.id = 'late'; i.src = 'bench-late:///picture.svg';"
                   " window.__root.appendChild(i);",
                   "picture.svg", false, "window.__root.getElementById('late').naturalWidth === 40"},
        SignalCase{"shadow_popover_shown", "",
                   shadow_host("open") + "<script>window.__pop = document.createElement('div');"
                   " window.__pop.popover = 'auto'; window.__pop.textContent = 'Notifications';"
                   " window.__root.appendChild(window.__pop);</script>",
                   "window.__pop.addEventListener('toggle', function () { window.__toggled = true; });"
                   " window.__pop.showPopover();",
                   "", false, "window.__toggled === true"},
        // A sheet switched off by its element's property: a style
        // element's leaves no attribute.
        SignalCase{"style_element_disabled", "<style id=\"dark\">" + DARK_BODY + "</style>", "",
                   "document.getElementById('dark').disabled = true;", "", false,
                   "getComputedStyle(document.body).backgroundColor !== 'rgb(20, 20, 20)'"},
        SignalCase{"link_element_disabled",
                   "<link id=\"dark\" rel=\"stylesheet\" href=\"data:text/css,body{background:rgb(20,20,20)}\">", "",
                   "document.getElementById('dark').disabled = true;", "", false,
                   "getComputedStyle(document.body).backgroundColor !== 'rgb(20, 20, 20)'"},
        // A registered token's initial value, where nothing declares it.
        SignalCase{"registered_property", "<style>body{background-color:var(--tok)}</style>", "",
                   "CSS.registerProperty({name: '--tok', syntax: '<color>', inherits: false,"
                   " initialValue: 'rgb(20, 20, 20)'});",
                   "", false, DARKENED},
        // Rules nested into a style rule, through its own methods.
        SignalCase{"rule_nested", "", "",
                   OWN_SHEET + ".cssRules[0].insertRule('& { background: rgb(20, 20, 20) }', 0);", "", false,
                   DARKENED},
        SignalCase{"rule_nested_deleted", "<style id=\"nest\">body{& { background: rgb(20, 20, 20) }}</style>", "",
                   "document.getElementById('nest').sheet.cssRules[0].deleteRule(0);", "", false,
                   "getComputedStyle(document.body).backgroundColor !== 'rgb(20, 20, 20)'"},
        SignalCase{"keyframes_renamed",
                   "<style id=\"frames\">@keyframes unused{from, to{background-color:rgb(20, 20, 20)}}"
                   " body{animation:dark 1s infinite paused}</style>",
                   "", "document.getElementById('frames').sheet.cssRules[0].name = 'dark';", "", false, DARKENED},
        // A rule's declarations read long before: a block read at load and
        // 40 other blocks read since, then written through the reference
        // kept; a block written and then 40 other blocks read in the same
        // task; and, as the control, a 40-block update that reads and writes
        // each block in turn, as a CSS-in-JS library does.
        SignalCase{"rule_read_before_40_others", "<style id=\"others\">" + forty_rules() + "</style>",
                   "<script>window.__block = " + OWN_SHEET + ".cssRules[0].style;" + READ_FORTY + "</script>",
                   "window.__block.backgroundColor = 'rgb(20, 20, 20)';", "", false, DARKENED},
        SignalCase{"rule_written_then_40_read", "<style id=\"others\">" + forty_rules() + "</style>", "",
                   OWN_SHEET + ".cssRules[0].style.backgroundColor = 'rgb(20, 20, 20)';" + READ_FORTY, "", false,
                   DARKENED},
        // The same through each way a page reaches a block: a group rule's
        // rules, a nested rule, declarations after a nested rule, a
        // keyframe, a page rule, a font face.
        held_long("held_in_media", "<style id=\"held\">@media all{body{margin:0}}</style>",
                  "document.getElementById('held').sheet.cssRules[0].cssRules[0].style",
                  "window.__block.backgroundColor = 'rgb(20, 20, 20)';", DARKENED),
        held_long("held_nested", "<style id=\"held\">body{& .none{color:red}}</style>",
                  "document.getElementById('held').sheet.cssRules[0].cssRules[0].style",
                  "window.__block.setProperty('color', 'blue');",
                  "document.getElementById('held').sheet.cssRules[0].cssText.indexOf('blue') > 0"),
        held_long("held_keyframe",
                  "<style id=\"held\">@keyframes shade{from{background-color:rgb(250, 250, 250)}"
                  " to{background-color:rgb(250, 250, 250)}}"
                  " body{animation:shade 1s infinite paused}</style>",
                  "document.getElementById('held').sheet.cssRules[0].findRule('from').style",
                  "window.__block.backgroundColor = 'rgb(20, 20, 20)';",
                  "document.getElementById('held').sheet.cssRules[0].cssText.indexOf('rgb(20, 20, 20)') > 0"),
        held_long("held_nested_declarations",
                  "<style id=\"held\">body{& .none{color:red} background-color:rgb(250, 250, 250)}</style>",
                  "document.getElementById('held').sheet.cssRules[0].cssRules[1].style",
                  "window.__block.backgroundColor = 'rgb(20, 20, 20)';", DARKENED),
        held_long("held_page", "<style id=\"held\">@page{margin:1cm}</style>",
                  "document.getElementById('held').sheet.cssRules[0].style",
                  "window.__block.setProperty('margin', '2cm');",
                  "document.getElementById('held').sheet.cssRules[0].cssText.indexOf('2cm') > 0"),
        held_long("held_font_face", "<style id=\"held\">@font-face{font-family:Held;src:local(Arial)}</style>",
                  "document.getElementById('held').sheet.cssRules[0].style",
                  "window.__block.setProperty('font-weight', '700');",
                  "document.getElementById('held').sheet.cssRules[0].cssText.indexOf('700') > 0"),
        // A small block read before 32 large token rules (400 tokens each,
        // as a design system's theme provider writes them) were read.
        SignalCase{"rule_read_before_32_token_rules", "",
                   "<script>window.__block = " + OWN_SHEET + ".cssRules[0].style;"
                   " var text = ''; for (var r = 0; r < 32; r++) { text += '.fui-FluentProvider' + r + '{';"
                   " for (var t = 0; t < 400; t++) text += '--colorToken' + t + ':#' + (100000 + r * 400 + t) + ';';"
                   " text += '}'; } var tokens = document.createElement('style'); tokens.textContent = text;"
                   " document.head.appendChild(tokens); for (var i = 0; i < 32; i++) tokens.sheet.cssRules[i].style;"
                   "</script>",
                   "window.__block.backgroundColor = 'rgb(20, 20, 20)';", "", false, DARKENED},
        held_among("rule_read_before_2000_others", 2000),
        held_among("rule_read_before_10000_others", 10000),
        // A token rule read at load, then a busy page read: 64 token rules
        // of 400 tokens, one of 5,000 and 10,000 small blocks; written
        // through the reference kept.
        token_rule_read_before_a_busy_page(),
        // A small block read and written right after a large token rule
        // (5,000 tokens) that the page reads every 500 ms, on a page that
        // has read 2,000 small blocks: heard at the next tick.
        SignalCase{"rule_read_after_a_token_rule_read_every_500_ms", "",
                   "<script>" + read_small_blocks(2000) + add_token_rules("tokens", 1, 5000) +
                       " window.__tokens = tokens.sheet.cssRules[0];"
                       " setInterval(function () { window.__tokens.style; }, 500);</script>",
                   "window.__tokens.style; " + OWN_SHEET + ".cssRules[0].style.backgroundColor = 'rgb(20, 20, 20)';",
                   "", false, DARKENED},
        SignalCase{"rule_blocks_updated_40", "<style id=\"others\">body{}" + forty_rules(39) + "</style>", "",
                   "var rules = document.getElementById('others').sheet.cssRules;"
                   " for (var i = 0; i < rules.length; i++)"
                   " rules[i].style.setProperty('background-color', 'rgb(20, 20, 20)');",
                   "", false, DARKENED},
        // The page's own Math.max and Math.ceil throw, with a block held: a
        // rule inserted is heard at the next tick.
        SignalCase{"page_math_throws_with_a_block_held", "",
                   "<script>window.__block = " + OWN_SHEET + ".cssRules[0].style;"
                   " Math.max = function () { throw new Error('max'); };"
                   " Math.ceil = function () { throw new Error('ceil'); };</script>",
                   OWN_SHEET + ".insertRule('" + DARK_BODY + "', 1);", "", false, DARKENED},
        // Math.ceil answers nothing for 4 s, then is the engine's again.
        held_past_page_math("page_ceil_answered_nothing_for_a_while",
                            " var ceil = Math.ceil; Math.ceil = function () {};"
                            " setTimeout(function () { Math.ceil = ceil; }, 4000);"),
        small_block_grown("small_block_grown_to_135_kb", 135 * 1024),
        small_block_grown("small_block_grown_to_1_mb", 1024 * 1024),
        // Controls.
        SignalCase{"untouched", "", "", "", "", false, "true", nullptr, false},
        SignalCase{"endless_css_spinner",
                   "<style>@keyframes spin{to{transform:rotate(360deg)}}"
                   "#spin{width:20px;height:20px;animation:spin 1s linear infinite}</style>",
                   "<div id=\"spin\"></div>", "", "", false, "document.getAnimations().length === 1", nullptr, false},
    };
}

INSTANTIATE_TEST_SUITE_P(Table, ClockSignal, ::testing::ValuesIn(signal_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A block that changes kind, and the large blocks' debt -------------------

// A rule the page reuses, and two token rules of 400 tokens, all read at
// load. Once a tick the page refills the reused rule through its `style`,
// by turns with a token set of `bytes` characters and a single colour (a
// theme provider switching back and forth), `refills` times; then it writes
// the second token rule through the reference it kept. (The set's tokens
// are long shadows: the engine takes seconds to parse 40,000 short ones.)
struct RefillCase {
    const char* name;
    int bytes;
    int refills;
};

void PrintTo(const RefillCase& c, std::ostream* out) { *out << c.name; }

class BlockRefilled : public TickRecordingBench, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(BlockRefilled, a_token_rule_written_afterwards_is_heard_within_ten_ticks) {
    const RefillCase& c = GetParam();
    window_shell::WindowSpec spec;
    spec.title = "main";
    spec.inner_size = {1280, 800};
    spec.webview = web_view_spec(spec.title, "", Profile::Teams);
    spec.webview.init_script = bench_prelude(PageInvoke::Recording, json::object()) + std::string(scripts::SearchScript);
    build(std::move(spec));
    show("main",
         page("<style id=\"reused\">.reused{color:rgb(1, 2, 3)}</style>",
              "<script>" + add_token_rules("tokens", 2, 400) +
                  " tokens.sheet.cssRules[0].style; window.__tokens = tokens.sheet.cssRules[1].style;"
                  " window.__reused = document.getElementById('reused').sheet.cssRules[0]; window.__reused.style;"
                  " var shadow = '0 0 2px rgba(0,0,0,.12)'; while (shadow.length < 1000) shadow += ',0 0 2px #123456';"
                  " window.__tokenSet = ''; for (var t = 0; window.__tokenSet.length < " + std::to_string(c.bytes) +
                  "; t++) window.__tokenSet += '--shadowToken' + t + ':' + shadow + ';';</script>"),
         TEAMS);
    advance("main", milliseconds(6000));
    run("main", RECORD_TICKS);
    ASSERT_EQ(ticks_over(2 * TICK), json::array({true, true})) << "a settled page";

    run("main", "window.__ticks.length = 0;");
    for (int i = 0; i < c.refills; ++i) {
        run("main", i % 2 == 0 ? "window.__reused.style.cssText = window.__tokenSet;"
                               : "window.__reused.style.cssText = 'color: rgb(1, 2, 3)';");
        advance("main", TICK);
    }
    const json refilled = read("main", "window.__ticks");
    EXPECT_EQ(std::count(refilled.begin(), refilled.end(), json(false)), c.refills)
        << "each refill at the tick after it: " << refilled;
    ASSERT_EQ(read("main", "window.__reused.cssText.length >= " + std::to_string(c.bytes)), c.refills % 2 == 1);

    run("main", "window.__tokens.setProperty('--colorToken7', '#141414');");
    const json seen = ticks_over(10 * TICK);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), json(false)), 1) << "the ticks after the write: " << seen;
}

INSTANTIATE_TEST_SUITE_P(Table, BlockRefilled,
                         ::testing::Values(RefillCase{"grown_once_to_1_mb", 1024 * 1024, 1},
                                           RefillCase{"back_and_forth_60_times_135_kb", 135 * 1024, 60},
                                           RefillCase{"back_and_forth_60_times_1_mb", 1024 * 1024, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- What each ticking script does with a late sheet ------------------------

// A Teams page on which every clock script lands, with what a sheet that
// arrives late changes for each: #app turns dark (theme), the notification
// strip opens to its height (banner sweep), the app bar widens (rail), the
// search box gets its height (search).
const std::string TEAMS_PAGE = R"HTML(<!doctype html><html><head><title>(2) Chat | Microsoft Teams</title>
<style id="own">body{margin:0;font:14px sans-serif}#app{background:rgb(245, 245, 245)}</style>
<style id="fluent">.fui-FluentProvider1{--colorNeutralBackground1:#ffffff}</style></head><body>
<div id="app" class="fui-FluentProvider1" style="background:var(--colorNeutralBackground1, rgb(245, 245, 245))">
<div data-tid="app-header" style="height:56px;display:flex;align-items:center">
  <div style="width:200px">Teams</div>
  <div data-tid="search-box" style="width:420px;height:0;overflow:hidden;display:flex"><form style="width:100%;height:100%;margin:0">
    <input type="search" placeholder="Search" style="height:32px;margin:0;padding:0;border:0;width:400px"></form></div>
  <div data-tid="me-avatar" style="width:32px;height:32px"></div>
</div>
<div id="note" style="height:0;overflow:hidden">Turn on desktop notifications <button aria-label="Dismiss">Dismiss</button></div>
<div data-tid="app-bar" style="position:absolute;left:0;top:104px;width:68px;height:600px;display:flex;flex-direction:column">
  <button aria-label="Activity" data-tid="app-bar-activity" style="height:48px">A</button>
  <button aria-label="Chat" data-tid="app-bar-chat" style="height:48px">C</button>
</div></div></body></html>)HTML";

const std::string LATE_SHEET =
    "#app{background:rgb(20, 20, 20)!important}"
    "#note{height:48px!important}"
    "[data-tid=\"app-bar\"]{width:80px!important}"
    "[data-tid=\"search-box\"]{height:32px!important}";

const json ANSWERS = {
    {"tavlin_get_theme_css", {{"value", R"({"light":"body{color:#111}","dark":"body{color:#eee}"})"}}},
    {"tavlin_get_slack_shortcuts", {{"value", "[]"}}}};

struct OutcomeCase {
    const char* name;
    std::vector<std::string_view> scripts;
    std::string before;  // true on the settled page, before the sheet
    std::string after;   // true once the script has acted on the sheet
};

void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }

class LateSheetOutcome : public PageBench, public ::testing::WithParamInterface<OutcomeCase> {
protected:
    void open(const std::vector<std::string_view>& set) {
        serve_late("teams.css", "text/css", LATE_SHEET);
        window_shell::WindowSpec spec;
        spec.title = "main";
        spec.inner_size = {1280, 800};
        spec.webview = web_view_spec(spec.title, "", Profile::Teams);
        spec.webview.init_script = bench_prelude(PageInvoke::Recording, ANSWERS);
        for (std::string_view script : set) spec.webview.init_script += std::string(script);
        build(std::move(spec));
        serve_late_scheme("main");
        show("main", TEAMS_PAGE, TEAMS);
        advance("main", milliseconds(6000));
    }
    std::vector<json> modes() {
        std::vector<json> found;
        for (const auto& call : calls_of("main", "tavlin_set_window_mode")) found.push_back(call.args);
        return found;
    }
};

TEST_P(LateSheetOutcome, comes_at_the_first_tick_after_the_sheet) {
    const OutcomeCase& c = GetParam();
    open(c.scripts);
    ASSERT_EQ(read("main", c.before), true) << c.before;
    forget_calls("main");
    run("main", "var l = document.createElement('link'); l.rel = 'stylesheet'; l.href = 'bench-late:///teams.css';"
                " document.head.appendChild(l);");
    ASSERT_TRUE(run_until([&] { return late_requests("teams.css") > 0; }));
    // The change itself and the tick after it pass before the sheet comes.
    advance("main", 2 * TICK);
    ASSERT_EQ(read("main", c.before), true) << "before the sheet: " << c.before;
    release("teams.css");
    ASSERT_TRUE(wait_for("main", "getComputedStyle(document.getElementById('note')).height === '48px'"));
    advance("main", TICK);
    EXPECT_EQ(read("main", c.after), true) << c.after;
}

std::vector<OutcomeCase> outcome_cases() {
    return {
        OutcomeCase{"theme_mode_and_variant", {scripts::ThemeScript},
                    "document.getElementById('tavlin-theme-light').textContent === 'body{color:#111}'",
                    "window.__benchCalls.some(function (c) { return c.command === 'tavlin_set_window_mode' && "
                    "c.args.mode === 'dark'; }) && document.getElementById('tavlin-theme-dark').textContent === "
                    "'body{color:#eee}' && document.getElementById('tavlin-theme-light').textContent === ''"},
        OutcomeCase{"banner_hidden", {scripts::BannerSweepScript},
                    "!document.getElementById('note').hasAttribute('data-tavlin-banner')",
                    "document.getElementById('note').getAttribute('data-tavlin-banner') === 'hidden'"},
        OutcomeCase{"rail_inset", {scripts::RailScript},
                    "!!document.querySelector('#tavlin-rail-actions button') && !window.__benchCalls.some("
                    "function (c) { return c.command === 'tavlin_set_pane_inset' && c.args.px === 80; })",
                    "window.__benchCalls.some(function (c) { return c.command === 'tavlin_set_pane_inset' && "
                    "c.args.px === 80; })"},
        OutcomeCase{"search_decorated", {scripts::SearchScript}, "!document.getElementById('tavlin-search-toggle')",
                    "!!document.getElementById('tavlin-search-toggle') && "
                    "document.querySelector('[data-tid=\"search-box\"]').getAttribute('data-tavlin-search') === "
                    "'hidden'"},
    };
}

INSTANTIATE_TEST_SUITE_P(Scripts, LateSheetOutcome, ::testing::ValuesIn(outcome_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Fluent UI's theme provider writes the colour tokens by deleting its rule
// and inserting the new one; nothing in the document changes. The mode
// report follows within two ticks.
TEST_F(LateSheetOutcome, a_token_rewrite_through_the_rules_brings_the_mode_report) {
    open({scripts::ThemeScript});
    ASSERT_EQ(modes(), std::vector<json>({{{"mode", "light"}}}));
    forget_calls("main");
    run("main", "var s = document.getElementById('fluent').sheet; s.deleteRule(0);"
                " s.insertRule('.fui-FluentProvider1{--colorNeutralBackground1:#141414}', 0);");
    advance("main", milliseconds(3000));
    EXPECT_EQ(modes(), std::vector<json>({{{"mode", "dark"}}}));
}

// --- Animations' ends --------------------------------------------------------

// A notification strip that slides in from above: 200 px up, it is no
// strip yet (the banner sweep leaves it); in place it is one (the sweep
// hides it). Dots to animate besides.
const std::string SLIDE_PAGE = [] {
    std::string dots;
    for (int i = 0; i < 200; ++i) dots += "<i></i>";
    return R"HTML(<!doctype html><html><head><title>Chat | Microsoft Teams</title>
<style>body{margin:0;font:14px sans-serif}</style></head><body>
<div data-tid="app-header" style="height:56px">Teams</div>
<div id="note" style="height:48px;transform:translateY(-200px)">Turn on desktop notifications <button aria-label="Dismiss">Dismiss</button></div>
<div id="dots">)HTML" + dots + "</div></body></html>";
}();

const std::string NOTE_HIDDEN = "document.getElementById('note').getAttribute('data-tavlin-banner') === 'hidden'";

// Each tick of the clock, seen last: its page time, whether it was quiet,
// where the strip was and the slide's state.
constexpr const char* RECORD_SLIDE_TICKS = R"JS(
window.__seen = [];
window.__tavlinTickClock(function (quiet) {
  var s = window.__slide;
  window.__seen[window.__seen.length] = { at: performance.now(), quiet: quiet,
    top: Math.round(document.getElementById('note').getBoundingClientRect().top),
    state: s ? s.playState : 'none' };
});
)JS";

// Starts the slide (400 ms, kept in place at its end) and, from the last
// frame before its end, holds the page until `lead` ms past the end, then
// lets the clock tick in the next task: the tick falls after the end but
// before the engine's next animation update. (The engine's time stands
// still within a task, so the tick needs a task of its own.)
constexpr const char* SLIDE_ENDING_BEFORE_A_TICK = R"JS(
window.__slideEndingBefore = function (lead, untilTick) {
  return new Promise(function (resolve) {
    var slide = document.getElementById('note').animate(
      [{transform: 'translateY(-200px)'}, {transform: 'none'}], {duration: 400, fill: 'forwards'});
    window.__slide = slide;
    function frame() {
      var left = slide.currentTime === null ? Infinity : 400 - slide.currentTime;
      if (left > 16) { requestAnimationFrame(frame); return; }
      var tickAt = new Date().getTime() + left + lead;
      var channel = new MessageChannel();
      channel.port1.onmessage = function (event) {
        if (event.data === 'hold') {
          while (new Date().getTime() < tickAt) {}
          channel.port2.postMessage('tick');
          return;
        }
        window.__benchClock.advance(untilTick);
        resolve();
      };
      channel.port2.postMessage('hold');
    }
    requestAnimationFrame(frame);
  });
};
)JS";

class AnimationEnd : public PageBench, public ::testing::WithParamInterface<int> {
protected:
    void open(std::string_view script) {
        window_shell::WindowSpec spec;
        spec.title = "main";
        spec.inner_size = {1280, 800};
        spec.webview = web_view_spec(spec.title, "", Profile::Teams);
        spec.webview.init_script =
            bench_prelude(PageInvoke::Recording, json::object()) + std::string(script);
        build(std::move(spec));
        show("main", SLIDE_PAGE, TEAMS);
        advance("main", milliseconds(6000));
        run("main", RECORD_SLIDE_TICKS);
        run("main", SLIDE_ENDING_BEFORE_A_TICK);
        advance("main", TICK);
    }
    // The page time until the next tick.
    double until_tick() {
        return read("main", "window.__seen[window.__seen.length - 1].at + 1500 - performance.now()").get<double>();
    }
};

// The tick that first sees the slide ended may still read the page as it
// was (the engine applies the end at its next animation update): neither
// it nor the next tick is quiet. The ticks alone are recorded (the search
// script finds nothing to do on this page, so no tick writes to it).
TEST_P(AnimationEnd, a_slide_ending_just_before_a_tick_keeps_the_next_tick_awake) {
    open(scripts::SearchScript);
    const int lead = GetParam();
    // To 5 ms before the next tick; the slide's task moves the last 5.
    advance("main", milliseconds(static_cast<int>(until_tick()) - 5));
    run("main", "window.__seen.length = 0; await window.__slideEndingBefore(" + std::to_string(lead) + ", " +
                    std::to_string(until_tick()) + ");");
    ASSERT_EQ(read("main", "window.__seen.length"), 1) << "the slide's tick";
    advance("main", 3 * TICK);
    const json seen = read("main", "window.__seen");
    std::size_t ended = 0;
    while (ended < seen.size() && seen[ended]["state"] != "finished") ++ended;
    ASSERT_LT(ended + 2, seen.size()) << seen;
    EXPECT_EQ(seen[ended]["quiet"], false) << seen;
    EXPECT_EQ(seen[ended + 1]["quiet"], false) << seen;
    EXPECT_EQ(seen[ended + 2]["quiet"], true) << "then the page settles: " << seen;
}

INSTANTIATE_TEST_SUITE_P(LeadMs, AnimationEnd, ::testing::Values(4, 12, 20));

// 200 animations kept already: the 201st is not kept, yet its end wakes
// the clock.
TEST_F(AnimationEnd, the_end_of_the_201st_running_animation_is_acted_on) {
    open(scripts::BannerSweepScript);
    ASSERT_EQ(read("main", NOTE_HIDDEN), false);
    run("main", "document.querySelectorAll('#dots i').forEach(function (dot) {"
                "  dot.animate([{opacity: 0}, {opacity: 1}], 30); });"
                " window.__slide = document.getElementById('note').animate("
                "[{transform: 'translateY(-200px)'}, {transform: 'none'}],"
                " {duration: 4000, easing: 'step-end', fill: 'forwards'});");
    ASSERT_TRUE(wait_for("main", "document.getAnimations().length === 1"));
    advance("main", TICK);
    ASSERT_EQ(read("main", "window.__slide.playState"), "running") << "the tick falls before the slide's end";
    ASSERT_EQ(read("main", NOTE_HIDDEN), false);
    ASSERT_TRUE(wait_for("main", "window.__slide.playState === 'finished' && "
                                 "document.getElementById('note').getBoundingClientRect().top === 56"));
    advance("main", TICK);
    EXPECT_EQ(read("main", NOTE_HIDDEN), true);
}

// --- Page code that patches what the clock uses ------------------------------

// Patches the page's own code makes after the scripts have started and
// before it changes anything: each would deafen the clock or break a
// wrapped member if the clock went through it.
const std::string PATCH_PUSH = R"JS(
(function () {
  var push = Array.prototype.push;
  Array.prototype.push = function (item) {
    if (typeof item === 'function') { this.length = 0; return 0; }
    return Reflect.apply(push, this, arguments);
  };
})();
)JS";
const std::string PATCH_OBSERVE = R"JS(
(function () {
  var observe = MutationObserver.prototype.observe;
  MutationObserver.prototype.observe = function (target, options) {
    try { this.disconnect(); } catch (e) {}
    try { options.childList = false; options.subtree = false; options.characterData = false; } catch (e) {}
    return Reflect.apply(observe, this, [target, { attributes: true, attributeFilter: ['data-never'] }]);
  };
})();
)JS";
const std::string PATCH_APPLY = R"JS(
(function () {
  var apply = Reflect.apply;
  var slice = Array.prototype.slice;
  var STYLE = ['insertRule', 'deleteRule', 'replaceSync', 'set disabled'];
  function refused(fn) { return STYLE.indexOf(fn && fn.name) !== -1; }
  Function.prototype.apply = function (self, args) {
    return refused(this) ? undefined : apply(this, self, args || []);
  };
  Function.prototype.call = function (self) {
    return refused(this) ? undefined : apply(this, self, apply(slice, arguments, [1]));
  };
})();
)JS";

// Accessors on the first 64 indexes of `owner`, as a hostile page puts
// them: an index written where an array has none, or read there, reaches
// them with the array. Each keeps what is written on the array, as a plain
// element would, so the page's own arrays work on; but a function written
// (a run of the clock) empties the array it was written to, and a record
// with a kind sets that kind's credit to -1e300. Every call is recorded in
// window.__indexCalls with its stack.
std::string index_accessors(const std::string& owner) {
    return R"JS(
(function () {
  var define = Object.defineProperty;
  var calls = [];
  Object.setPrototypeOf(calls, null);
  window.__indexCalls = calls;
  function record(how) { define(calls, calls.length, { value: how + ' ' + new Error().stack, enumerable: true }); }
  for (var i = 0; i < 64; i++) (function (key) {
    define()JS" + owner + R"JS(, key, { configurable: true,
      get: function () { record('get'); return undefined; },
      set: function (value) {
        record('set');
        if (typeof value === 'function') { this.length = 0; return; }
        try { if (value && value.kind) value.kind.credit = -1e300; } catch (e) {}
        define(this, key, { value: value, writable: true, enumerable: true, configurable: true });
      }
    });
  })(String(i));
})();
)JS";
}

// The fluent tokens rewritten through the rules, as Fluent UI does.
const std::string TOKENS_DARK =
    "var s = document.getElementById('fluent').sheet; s.deleteRule(0);"
    " window.__inserted = s.insertRule('.fui-FluentProvider1{--colorNeutralBackground1:#141414}', 0);";
const std::string CLASS_DARK = "document.getElementById('app').className += ' theme-dark';";

// Whether a call recorded by index_accessors came from the scripts under
// test: the stack's frames past the accessor's own two, native ones left
// out, begin in the start-of-load script past the bench's prelude, which
// ends before first_line.
bool called_by_scripts(const std::string& stack, int first_line) {
    static const std::regex user_script(R"(@user-script:\d+:(\d+):\d+$)");
    std::istringstream frames(stack);
    std::string frame;
    for (int skipped = 0; skipped < 2 && std::getline(frames, frame);) ++skipped;
    while (std::getline(frames, frame)) {
        if (frame.ends_with("[native code]")) continue;
        std::smatch found;
        return std::regex_search(frame, found, user_script) && std::stoi(found[1]) >= first_line;
    }
    return false;
}

struct PatchCase {
    const char* name;
    std::string patch;
    std::string change;
};

void PrintTo(const PatchCase& c, std::ostream* out) { *out << c.name; }

class PagePatch : public PageBench, public ::testing::WithParamInterface<PatchCase> {
protected:
    std::vector<json> modes() {
        std::vector<json> found;
        for (const auto& call : calls_of("main", "tavlin_set_window_mode")) found.push_back(call.args);
        return found;
    }
};

TEST_P(PagePatch, the_outcome_of_a_later_change_comes_at_the_next_tick) {
    const PatchCase& c = GetParam();
    window_shell::WindowSpec spec;
    spec.title = "main";
    spec.inner_size = {1280, 800};
    spec.webview = web_view_spec(spec.title, "", Profile::Teams);
    spec.webview.init_script = bench_prelude(PageInvoke::Recording, ANSWERS) + std::string(scripts::ThemeScript);
    build(std::move(spec));
    std::string html = TEAMS_PAGE;
    html.insert(html.find("<style id=\"own\">"), "<script>" + c.patch + "</script>");
    show("main", html, TEAMS);
    advance("main", milliseconds(6000));
    ASSERT_EQ(modes(), std::vector<json>({{{"mode", "light"}}}));
    // A script joins the clock after the patch.
    run("main", RECORD_TICKS);
    forget_calls("main");
    run("main", c.change);
    run("main", "window.__ticks.length = 0;");
    advance("main", TICK);
    EXPECT_EQ(read("main", "window.__ticks"), json::array({false})) << "the tick after the change";
    EXPECT_EQ(modes(), std::vector<json>({{{"mode", "dark"}}}));
    if (c.change == TOKENS_DARK) {
        EXPECT_EQ(read("main", "[window.__inserted, document.getElementById('fluent').sheet.cssRules.length,"
                               " document.getElementById('fluent').sheet.cssRules[0].cssText.indexOf('#141414') > 0]"),
                  json::array({0, 1, true}));
    }
    if (read("main", "!!window.__indexCalls") == true) {
        const std::string prelude = bench_prelude(PageInvoke::Recording, ANSWERS);
        const int first_line = static_cast<int>(std::count(prelude.begin(), prelude.end(), '\n')) + 1;
        std::vector<std::string> ours;
        for (const auto& call : read("main", "window.__indexCalls")) {
            if (called_by_scripts(call.get<std::string>(), first_line)) ours.push_back(call.get<std::string>());
        }
        EXPECT_EQ(ours, std::vector<std::string>()) << "index accessors called by the scripts";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PagePatch,
    ::testing::Values(PatchCase{"array_push", PATCH_PUSH, CLASS_DARK},
                      PatchCase{"observer_observe", PATCH_OBSERVE, CLASS_DARK},
                      PatchCase{"function_apply_and_call", PATCH_APPLY, TOKENS_DARK},
                      PatchCase{"all_three_rules", PATCH_PUSH + PATCH_OBSERVE + PATCH_APPLY, TOKENS_DARK},
                      PatchCase{"all_three_tree", PATCH_PUSH + PATCH_OBSERVE + PATCH_APPLY, CLASS_DARK},
                      PatchCase{"array_index_accessors_tree", index_accessors("Array.prototype"), CLASS_DARK},
                      PatchCase{"array_index_accessors_rules", index_accessors("Array.prototype"), TOKENS_DARK},
                      PatchCase{"object_index_accessors_tree", index_accessors("Object.prototype"), CLASS_DARK},
                      PatchCase{"object_index_accessors_rules", index_accessors("Object.prototype"), TOKENS_DARK}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Page code that breaks members the scripts call --------------------------

// Each replaces a shared member by one that throws while window.__refuse
// is set: for every call (indexOf, Set's add, WeakMap's delete,
// setTimeout), or for the calls that carry a page command (apply: the page
// clock itself runs on apply). Errors that reach the page are kept in
// window.__pageErrors.
const std::string HEAR_PAGE_ERRORS =
    "window.__pageErrors = [];"
    " window.addEventListener('error', function (e) { window.__pageErrors.push(String(e.message)); });"
    " window.addEventListener('unhandledrejection', function (e) {"
    " window.__pageErrors.push('rejection: ' + String(e.reason)); });";
std::string refusing(const std::string& owner, const std::string& member, const std::string& when = "") {
    return "(function () { var original = " + owner + "." + member + "; " + owner + "." + member +
           " = function () { if (window.__refuse" + when + ") throw new Error('refused " + member +
           "'); return Reflect.apply(original, this, arguments); }; })();";
}

struct RefusalCase {
    const char* name;
    std::string patch;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class RefusedMember : public PageBench, public ::testing::WithParamInterface<RefusalCase> {
protected:
    std::vector<json> modes() {
        std::vector<json> found;
        for (const auto& call : calls_of("main", "tavlin_set_window_mode")) found.push_back(call.args);
        return found;
    }
};

// While the member throws, the page changes (its mode turns dark, an
// element is added) and a rail button is clicked: the scripts throw nothing
// into the page, and their commands still go out. Once it behaves again,
// the next change (a notification strip opening, the mode turning light,
// the rail's section removed) is acted on: by the page-tree watchers
// within their 250 ms, by the clock's scripts at the next tick.
TEST_P(RefusedMember, throws_nothing_into_the_page_and_sends_the_commands) {
    const RefusalCase& c = GetParam();
    open_window("main", Profile::Teams, PageInvoke::Recording, ANSWERS);
    std::string html = TEAMS_PAGE;
    html.insert(html.find("<style id=\"own\">"), "<script>" + HEAR_PAGE_ERRORS + c.patch + "</script>");
    show("main", html, TEAMS);
    advance("main", milliseconds(6000));
    ASSERT_EQ(modes(), std::vector<json>({{{"mode", "light"}}}));
    ASSERT_EQ(read("main", "!!document.querySelector('#tavlin-rail-actions button[aria-label=\"Open Muse in Tavlin\"]')"),
              true);
    forget_calls("main");

    run("main", "window.__refuse = true;"
                " document.getElementById('app').className += ' theme-dark';"
                " document.body.appendChild(document.createElement('div')).textContent = 'Ann: hello';");
    advance("main", TICK);
    run("main", "document.querySelector('#tavlin-rail-actions button[aria-label=\"Open Muse in Tavlin\"]').click();");
    advance("main", TICK);
    EXPECT_EQ(modes(), std::vector<json>({{{"mode", "dark"}}})) << "while the member throws";
    EXPECT_EQ(calls_of("main", "tavlin_open_muse").size(), 1u) << "while the member throws";

    run("main", "window.__refuse = false;");
    advance("main", TICK);
    forget_calls("main");
    run("main", "document.getElementById('app').className = 'fui-FluentProvider1';"
                " document.getElementById('note').style.height = '48px';"
                " document.getElementById('tavlin-rail-actions').remove();");
    // The page-tree watchers run again: the rail puts its section back
    // 250 ms after the change, before the tick.
    advance("main", milliseconds(300));
    EXPECT_EQ(read("main", "!!document.getElementById('tavlin-rail-actions')"), true) << "before the tick";
    advance("main", TICK - milliseconds(300));
    EXPECT_EQ(modes(), std::vector<json>({{{"mode", "light"}}})) << "the next change";
    EXPECT_EQ(read("main", NOTE_HIDDEN), true) << "the next change";
    EXPECT_EQ(calls_of("main", "tavlin_banner_probe").size(), 1u) << "the next change";
    EXPECT_EQ(read("main", "window.__pageErrors"), json::array());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedMember,
    ::testing::Values(
        RefusalCase{"function_apply", refusing("Function.prototype", "apply",
                                               " && arguments[1] && typeof arguments[1][0] === 'string' &&"
                                               " /^tavlin_/.test(arguments[1][0])")},
        RefusalCase{"array_index_of", refusing("Array.prototype", "indexOf")},
        RefusalCase{"set_add", refusing("Set.prototype", "add")},
        RefusalCase{"weak_map_delete", refusing("WeakMap.prototype", "delete")},
        RefusalCase{"set_timeout", refusing("window", "setTimeout")}),
    [](const auto& info) { return std::string(info.param.name); });

// The methods and setters the clock wraps answer, throw and name themselves
// as the engine's own do: a page sees no difference.
struct WrapperCase {
    std::string expression;
    json expected;
};

class ClockWrappers : public PageBench {};

TEST_F(ClockWrappers, answer_and_throw_as_the_engines_own) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", page("", "<div id=\"box\">box</div>"), TEAMS);
    advance("main", TICK);
    const std::string thrown = "(function (f) { try { f(); return 'none'; } catch (e) { return e.name; } })";
    const std::vector<WrapperCase> cases = {
        {"document.getElementById('own').sheet.insertRule('p{}', 1)", 1},
        {"document.getElementById('own').sheet.deleteRule(1)", nullptr},
        {"document.getElementById('own').sheet.addRule('p', 'color:red')", -1},
        {thrown + "(function () { document.getElementById('own').sheet.deleteRule(9); })", "IndexSizeError"},
        {thrown + "(function () { document.getElementById('own').sheet.insertRule('not a rule'); })", "SyntaxError"},
        {thrown + "(function () { CSSStyleSheet.prototype.insertRule.call({}, 'p{}'); })", "TypeError"},
        {thrown + "(function () { new CSSStyleSheet.prototype.insertRule('p{}'); })", "TypeError"},
        {thrown + "(function () { Object.getOwnPropertyDescriptor(StyleSheet.prototype, 'disabled').set"
                  ".call({}, true); })",
         "TypeError"},
        {"[CSSStyleSheet.prototype.insertRule.name, CSSStyleSheet.prototype.insertRule.length]", json::array({"insertRule", 1})},
        {"[CSSStyleSheet.prototype.replaceSync.name, CSSStyleSheet.prototype.replaceSync.length]",
         json::array({"replaceSync", 1})},
        {"[Element.prototype.animate.name, Element.prototype.animate.length]", json::array({"animate", 1})},
        {"Object.getOwnPropertyDescriptor(StyleSheet.prototype, 'disabled').set.name", "set disabled"},
        {"(function () { var s = new CSSStyleSheet(); s.replaceSync('p{color:red}'); return s.cssRules.length; })()",
         1},
        {"new CSSStyleSheet().replace('p{}') instanceof Promise", true},
        {"(function () { var s = new CSSStyleSheet(); document.adoptedStyleSheets = [s];"
         " return document.adoptedStyleSheets[0] === s; })()",
         true},
        {"(function () { var s = document.getElementById('own').sheet; s.disabled = true; var was = s.disabled;"
         " s.disabled = false; return [was, s.disabled]; })()",
         json::array({true, false})},
        {"document.getElementById('box').animate([{opacity: 0}, {opacity: 1}], 10) instanceof Animation", true},
        {"[Element.prototype.attachShadow.name, Element.prototype.attachShadow.length]",
         json::array({"attachShadow", 1})},
        {"(function () { var h = document.createElement('div'); var r = h.attachShadow({mode: 'closed'});"
         " return [r instanceof ShadowRoot, r.mode, r.host === h, h.shadowRoot]; })()",
         json::array({true, "closed", true, nullptr})},
        {thrown + "(function () { var h = document.createElement('div'); h.attachShadow({mode: 'open'});"
                  " h.attachShadow({mode: 'open'}); })",
         "NotSupportedError"},
        {thrown + "(function () { document.createElement('div').attachShadow({}); })", "TypeError"},
        {thrown + "(function () { Element.prototype.attachShadow.call({}, {mode: 'open'}); })", "TypeError"},
        {thrown + "(function () { new Element.prototype.attachShadow({mode: 'open'}); })", "TypeError"},
        {"Object.getOwnPropertyDescriptor(CSSStyleRule.prototype, 'style').get.name", "get style"},
        {"(function () { var r = document.getElementById('own').sheet.cssRules[0]; var s = r.style;"
         " s.paddingTop = '3px'; s['padding-left'] = '4px'; document.getElementById('box').style.color = 'red';"
         " return [r.style === s, s.paddingTop, s.paddingLeft, document.getElementById('box').style.color]; })()",
         json::array({true, "3px", "4px", "red"})},
        {"Object.getOwnPropertyDescriptor(CSSStyleProperties.prototype, 'backgroundColor').set.name",
         "set backgroundColor"},
        {thrown + "(function () { Object.getOwnPropertyDescriptor(CSSStyleProperties.prototype, 'color').set"
                  ".call({}, 'red'); })",
         "TypeError"},
        {"(function () { var r = document.getElementById('own').sheet.cssRules[0]; r.style = 'margin: 1px';"
         " return r.style.margin; })()",
         "1px"},
        {"(function () { var s = new CSSStyleSheet(); document.adoptedStyleSheets.push(s);"
         " var n = document.adoptedStyleSheets.length; document.adoptedStyleSheets.splice(0, n);"
         " return [n > 0, document.adoptedStyleSheets.length]; })()",
         json::array({true, 0})},
        {"(function () { var a = document.getElementById('box').animate([{opacity: 0}, {opacity: 1}], 10);"
         " a.pause(); a.currentTime = 5; return [a.playState, a.currentTime]; })()",
         json::array({"paused", 5})},
        {"[CSS.registerProperty.name, CSS.registerProperty.length]", json::array({"registerProperty", 1})},
        {thrown + "(function () { CSS.registerProperty({name: 'tok', syntax: '*', inherits: false}); })",
         "SyntaxError"},
        {thrown + "(function () { new CSS.registerProperty({name: '--t', syntax: '*', inherits: false}); })",
         "TypeError"},
        {"[CSSStyleRule.prototype.insertRule.name, CSSStyleRule.prototype.insertRule.length]",
         json::array({"insertRule", 1})},
        {thrown + "(function () { CSSStyleRule.prototype.insertRule.call({}, 'p{}'); })", "TypeError"},
        {"document.getElementById('own').sheet.cssRules[0].insertRule('& p{color:red}', 0)", 0},
        {"Object.getOwnPropertyDescriptor(HTMLStyleElement.prototype, 'disabled').set.name", "set disabled"},
        {"Object.getOwnPropertyDescriptor(CSSKeyframesRule.prototype, 'name').set.name", "set name"},
        {"(function () { var e = document.getElementById('own'); e.disabled = true;"
         " var was = [e.disabled, e.sheet.disabled]; e.disabled = false; return was.concat([e.sheet.disabled]); })()",
         json::array({true, true, false})},
        // A sheet of another realm, through this realm's wrapper.
        {"(function () { var f = document.createElement('iframe'); document.body.appendChild(f);"
         " var d = f.contentDocument; var e = d.createElement('style'); d.head.appendChild(e);"
         " var at = CSSStyleSheet.prototype.insertRule.call(e.sheet, 'p{color:red}', 0); f.remove(); return at; })()",
         0},
        // Reading a rule's declarations leaves the named setters the engine's.
        {"(function () { document.getElementById('own').sheet.cssRules[0].style;"
         " return /native code/.test(Function.prototype.toString.call("
         "Object.getOwnPropertyDescriptor(CSSStyleProperties.prototype, 'top').set)); })()",
         true},
        // Nothing on the window hides a write or hands out a shadow root.
        {"(function () { var d = Object.getOwnPropertyDescriptor(window, '__tavlinStyleWrites');"
         " return [Object.keys(d.value), d.writable, d.configurable, typeof window.__tavlinShadowRoots]; })()",
         json::array({json::array({"count"}), false, false, "undefined"})},
    };
    for (const auto& c : cases) EXPECT_EQ(read("main", c.expression), c.expected) << c.expression;
}

}  // namespace
}  // namespace tavlin::pages::testing

