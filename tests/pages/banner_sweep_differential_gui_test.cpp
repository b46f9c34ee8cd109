// The banner sweep against a plain sweep written in this file, step by step
// as the banner sweep's rules describe it: on generated Teams pages, and
// after each of a series of page changes, both must leave the same marks
// on the same elements and send the same reports.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "page_bench.hpp"
#include "page_scripts.hpp"
#include "browsing/web_view_profiles.hpp"

namespace tavlin::pages::testing {
namespace {

using nlohmann::json;

// Pages are shown at this address so that location.hostname in each report reads
// teams.microsoft.com, the host named in the expected report prefixes.
const std::string TEAMS = "https://teams.microsoft.com/v2/";

// The sweep as the rules say it, with no shortcut: every examined element
// without a mark, deepest first, evaluated afresh.
constexpr const char* REFERENCE = R"JS(
window.__referenceSweep = (function () {
  var SIGNATURES = ['desktop notifications', 'turn on notifications', 'turn notifications on',
    'enable notifications', 'allow notifications', 'notifications are off', 'notifications are turned off',
    'notifications are blocked', 'stay in the know', 'never miss a message', 'get notified'];
  var EXAMINED = 'div, section, aside, [role="region"], [role="alert"], [role="status"]';
  var FORBIDDEN = 'input, textarea, select, form, video, canvas, iframe, [contenteditable="true"], ' +
    '[role="dialog"], [aria-modal="true"], [role="main"]';
  var sent = {};
  function attr(el, name) { return String(el.getAttribute(name) || ''); }
  function text(el) { return String(el.textContent || '').replace(/\s+/g, ' ').trim(); }
  function marked(el) {
    return !!(el.getAttribute('data-tavlin-banner') || el.getAttribute('data-tavlin-banner-candidate'));
  }
  function dismiss(el) {
    var buttons = el.querySelectorAll('button');
    for (var i = 0; i < buttons.length; i++) {
      var label = (attr(buttons[i], 'aria-label') + ' ' + attr(buttons[i], 'title')).toLowerCase();
      if (label.indexOf('dismiss') >= 0 || label.indexOf('close') >= 0) return true;
      var glyph = String(buttons[i].textContent || '').replace(/\s+/g, '');
      if (glyph === '\u2715' || glyph === '\u00D7' || glyph === '\u2716') return true;
    }
    return false;
  }
  function strip(el) {
    try {
      var r = el.getBoundingClientRect();
      if (!(r.width > 0 && r.height > 0)) return false;
      var width = window.innerWidth || r.width;
      return r.height >= 24 && r.height <= 140 && r.top >= -8 && r.top <= 170 && r.width >= 0.45 * width;
    } catch (e) { return false; }
  }
  function dialog(el) { return attr(el, 'role').toLowerCase() === 'dialog' || attr(el, 'aria-modal') === 'true'; }
  function forbidden(el) {
    try { return dialog(el) || !!el.querySelector(FORBIDDEN); } catch (e) { return true; }
  }
  function outOfScope(el) {
    try {
      for (var i = 0; el && i <= 9; i++, el = el.parentElement) {
        if (dialog(el)) return true;
        var ids = (attr(el, 'data-tid') + ' ' + attr(el, 'data-testid')).toLowerCase();
        if (['call', 'meeting', 'stage', 'lobby'].some(function (w) { return ids.indexOf(w) >= 0; })) return true;
      }
      return false;
    } catch (e) { return true; }
  }
  function container(el) {
    for (var i = 0; el && i <= 5; i++, el = el.parentElement) {
      var ids = (attr(el, 'data-tid') + ' ' + attr(el, 'data-testid') + ' ' + attr(el, 'id')).toLowerCase();
      if (ids.indexOf('banner') >= 0) return true;
      var label = attr(el, 'aria-label').toLowerCase();
      if (attr(el, 'role') === 'region' && (label.indexOf('banner') >= 0 || label.indexOf('notification') >= 0))
        return true;
    }
    return false;
  }
  function report(kind, el, reason) {
    var t = text(el);
    var key = kind + '|' + reason + '|' + t.slice(0, 60);
    if (sent[key]) return;
    sent[key] = true;
    window.__TAVLIN_SHELL__.core.invoke('tavlin_banner_probe', { detail: kind + ' host=' + location.hostname +
      ' why=' + reason + ' text="' + t.slice(0, 140) + '" html=' + el.outerHTML.replace(/\s+/g, ' ').slice(0, 700) });
  }
  function candidate(el, reason) {
    el.setAttribute('data-tavlin-banner-candidate', '1');
    report('candidate', el, reason);
  }
  function evaluate(el) {
    if (el.parentElement && el.parentElement.closest('[data-tavlin-banner="hidden"]')) return;
    if (outOfScope(el)) return;
    var t = text(el);
    if (!t || t.length > 400) return;
    if (el.querySelector('[data-tavlin-banner="hidden"]')) return;
    var reason = '';
    var lower = t.toLowerCase();
    for (var i = 0; i < SIGNATURES.length && !reason; i++)
      if (lower.indexOf(SIGNATURES[i]) >= 0) reason = 'text:' + SIGNATURES[i];
    if (!reason && container(el) && dismiss(el)) reason = 'container';
    if (!reason) {
      if (dismiss(el) && el.querySelectorAll('button, a[href], [role="button"]').length >= 2 && strip(el))
        candidate(el, 'structure-only');
      return;
    }
    if (!strip(el)) return;
    var root = el;
    for (var step = 0; step < 6; step++) {
      var parent = root.parentElement;
      if (!parent || parent === document.body || parent === document.documentElement || !strip(parent) ||
          forbidden(parent)) break;
      root = parent;
    }
    if (forbidden(root)) {
      root = el;
      if (forbidden(el)) { candidate(el, 'interactive-content'); return; }
    }
    root.setAttribute('data-tavlin-banner', 'hidden');
    root.style.setProperty('display', 'none', 'important');
    report('suppressed', root, reason);
  }
  function depth(el) { var d = 0; while ((el = el.parentNode)) d++; return d; }
  return function () {
    if (!document.getElementById('tavlin-banner-style')) {
      var style = document.createElement('style');
      style.id = 'tavlin-banner-style';
      style.textContent = '[data-tavlin-banner="hidden"]{display:none!important;}';
      (document.head || document.documentElement).appendChild(style);
    }
    var list = Array.from(document.querySelectorAll(EXAMINED)).filter(function (el) { return !marked(el); });
    var order = list.map(function (el, i) { return { el: el, depth: depth(el), i: i }; });
    order.sort(function (a, b) { return b.depth - a.depth || a.i - b.i; });
    order.forEach(function (entry) {
      try { if (!marked(entry.el)) evaluate(entry.el); } catch (e) {}
    });
  };
})();
)JS";

// What both sweeps left: the marks of the body's elements by their index,
// the marks on elements that moved out of the page (into the shadow root or
// the frame's document), and the reports sent. The markup in a report has
// the attributes of each whole tag in name order, since the engine may write
// an attribute changed through the element's style after the others; a tag
// cut short at the end of the report is left out.
constexpr const char* OUTCOME = R"JS(
(function () {
  function marksOf(all) {
    var marks = [];
    for (var i = 0; i < all.length; i++) {
      var e = all[i];
      var hidden = e.getAttribute('data-tavlin-banner');
      var candidate = e.getAttribute('data-tavlin-banner-candidate');
      if (hidden !== null || candidate !== null)
        marks.push(i + ' ' + e.tagName + ' ' + hidden + ' ' + candidate + ' ' + e.getAttribute('style'));
    }
    return marks;
  }
  function inOrder(markup) {
    var whole = markup.replace(/<[^>]*$/, '<');
    return whole.replace(/<([a-zA-Z][^\s>\/]*)((?:\s+[^\s=>]+(?:="[^"]*")?)*)(\s*\/?>)/g,
      function (tag, name, attributes, end) {
        var list = attributes.match(/[^\s=>]+(?:="[^"]*")?/g) || [];
        return '<' + name + list.sort().map(function (a) { return ' ' + a; }).join('') + end;
      });
  }
  var all = document.body.getElementsByTagName('*');
  var host = document.getElementById('shadow-host');
  var frame = document.getElementById('frame');
  var away = [];
  if (host && host.shadowRoot) away = away.concat(marksOf(host.shadowRoot.querySelectorAll('*')));
  if (frame && frame.contentDocument) away = away.concat(marksOf(frame.contentDocument.querySelectorAll('*')));
  return { elements: all.length, marks: marksOf(all), away: away,
           reports: window.__benchCalls.map(function (c) {
             var detail = c.args.detail;
             var at = detail.indexOf(' html=');
             return at < 0 ? detail : detail.slice(0, at) + inOrder(detail.slice(at));
           }) };
})())JS";

// Takes the marks off element e and everything inside it.
const std::string UNMARK =
    "[e].concat(Array.from(e.querySelectorAll('*'))).forEach(function (m) { "
    "m.removeAttribute('data-tavlin-banner'); m.removeAttribute('data-tavlin-banner-candidate'); }); ";

// Generated pages: banners and near-banners at several depths, long
// wrappers, dialogs and call views, strips and non-strips.
class PageGenerator {
public:
    // The seed fixes the whole sequence of draws, so one seed always yields the same page and the
    // same series of changes, provided page() and changes() are called in the same order.
    explicit PageGenerator(unsigned seed) : random_(seed) {}

    std::string page() {
        std::string body;
        // Five to nine top-level blocks, each built by element() at depth 0.
        const int blocks = 5 + pick(5);
        for (int i = 0; i < blocks; ++i) {
            // Measured against the sweep's strip rule (top between -8 and 170, width at least 0.45
            // of the window): the two empty placements leave the block in flow, tops 0, 60 and 150
            // fall inside the range, the 40% width is too narrow and top 400 is too low.
            static const char* placements[] = {"", "", "position:absolute;left:0;right:0;top:0px;",
                                               "position:absolute;left:0;right:0;top:60px;",
                                               "position:absolute;left:0;right:0;top:150px;",
                                               "position:absolute;left:0;width:40%;top:20px;",
                                               "position:absolute;left:0;right:0;top:400px;"};
            body += element(0, placements[pick(7)]);
        }
        // A shadow host and a same-origin frame across the top, where
        // elements of the page may be moved to.
        return "<!doctype html><html><head><title>Microsoft Teams</title><style>body{margin:0;font:14px sans-serif}"
               "</style></head><body>" +
               body +
               "<div id=\"shadow-host\" style=\"position:absolute;left:0;right:0;top:0\"></div>"
               "<iframe id=\"frame\" style=\"position:absolute;left:0;top:0;width:100%;height:160px;border:0\">"
               "</iframe></body></html>";
    }

    // Statements that change the page the same way in both views.
    std::string changes() {
        // all is a live collection, so at(n) picks by n modulo the current element count, after
        // earlier statements have added or removed elements, and falls back to the body when there
        // are none. Both views run the same text on equal trees, so they pick the same elements.
        std::string js = "(function () { var all = document.body.getElementsByTagName('*'); "
                         "function at(n) { return all.length ? all[n % all.length] : document.body; }\n";
        // One to four statements per change.
        const int count = 1 + pick(4);
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(pick(100000));
            std::string stmt;
            // Fourteen outcomes; there is no case 10, so a draw of 10 also goes to the default
            // branch.
            switch (pick(14)) {
                case 0: stmt += "at(" + n + ").textContent = " + quoted(words()) + ";\n"; break;
                case 1:
                    // Only the data of the first text node under the element changes, with no node
                    // added or removed.
                    stmt += "(function (t) { if (t) t.data = " + quoted(words()) +
                          "; })(document.createTreeWalker(at(" + n + "), NodeFilter.SHOW_TEXT).nextNode());\n";
                    break;
                case 2:
                    // The new content is built at depth 1 inside a template and its fragment
                    // appended, so it arrives as one insertion.
                    stmt += "(function (t) { t.innerHTML = " + quoted(element(1, "")) + "; at(" + n +
                          ").appendChild(t.content); })(document.createElement('template'));\n";
                    break;
                case 3: stmt += "at(" + n + ").setAttribute('aria-label', 'Close');\n"; break;
                case 4: stmt += "at(" + n + ").setAttribute('role', 'region');\n"; break;
                // The empty height draw clears the inline height.
                case 5: stmt += "at(" + n + ").style.height = '" + height() + "';\n"; break;
                case 6: stmt += "(function (e) { if (e !== document.body) e.remove(); })(at(" + n + "));\n"; break;
                case 7:
                    // Taking every mark off makes the next sweep judge the previously marked
                    // elements again.
                    stmt += "(function (m) { m.forEach(function (e) { e.removeAttribute('data-tavlin-banner'); "
                          "e.removeAttribute('data-tavlin-banner-candidate'); }); })(document.querySelectorAll("
                          "'[data-tavlin-banner], [data-tavlin-banner-candidate]'));\n";
                    break;
                // If the element to move contains the target, appendChild throws and the try
                // around the statement swallows the error.
                case 8: stmt += "at(" + n + ").appendChild(at(" + std::to_string(pick(100000)) + "));\n"; break;
                case 9:
                    // Taken out now, changed while out and put back at a later step.
                    stmt += "if (!window.__parked) { window.__parked = at(" + n +
                          "); if (window.__parked !== document.body) window.__parked.remove(); "
                          "else window.__parked = null; }\n";
                    break;
                case 11:
                    // Still connected, but in a shadow root the sweep does not
                    // look after. Marks made in the page are taken off, so
                    // that any mark found there was made there.
                    stmt += "(function (e) { var h = document.getElementById('shadow-host'); "
                            "if (!h || e === document.body || e.contains(h)) return; " + UNMARK +
                            "(h.shadowRoot || h.attachShadow({ mode: 'open' })).appendChild(e); })(at(" + n + "));\n";
                    break;
                case 12:
                    // The same for the frame's document.
                    stmt += "(function (e) { var f = document.getElementById('frame'); "
                            "var d = f && f.contentDocument; "
                            "if (!d || !d.body || e === document.body || e.contains(f)) return; " + UNMARK +
                            "d.body.appendChild(e); })(at(" + n + "));\n";
                    break;
                case 13:
                    // A CDATA section, made in an XML document and imported.
                    stmt += "(function (e) { var x = new DOMParser().parseFromString('<x><![CDATA[' + " +
                            quoted(words()) + " + ']]></x>', 'application/xml'); "
                            "e.appendChild(document.importNode(x.documentElement.firstChild, true)); })(at(" + n +
                            "));\n";
                    break;
                default:
                    // The change is deep inside, on the last text of the
                    // parked element, where only the insertion is seen.
                    stmt += "if (window.__parked) { var w = document.createTreeWalker(window.__parked, "
                            "NodeFilter.SHOW_TEXT), t = null; while (w.nextNode()) t = w.currentNode; "
                            "if (t) t.data = " + quoted(words()) + "; else window.__parked.textContent = " +
                            quoted(words()) + "; document.body.insertBefore(window.__parked, "
                            "document.body.firstChild); window.__parked = null; }\n";
                    break;
            }
            // Each statement runs in its own try, so one that throws still lets the later ones
            // run, in both views alike.
            js += "try { " + stmt + " } catch (e) {}\n";
        }
        return js + "})();";
    }

private:
    // A value from 0 to n - 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // json's dump of a string gives a double-quoted, escaped literal that JavaScript reads back as
    // the same string.
    static std::string quoted(const std::string& text) { return json(text).dump(); }

    std::string words() {
        static const char* texts[] = {"Turn on desktop notifications",
                                      "Get notified when someone replies",
                                      "Stay in the know",
                                      "NEVER MISS A MESSAGE",
                                      "Notifications are blocked in this browser",
                                      "Your organisation updated its policies",
                                      "New version available",
                                      "Chats and channels",
                                      "  \n  ",
                                      ""};
        // Twelve draws over ten fixed texts. The last two fixed texts are whitespace only and
        // empty, which the sweep reads as no text. Draws 10 and 11 build long texts.
        const int which = pick(12);
        // The 30 characters of the prompt plus 380 to 419 x's make 410 or more, past the 400
        // limit, even though the text starts with a signature.
        if (which == 10) return "Turn on desktop notifications " + std::string(380 + pick(40), 'x');
        // The 406 to 409 raw characters collapse to 200 + 1 + 200..203 = 401..404, so even once
        // the whitespace run becomes one space the text is just over the limit.
        if (which == 11) return std::string(200, 'y') + "  \n\n  " + std::string(200 + pick(4), 'z');
        return texts[which];
    }

    std::string height() {
        // Heights around the strip bounds of 24 and 140 px: 18 and 141 fall just outside, 24 and
        // 140 are the edges, and the empty entry sets no height.
        static const char* heights[] = {"18px", "24px", "48px", "100px", "140px", "141px", "300px", ""};
        return heights[pick(8)];
    }

    std::string attributes(const std::string& placement) {
        std::string out;
        // calling-stage, meeting-x and lobby contain the words that put an element and what it
        // holds out of scope. banner-top and Banner (the match is on lowercased text) mark a
        // banner container. chat-list and app match neither.
        static const char* tids[] = {"banner-top", "calling-stage", "meeting-x", "chat-list", "lobby", "app", "Banner"};
        if (pick(4) == 0) out += " data-tid=\"" + std::string(tids[pick(7)]) + "\"";
        if (pick(8) == 0) out += " data-testid=\"" + std::string(tids[pick(7)]) + "\"";
        // top-banner matches the container test through the id.
        if (pick(8) == 0) out += pick(2) ? " id=\"top-banner\"" : " id=\"chat\"";
        // Dialog and dialog both count as a dialog, since the role is lowercased before it is
        // compared. region together with the banner or notification aria-label makes a container.
        static const char* roles[] = {"region", "alert", "status", "dialog", "main", "Dialog"};
        if (pick(5) == 0) out += " role=\"" + std::string(roles[pick(6)]) + "\"";
        if (pick(6) == 0) out += pick(2) ? " aria-label=\"Notification banner\"" : " aria-label=\"Chat\"";
        // aria-modal="true" also makes the element a dialog.
        if (pick(20) == 0) out += " aria-modal=\"true\"";
        const std::string h = height();
        // The placement and, when drawn, the height go into one inline style attribute.
        out += " style=\"" + placement + (h.empty() ? "" : "height:" + h + ";overflow:hidden;") + "\"";
        return out;
    }

    std::string control() {
        // Dismiss or Close in the aria-label, or close in the title, satisfies the dismiss test;
        // Later and the empty values do not.
        static const char* labels[] = {"Dismiss", "Close", "Later", ""};
        static const char* titles[] = {"close", "", ""};
        // The first four glyphs pass the dismiss test once whitespace is removed from the button's
        // text; OK and x do not.
        static const char* glyphs[] = {"\u2715", "\u00D7", "\u2716", " \u2715 ", "OK", "x"};
        // Three draws in seven give a button. The link with href and the role=button span count
        // towards the two controls of a structure-only strip, while the anchor without href does
        // not. The checkbox makes any element holding it forbidden.
        switch (pick(7)) {
            case 0: return "<a href=\"/r\">Refresh</a>";
            case 1: return "<span role=\"button\">Go</span>";
            case 2: return "<input type=\"checkbox\">";
            case 3: return "<a>Learn more</a>";
            default:
                return std::string("<button aria-label=\"") + labels[pick(4)] + "\" title=\"" + titles[pick(3)] +
                       "\">" + glyphs[pick(6)] + "</button>";
        }
    }

    std::string element(int depth, const std::string& placement) {
        // span and p are not among the examined selectors, so they are judged only as part of an
        // ancestor's text and contents.
        static const char* tags[] = {"div", "div", "div", "section", "aside", "span", "p"};
        const std::string tag = tags[pick(7)];
        std::string out = "<" + tag + attributes(placement) + ">";
        // Up to depth 5 an element has one to three children; deeper ones have none or one, and
        // nesting stops at depth 7 through the check below.
        const int children = depth > 5 ? pick(2) : 1 + pick(3);
        for (int i = 0; i < children; ++i) {
            // Kind 11 (one draw in twelve) is a near-banner with no signature text and two
            // controls. Kinds 0 to 3 nest, 4 to 6 add words and the rest add a control. Once
            // nesting is cut off at depth 7, kinds 0 to 3 fall through to words.
            const int kind = pick(12);
            if (kind == 11)
                out += "<div style=\"height:" + height() + "\"><span>New version available</span> " + control() + " " +
                       control() + "</div>";
            else if (kind < 4 && depth < 7) out += element(depth + 1, "");
            else if (kind < 7) out += words();
            else out += control();
            // One child in three is followed by a comment, a no-break space and a template
            // element, so text and child queries meet nodes that are neither plain elements nor
            // words.
            if (pick(3) == 0) out += "<!-- note -->&nbsp;<template><b>t</b></template>";
        }
        return out + "</" + tag + ">";
    }

    // One engine feeds both page() and changes().
    std::mt19937 random_;
};

class BannerSweepDifferential : public PageBench, public ::testing::WithParamInterface<unsigned> {
protected:
    // A window with the bench's recorder and, in "main", the banner sweep
    // alone (the other scripts would change the page under the sweep).
    // Installed at the start of the load, the script meets the page as it
    // is parsed; installed later, its first sweep meets the whole page.
    void open(const std::string& label, bool with_script) {
        // A 1280 by 800 view in both windows, so both sweeps measure strips against the same
        // width.
        window_shell::WindowSpec spec;
        spec.title = label;
        spec.inner_size = {1280, 800};
        spec.webview = web_view_spec(label, "", Profile::Teams);
        // The recorder prelude comes first so that the sweep's invoke calls land in __benchCalls,
        // which OUTCOME reads back as the reports.
        spec.webview.init_script = bench_prelude(PageInvoke::Recording, json::object());
        if (with_script) spec.webview.init_script += std::string(scripts::BannerSweepScript);
        build(std::move(spec));
    }
};

TEST_P(BannerSweepDifferential, same_marks_and_reports_as_the_plain_sweep) {
    PageGenerator generator(GetParam());
    const std::string html = generator.page();
    // Even seeds install the script after the load and odd seeds at its start, so both ways of
    // meeting the page are compared.
    const bool late = GetParam() % 2 == 0;
    open("main", !late);
    // popup-1 has no sweep of its own; it gets the reference alone.
    open("popup-1", false);
    show("main", html, TEAMS);
    show("popup-1", html, TEAMS);
    // Running REFERENCE only defines window.__referenceSweep; nothing is swept until that function
    // is called.
    run("popup-1", REFERENCE);
    if (late) {
        // The script sweeps once as it is installed.
        run("main", std::string(scripts::BannerSweepScript));
        run("popup-1", "window.__referenceSweep();");
    }
    // Twelve rounds: the first compares the page as loaded, and each later round applies the same
    // generated change to both views before both sweep.
    for (int step = 0; step < 12; ++step) {
        if (step > 0) {
            // Generated once and run in both views, so the trees stay equal as long as the sweeps
            // leave the same marks.
            const std::string changes = generator.changes();
            run("main", changes);
            run("popup-1", changes);
        }
        run("main", "window.__tavlinTeamsBannerSweep();");
        run("popup-1", "window.__referenceSweep();");
        const json script = read("main", OUTCOME);
        const json reference = read("popup-1", OUTCOME);
        // OUTCOME gives the element count, the marks by index with tag, values and style, the
        // marks on moved-out elements, and the reports with sorted attributes. Any difference
        // fails at the first step where it appears, naming the seed and the step.
        ASSERT_EQ(script, reference) << "seed " << GetParam() << ", step " << step;
        // Marks are taken off an element before it is moved into the shadow root or the frame, so
        // a mark found there would have been made there; the sweep must make none.
        ASSERT_TRUE(script["away"].empty()) << "seed " << GetParam() << ", step " << step;
    }
}

// Seeds 1 to 40; the range's upper end is excluded.
INSTANTIATE_TEST_SUITE_P(Seeds, BannerSweepDifferential, ::testing::Range(1u, 41u));

// The generated pages reach every outcome, so the comparison above is not
// between two empty results.
TEST_F(BannerSweepDifferential, generated_pages_reach_every_reason) {
    // Only the reference runs here, over the same 40 seeds and 12 rounds as the differential test.
    open("popup-1", false);
    std::string reasons;
    for (unsigned seed = 1; seed < 41; ++seed) {
        PageGenerator generator(seed);
        show("popup-1", generator.page(), TEAMS);
        run("popup-1", REFERENCE);
        for (int step = 0; step < 12; ++step) {
            if (step > 0) run("popup-1", generator.changes());
            run("popup-1", "window.__referenceSweep();");
        }
        const json outcome = read("popup-1", OUTCOME);
        // Reports are read once per seed, after the last round.
        for (const auto& report : outcome["reports"]) reasons += report.get<std::string>() + "\n";
    }
    // One prefix per reason the reference can give: suppressed by text or by container, and
    // candidate by structure alone or by interactive content.
    for (const char* reason : {"suppressed host=teams.microsoft.com why=text:", "why=container",
                               "candidate host=teams.microsoft.com why=structure-only", "why=interactive-content"})
        EXPECT_NE(reasons.find(reason), std::string::npos) << reason;
}

}  // namespace
}  // namespace tavlin::pages::testing
