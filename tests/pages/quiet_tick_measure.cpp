// A measure, not a test (it is not registered with ctest): what one tick of
// the page's shared 1,500 ms clock costs on a Teams page where nothing
// changes, with the Teams script set of this build and, when asked, with
// the framed scripts of another build, one after the other in the same
// process, so the machine's load weighs on both alike. The pages are the
// ones dev/idle-profile.sh serves (dev/idle-serve.py --page).
//
// After the scripts have done their start-up work, 90 s of the page's own
// ticks (on the bench's page clock, with the event loop between them) tell
// how many ticks read the page and what was written to it. Then the page
// calls the clock's callback many times in a row on the page's real clock:
// the mean of a run (every 40th tick is a full one, as on the page; the
// page's clock counts whole milliseconds, hence the long runs), the cost of
// a full tick, made so by a resize event before each, and the pieces a
// quiet tick may read, each in a loop of its own, where the build has them.
//
//   xvfb-run -a dbus-run-session -- build/tests/pages/quiet_tick_measure
//       [--gtest_repeat=5] [--gtest_filter='*large*']
//
// TAVLIN_OTHER_SCRIPTS=DIR adds the rows of another build's scripts (DIR is
// its build/scripts/framed); TAVLIN_TICKS sets the ticks of a run (default
// 100,000). --gtest_repeat alternates the builds' rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "page_bench.hpp"
#include "page_scripts.hpp"
#include "browsing/web_view_profiles.hpp"

namespace tavlin::pages::testing {
namespace {

using std::chrono::milliseconds;

std::string teams_page(const std::string& size) {
    const std::string command = std::string("python3 ") + TAVLIN_SOURCE_DIR + "/dev/idle-serve.py --page " + size;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string page;
    if (!pipe) return page;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) page.append(buffer, got);
    return page;
}

// The Teams set as this build runs it, or read from another build's framed
// scripts by the same names; empty when a file is missing.
std::string teams_scripts(const char* other_dir) {
    static const std::vector<std::pair<std::string_view, const char*>> names = {
        {scripts::BridgeScript, "BridgeScript"},       {scripts::BadgeScript, "BadgeScript"},
        {scripts::SearchScript, "SearchScript"},       {scripts::ThemeScript, "ThemeScript"},
        {scripts::MarkReadScript, "MarkReadScript"},   {scripts::PerfScript, "PerfScript"},
        {scripts::RailScript, "RailScript"},           {scripts::RailProbeScript, "RailProbeScript"},
        {scripts::DropProbeScript, "DropProbeScript"}, {scripts::BannerSweepScript, "BannerSweepScript"},
        {scripts::TeamsDumpScript, "TeamsDumpScript"}};
    std::string joined;
    for (std::string_view script : TeamsScriptSet) {
        if (!other_dir) {
            joined += script;
            continue;
        }
        const char* name = nullptr;
        for (const auto& [text, known] : names)
            if (text.data() == script.data()) name = known;
        if (!name) return {};
        std::ifstream file(std::string(other_dir) + "/" + name + ".js");
        if (!file) return {};
        std::ostringstream text;
        text << file.rdbuf();
        joined += text.str();
    }
    return joined;
}

// Before the bench's fake clock: the page's real one.
constexpr const char* REAL_NOW = "window.__measureNow = performance.now.bind(performance);\n";

// After it: every interval the scripts start, kept with its period.
constexpr const char* KEEP_INTERVALS = R"JS(
(function () {
  var set = window.setInterval;
  window.__measureIntervals = [];
  window.__measureReads = 0;
  window.__measureTickReads = [];
  window.setInterval = function (fn, delay) {
    window.__measureIntervals.push({ fn: fn, delay: delay });
    if (delay !== 1500 || typeof fn !== 'function') return set.apply(window, arguments);
    // On the page's own clock, each tick notes the reads it made.
    return set.call(window, function () {
      var before = window.__measureReads;
      try { return fn.apply(this, arguments); } finally {
        window.__measureTickReads.push(window.__measureReads - before);
      }
    }, delay);
  };
})();
)JS";

// From now on: every lookup, style or layout read counted, and every write
// to the page (DOM records, style sheets switched off or on).
constexpr const char* WATCH = R"JS(
(function () {
  function count() { window.__measureReads += 1; }
  function wrap(owner, member) {
    var original = owner[member];
    if (typeof original !== 'function') return;
    owner[member] = function () { count(); return original.apply(this, arguments); };
  }
  [Document.prototype, Element.prototype, DocumentFragment.prototype].forEach(function (owner) {
    ['querySelector', 'querySelectorAll', 'getElementsByTagName', 'getElementsByClassName'].forEach(
      function (member) { wrap(owner, member); });
  });
  ['getBoundingClientRect', 'getClientRects', 'matches', 'closest'].forEach(function (m) { wrap(Element.prototype, m); });
  wrap(window, 'getComputedStyle');
  window.__measureWrites = [];
  new MutationObserver(function (records) {
    records.forEach(function (r) {
      window.__measureWrites.push(r.type + ' ' + r.target.nodeName + ' ' + (r.attributeName || ''));
    });
  }).observe(document, { childList: true, subtree: true, attributes: true, characterData: true });
  var disabled = Object.getOwnPropertyDescriptor(StyleSheet.prototype, 'disabled');
  Object.defineProperty(StyleSheet.prototype, 'disabled', {
    configurable: true,
    get: disabled.get,
    set: function (value) { window.__measureWrites.push('sheet disabled=' + value); disabled.set.call(this, value); }
  });
  window.__measureTickReads = [];
})();
)JS";

// The run: the 1,500 ms callbacks called in a row; then the pieces.
constexpr const char* MEASURE = R"JS(
var now = window.__measureNow;
var ticks = %TICKS%;
var clock = window.__measureIntervals.filter(function (i) { return i.delay === 1500; });
var result = { intervals: window.__measureIntervals.map(function (i) { return i.delay; }) };
function tick() {
  for (var j = 0; j < clock.length; j++) {
    try { clock[j].fn(); } catch (e) {}
  }
}
for (var w = 0; w < 1000; w++) tick();
var start = now();
for (var i = 0; i < ticks; i++) tick();
result.mean_us = (now() - start) * 1000 / ticks;
// Full ticks: a resize heard before each one marks the page changed.
var full = Math.max(1, Math.floor(ticks / 20));
start = now();
for (var f = 0; f < full; f++) {
  window.dispatchEvent(new Event('resize'));
  tick();
}
result.full_us = (now() - start) * 1000 / full;
function each(name, fn) {
  try {
    var s = now();
    for (var n = 0; n < ticks; n++) fn();
    result[name] = (now() - s) * 1000 / ticks;
  } catch (e) {}
}
each('empty_call', function () {});
each('resize_event', function () { window.dispatchEvent(new Event('resize')); });
var writes = window.__tavlinStyleWrites;
if (writes) each('styleWrites.count', function () { writes.count(); });
var TEXT = Object.getOwnPropertyDescriptor(CSSStyleDeclaration.prototype, 'cssText').get;
if (window.__measureSmallBlocks) each('cssText of a small block', function () { TEXT.call(window.__measureSmallBlocks[7]); });
if (window.__measureBlocks) each('cssText of a 400-token rule', function () { TEXT.call(window.__measureBlocks[7]); });
if (window.__measureLargeBlock) each('cssText of a 5000-token rule', function () { TEXT.call(window.__measureLargeBlock); });
var roots = window.__tavlinShadowRoots;
if (roots) each('shadowRoots.each', function () { roots.each(function () {}); });
each('document.adoptedStyleSheets', function () { return document.adoptedStyleSheets; });
// Whether the getters a quiet tick calls hand out the same object each time
// (a new one is an allocation a tick).
result.same = {
  adoptedStyleSheets: document.adoptedStyleSheets === document.adoptedStyleSheets,
  'fonts.ready': document.fonts.ready === document.fonts.ready,
  'fonts.status': document.fonts.status === document.fonts.status
};
each('String(fonts.status)', function () { return String(document.fonts.status); });
each('fonts.ready', function () { return document.fonts.ready; });
return JSON.stringify(result);
)JS";

// A page that has read the declarations of 32 large token rules, as a
// design system's theme provider does: 400 colour tokens each.
constexpr const char* READ_TOKEN_RULES = R"JS(
(function () {
  var text = '';
  for (var r = 0; r < 32; r++) {
    text += '.fui-FluentProvider' + r + '{';
    for (var t = 0; t < 400; t++) {
      var hex = ((r * 400 + t) * 2654435761 % 16777216).toString(16);
      text += '--colorToken' + t + ':#' + '000000'.slice(hex.length) + hex + ';';
    }
    text += '}';
  }
  var style = document.createElement('style');
  style.textContent = text;
  document.head.appendChild(style);
  var rules = style.sheet.cssRules;
  window.__measureBlocks = [];
  for (var i = 0; i < rules.length; i++) window.__measureBlocks.push(rules[i].style);
})();
)JS";

// A page that has read the declarations of 10,000 small rules, one each.
constexpr const char* READ_SMALL_BLOCKS = R"JS(
(function () {
  var text = '';
  for (var i = 0; i < 10000; i++) text += '.unused' + i + '{color:rgb(1, 2, 3)}';
  var style = document.createElement('style');
  style.textContent = text;
  document.head.appendChild(style);
  var rules = style.sheet.cssRules;
  window.__measureSmallBlocks = [];
  for (var j = 0; j < rules.length; j++) window.__measureSmallBlocks.push(rules[j].style);
})();
)JS";

// A busy page: those 10,000 small blocks, the 32 token rules and one token
// rule of 5,000 tokens, all read.
const std::string READ_BUSY_PAGE = std::string(READ_SMALL_BLOCKS) + READ_TOKEN_RULES + R"JS(
(function () {
  var text = '.fui-FluentProviderLarge{';
  for (var t = 0; t < 5000; t++) text += '--colorToken' + t + ':#' + (100000 + t) + ';';
  var style = document.createElement('style');
  style.textContent = text + '}';
  document.head.appendChild(style);
  window.__measureLargeBlock = style.sheet.cssRules[0].style;
})();
)JS";

struct Row {
    const char* name;
    const char* page;
    bool other;
    // Page statements run once the scripts have started.
    const char* setup = nullptr;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class QuietTickCost : public PageBench, public ::testing::WithParamInterface<Row> {};

TEST_P(QuietTickCost, per_tick) {
    const Row& row = GetParam();
    const char* other_dir = std::getenv("TAVLIN_OTHER_SCRIPTS");
    if (row.other && !other_dir) GTEST_SKIP() << "no TAVLIN_OTHER_SCRIPTS";
    const std::string scripts = teams_scripts(row.other ? other_dir : nullptr);
    ASSERT_FALSE(scripts.empty()) << "scripts missing from " << other_dir;
    const std::string page = teams_page(row.page);
    ASSERT_FALSE(page.empty());
    const char* ticks_env = std::getenv("TAVLIN_TICKS");
    const std::string ticks = ticks_env ? ticks_env : "100000";

    window_shell::WindowSpec spec;
    spec.title = "main";
    spec.inner_size = {1280, 800};
    spec.webview = web_view_spec("main", "", Profile::Teams);
    const nlohmann::json theme = {
        {"tavlin_get_theme_css", {{"value", R"({"light":"body{color:#111}","dark":"body{color:#eee}"})"}}}};
    spec.webview.init_script = REAL_NOW + bench_prelude(PageInvoke::Recording, theme) + KEEP_INTERVALS + scripts;
    build(std::move(spec));
    show("main", page, "https://teams.microsoft.com/v2/");
    if (row.setup) run("main", row.setup);
    // Past every start-up timer of the scripts.
    advance("main", milliseconds(6000));
    // A minute and a half of the page's own ticks, with the event loop
    // between them: which ticks read the page, and what the page saw
    // written.
    run("main", WATCH);
    advance("main", milliseconds(90000));
    const auto watched = read("main", "({ reads: window.__measureTickReads, writes: window.__measureWrites })");
    int full = 0;
    for (const auto& reads : watched["reads"]) full += reads.get<int>() > 0 ? 1 : 0;
    std::printf("QUIET-TICK %-12s 90 s of ticks: %d of %zu read the page; %zu writes %s\n", row.name, full,
                watched["reads"].size(), watched["writes"].size(), watched["writes"].dump().substr(0, 300).c_str());
    std::string body = MEASURE;
    body.replace(body.find("%TICKS%"), 7, ticks);
    const auto result = nlohmann::json::parse(nlohmann::json::parse(value("main", body)).get<std::string>());
    std::printf("QUIET-TICK %-12s intervals %s\n", row.name, result["intervals"].dump().c_str());
    std::printf("QUIET-TICK %-12s tick mean %7.3f us; a full tick (after a resize event) %7.1f us\n", row.name,
                result["mean_us"].get<double>(), result["full_us"].get<double>());
    std::printf("QUIET-TICK %-12s same object from each read: %s\n", row.name, result["same"].dump().c_str());
    for (const auto& [name, cost] : result.items())
        if (cost.is_number() && !name.ends_with("_us"))
            std::printf("QUIET-TICK %-12s   %-28s %7.3f us a call\n", row.name, name.c_str(), cost.get<double>());
    std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(Pages, QuietTickCost,
                         ::testing::Values(Row{"small_this", "small", false}, Row{"small_other", "small", true},
                                           Row{"large_this", "large", false}, Row{"large_other", "large", true},
                                           Row{"tokens_read_this", "large", false, READ_TOKEN_RULES},
                                           Row{"tokens_read_other", "large", true, READ_TOKEN_RULES},
                                           Row{"blocks_read_this", "large", false, READ_SMALL_BLOCKS},
                                           Row{"blocks_read_other", "large", true, READ_SMALL_BLOCKS},
                                           Row{"busy_read_this", "large", false, READ_BUSY_PAGE.c_str()},
                                           Row{"busy_read_other", "large", true, READ_BUSY_PAGE.c_str()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavlin::pages::testing
