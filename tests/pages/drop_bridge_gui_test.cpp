// The drop bridge in real WebKitGTK: files read by the real worker arrive in
// a fixture page as File objects of a synthetic drop.
#include <gtest/gtest.h>

#include <glib.h>
#include <sys/stat.h>

#include <fstream>

#include "common/js_string.hpp"
#include "page_bench.hpp"
#include "page_scripts.hpp"
#include "pages/drop_delivery.hpp"

namespace tavlin::pages::testing {
namespace {

using nlohmann::json;

// The address each fixture page is shown at; its host appears in the page drop probe's log line
// that the first test waits for.
const std::string TEAMS = "https://teams.microsoft.com/v2/";

// A page that takes drops anywhere and records each drop's files, with the
// SHA-256 of their bytes as the page reads them, and its point.
const std::string DROP_PAGE = R"(<!doctype html><html><head><title>drop</title></head>
<body style="margin:0;height:100vh"><div id="zone" style="position:fixed;left:0;top:0;width:100%;height:100%"></div>
<script>
window.__drops = [];
window.__dragover = [];
function hex(buffer) {
  return Array.from(new Uint8Array(buffer)).map(function (b) { return b.toString(16).padStart(2, '0'); }).join('');
}
document.addEventListener('dragover', function (e) { window.__dragover.push(e.defaultPrevented); });
document.addEventListener('drop', async function (e) {
  var entry = { target: e.target.id || e.target.tagName, x: e.clientX, y: e.clientY, cancelled: e.defaultPrevented,
                files: null };
  window.__drops.push(entry);
  var files = Array.from(e.dataTransfer.files);
  var out = [];
  for (var i = 0; i < files.length; i++) {
    var f = files[i];
    var bytes = await f.arrayBuffer();
    out.push({ name: f.name, type: f.type, size: f.size, lastModified: f.lastModified,
               sha256: hex(await crypto.subtle.digest('SHA-256', bytes)) });
  }
  entry.files = out;
});
</script></body></html>)";

// Hex SHA-256 of bytes computed by GLib, compared with the digest the page computes with
// crypto.subtle; both sides write each byte as two lowercase hex digits, so equal bytes give equal
// strings.
std::string sha256(const std::string& bytes) {
    g_autofree char* digest = g_compute_checksum_for_data(
        G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    // The returned std::string is built from digest before g_autofree releases it at the end of
    // the scope.
    return digest;
}

// Modification time in whole milliseconds with the nanoseconds truncated, the form the page's
// File.lastModified is compared against: 1,700,000,000 s and 123,456,789 ns give 1700000000123.
std::uint64_t mtime_ms(const std::filesystem::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return static_cast<std::uint64_t>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
}

// Each test starts with window "main" showing DROP_PAGE, and a temporary directory that holds the
// files to drop.
class DropBridgeGui : public PageBench {
protected:
    void SetUp() override {
        PageBench::SetUp();
        // The temporary directory is made only after PageBench::SetUp has run.
        files_.emplace();
        open_window("main", Profile::Teams, PageInvoke::Real);
        show("main", DROP_PAGE, TEAMS);
    }
    // Writes bytes to a file of that name in the temporary directory, replacing any earlier file,
    // and returns its full path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        const auto path = files_->path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Plays the loop through run_until until some diagnostic log message equals line exactly;
    // false if it never appears within run_until's limit.
    bool wait_for_log(const std::string& line) {
        return run_until([&] {
            for (const auto& message : log_messages())
                if (message == line) return true;
            return false;
        });
    }

    std::optional<window_shell::gtk::testing::TemporaryDataDir> files_;
};

TEST_F(DropBridgeGui, dropped_files_arrive_whole_with_their_names_types_and_times) {
    // 393,217 bytes is one more than a full 393,216-byte chunk, so this file takes two pushes.
    std::string big(393'217, '\0');
    // Varied byte values rather than one repeated byte, so a chunk that was lost, doubled or
    // reordered changes the digest.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
    // A UTF-8 name with non-ASCII letters and an upper-case extension; the expected type is still
    // application/pdf.
    const std::string accented = "na\xC3\xAFve r\xC3\xA9sum\xC3\xA9 \xE2\x9C\x93.PDF";
    const auto empty = write("empty.txt", "");
    const auto large = write("large.bin", big);
    const auto named = write(accented, "%PDF-1.4 tiny");

    // (640,400) lies on the full-page #zone div, so the drop's target is "zone".
    bridge_drop(shell(), "main", {empty.string(), large.string(), named.string()}, "main-window", 640, 400);
    // The drop entry is pushed before its files are read, and files stays null until every
    // arrayBuffer and digest await has finished.
    ASSERT_TRUE(wait_for("main", "window.__drops.length === 1 && window.__drops[0].files"));

    const json drop = read("main", "window.__drops[0]");
    EXPECT_EQ(drop["target"], "zone");
    EXPECT_EQ(drop["x"], 640);
    EXPECT_EQ(drop["y"], 400);
    // The page itself never calls preventDefault on the drop, so the drop arrives not cancelled.
    EXPECT_EQ(drop["cancelled"], false);
    // One dragover came before the drop, and it had already been cancelled when the page's own
    // listener ran.
    EXPECT_EQ(read("main", "window.__dragover"), json::array({true}));
    // Sizes and digests are of the bytes the page reads back: 0 + 393,217 + 13 = 393,230 bytes,
    // the total in the bridge's line below.
    const json expected = json::array({
        {{"name", "empty.txt"}, {"type", "text/plain"}, {"size", 0}, {"lastModified", mtime_ms(empty)},
         {"sha256", sha256("")}},
        {{"name", "large.bin"}, {"type", "application/octet-stream"}, {"size", 393'217},
         {"lastModified", mtime_ms(large)}, {"sha256", sha256(big)}},
        {{"name", accented}, {"type", "application/pdf"}, {"size", 13}, {"lastModified", mtime_ms(named)},
         {"sha256", sha256("%PDF-1.4 tiny")}},
    });
    EXPECT_EQ(drop["files"], expected);

    // The page's own drop probe saw the drop, and the worker its delivery.
    EXPECT_TRUE(wait_for_log("drop-probe [main]: drop host=teams.microsoft.com types=[Files] files=3"));
    EXPECT_TRUE(wait_for_log("drop-bridge [main] via main-window: delivered 3 file(s), 393230 bytes at (640,400); "
                             "0 skipped"));
}

TEST_F(DropBridgeGui, the_collector_keeps_concurrent_sessions_apart_and_survives_a_second_install) {
    // Indirect eval runs the bridge script in global scope; it runs twice, and the second install
    // must leave the first collector in place.
    const std::string install = "(0, eval)(" + js_string(scripts::DropBridgeScript) + ");";
    // Sessions 1 and 2 are begun and fed interleaved; the push for token 9, which was never begun,
    // and the push at file 5 of a one-file session leave no trace, as the sizes checked below
    // show.
    run("main", install + R"JS(
      var first = window.__tavlinDropBridge;
      window.__tavlinDropBridge.begin(1, [{lastModified: 5, name: 'one.txt', type: 'text/plain'}]);
      window.__tavlinDropBridge.begin(2, [{lastModified: 0, name: '', type: ''}]);
      window.__tavlinDropBridge.push(1, 0, 'b25l');
      window.__tavlinDropBridge.push(2, 0, 'dHdv');
      window.__tavlinDropBridge.push(2, 5, 'eA==');
      window.__tavlinDropBridge.push(9, 0, 'eA==');
    )JS" + install + R"JS(
      window.__sameCollector = first === window.__tavlinDropBridge;
      window.__results = [window.__tavlinDropBridge.finish(2, -5, -5), window.__tavlinDropBridge.finish(1, 10, 10),
                          window.__tavlinDropBridge.finish(1, 10, 10), window.__tavlinDropBridge.finish(7, 0, 0)];
      window.__tavlinDropBridge.begin(3, [{name: 'gone'}]);
      window.__tavlinDropBridge.abort(3);
      window.__results.push(window.__tavlinDropBridge.finish(3, 0, 0));
    )JS");
    // Each finish that succeeds dispatches one synthetic drop; two of the five finish calls do,
    // session 2 first.
    ASSERT_TRUE(wait_for("main", "window.__drops.length === 2 && window.__drops[1].files"));
    EXPECT_EQ(read("main", "window.__sameCollector"), true);
    // finish gives 1 only for a token that was begun and not yet finished or aborted: sessions 2
    // and 1 once each. The repeated finish of 1, the never-begun 7 and the aborted 3 give 0.
    EXPECT_EQ(read("main", "window.__results"), json::array({1, 1, 0, 0, 0}));
    const json drops = read("main", "window.__drops");
    // A point outside the viewport targets the body.
    EXPECT_EQ(drops[0]["target"], "BODY");
    // A file described with an empty name is named "file".
    EXPECT_EQ(drops[0]["files"][0]["name"], "file");
    // Only the one push at file 0 counts; the push at index 5 added nothing.
    EXPECT_EQ(drops[0]["files"][0]["size"], 3);
    // lastModified 0 becomes the page's time of the begin call.
    EXPECT_EQ(drops[0]["files"][0]["lastModified"], 1767225600000);
    // Session 1 finished at (10,10), which lies on the zone.
    EXPECT_EQ(drops[1]["target"], "zone");
    EXPECT_EQ(drops[1]["files"][0]["name"], "one.txt");
    EXPECT_EQ(drops[1]["files"][0]["lastModified"], 5);
    // The digest the page took matches the bytes pushed for session 1.
    EXPECT_EQ(drops[1]["files"][0]["sha256"], sha256("one"));
}

// A page that holds each push a while (a busy loop: the bench's page clock
// stands still), counting them, so a delivery is still under way when the
// test moves the page on.
const std::string SLOW_PAGE = R"(<!doctype html><html><body>
<script>
window.__pushes = 0;
var bridge;
Object.defineProperty(window, '__tavlinDropBridge', {
  configurable: true,
  get: function () { return bridge; },
  set: function (value) {
    var push = value.push;
    value.push = function () {
      window.__pushes++;
      var sum = 0;
      for (var i = 0; i < 20000000; i++) sum += i;
      window.__sum = sum;
      return push.apply(this, arguments);
    };
    bridge = value;
  }
});
</script></body></html>)";

// The slow page holds each push long enough for the test to load DROP_PAGE while the delivery is
// still under way.
TEST_F(DropBridgeGui, a_page_that_moves_on_mid_delivery_gets_nothing_in_its_new_document) {
    show("main", SLOW_PAGE, TEAMS);
    // 26,214,400 bytes, the largest file a drop may take, so the delivery needs many pushes and is
    // still running after two.
    const auto big = write("big.bin", std::string(26'214'400, 'z'));
    bridge_drop(shell(), "main", {big.string()}, "main-window", 10, 10);
    // At least two pushes have reached the slow page, so the delivery is partway through.
    ASSERT_TRUE(wait_for("main", "window.__pushes >= 2"));
    // A new document is loaded while the worker waits on a push; the worker must stop at file 0.
    show("main", DROP_PAGE, TEAMS);
    EXPECT_TRUE(wait_for_log("drop-bridge [main]: the page moved on to another document at file 0; delivery ended"));
    // The new DROP_PAGE never received the collector, so nothing of the old delivery reached it.
    EXPECT_EQ(read("main", "typeof window.__tavlinDropBridge"), "undefined");
    EXPECT_EQ(read("main", "window.__drops.length"), 0);
}

// The page's web process ends while a delivery is under way: nothing of it
// reached a page, and the log says so, never "delivered".
TEST_F(DropBridgeGui, a_delivery_whose_page_lost_its_web_process_is_logged_not_delivered) {
    // The slow page keeps a push in flight long enough for the process to be ended under it.
    show("main", SLOW_PAGE, TEAMS);
    const auto big = write("big.bin", std::string(26'214'400, 'z'));
    bridge_drop(shell(), "main", {big.string()}, "main-window", 10, 10);
    ASSERT_TRUE(wait_for("main", "window.__pushes >= 2"));
    // Ends the web process while a push is held in the slow page's busy loop.
    webkit_web_view_terminate_web_process(webview_widget(shell(), "main"));
    const std::string not_delivered_start = "drop-bridge [main] via main-window: 1 file(s) not delivered: ";
    // Only the start of the line is awaited here; its reason is checked exactly at the end.
    EXPECT_TRUE(run_until([&] {
        for (const auto& message : log_messages())
            if (message.starts_with(not_delivered_start)) return true;
        return false;
    }));
    // No line at any point claims delivery; a "1 file(s) not delivered" line does not contain
    // "delivered 1 file(s)".
    for (const auto& message : log_messages()) EXPECT_EQ(message.find("delivered 1 file(s)"), std::string::npos);
    // The lines say what ended: the page's web process, not the document
    // for another one.
    EXPECT_TRUE(wait_for_log("drop-bridge [main]: the page's web process ended at file 0; delivery ended"));
    EXPECT_TRUE(wait_for_log(not_delivered_start + "its web process ended"));
}

// A page whose collector throws at each push: it ran them, in a live page,
// and the line says so; no finish follows, and the abort reaches the page.
const std::string THROWING_PAGE = R"(<!doctype html><html><body>
<script>
window.__pushes = 0;
window.__aborts = 0;
window.__finishes = 0;
var bridge;
Object.defineProperty(window, '__tavlinDropBridge', {
  configurable: true,
  get: function () { return bridge; },
  set: function (value) {
    var abort = value.abort;
    value.push = function () { window.__pushes++; throw new Error('no room for it'); };
    value.finish = function () { window.__finishes++; return 0; };
    value.abort = function () { window.__aborts++; return abort.apply(this, arguments); };
    bridge = value;
  }
});
</script></body></html>)";

// The throwing page counts pushes, finishes and aborts, so the test can check which calls reached
// it.
TEST_F(DropBridgeGui, a_push_that_throws_in_a_live_page_is_logged_as_thrown) {
    show("main", THROWING_PAGE, TEAMS);
    // A 9-byte file fits in one chunk, so it takes exactly one push, and that push throws.
    const auto file = write("a.txt", "some text");
    bridge_drop(shell(), "main", {file.string()}, "main-window", 10, 10);
    EXPECT_TRUE(wait_for_log("drop-bridge [main] via main-window: 1 file(s) not delivered: the push threw in the "
                             "page"));
    // The page's abort wrapper counts the call and then runs the collector's own abort.
    EXPECT_TRUE(wait_for("main", "window.__aborts === 1"));
    EXPECT_EQ(read("main", "window.__pushes"), 1);
    // No finish is sent after a push that threw.
    EXPECT_EQ(read("main", "window.__finishes"), 0);
}

}  // namespace
}  // namespace tavlin::pages::testing
