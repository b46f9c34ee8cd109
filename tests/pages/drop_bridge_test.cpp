// The drop bridge's decisions and page texts, and deliveries against the
// fake shell.
#include "pages/drop_bridge.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "shell_test_support.hpp"
#include "page_scripts.hpp"
#include "pages/drop_budget.hpp"
#include "pages/drop_delivery.hpp"
#include "pages/drop_files.hpp"

namespace tavlin::pages {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using testing::diag_log_messages;
using testing::TemporaryDataDir;
using testing::with_data_dir;

// Coordinates that are not finite, used to check how targets, page calls and log lines handle such
// points.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// --- Target resolution ----------------------------------------------------------

TEST(DropTarget, follows_the_rail_then_the_view) {
    // One case: the drop's x, the active view's name, and the expected web view label, or nullopt
    // when the drop is consumed.
    struct Case {
        double x;
        const char* view;
        std::optional<std::string> target;
    };
    // With inset 72: x below 72 gives "main" for each view listed; from 72 on, one view name maps
    // to its own pane label and another gives no target, while an upper-case variant, an empty
    // name or the remaining view goes to "main". NaN is not below the inset, so the view decides.
    const Case cases[] = {
        {71.9, "teams", "main"},      {71.9, "slack", "main"},       {71.9, "muse", "main"},
        {72, "teams", "main"},        {72, "slack", "pane-slack"},   {72, "muse", std::nullopt},
        {900, "Slack", "main"},       {900, "", "main"},             {NaN, "slack", "pane-slack"},
        {NaN, "muse", std::nullopt},
    };
    // The streamed x and view name identify a failing case.
    for (const Case& c : cases) EXPECT_EQ(drop_target_for(c.x, 72, c.view), c.target) << c.x << " " << c.view;
}

// Resolving returns the target and writes exactly one drop-resolve line to the diagnostic log.
TEST(DropTarget, resolving_writes_one_line) {
    TemporaryDataDir dir;
    window_shell::FakeShell app(with_data_dir(dir));
    // The log rounds the point and the inset, halves to even: 71.9 → 72 and 300.4 → 300 here; 0.5
    // → 0 and inset 64.5 → 64 on the second line.
    EXPECT_EQ(resolve_drop_target(app, "main-window", 71.9, 300.4, "slack", 72), "main");
    // A consumed drop resolves to nullopt and is logged as "none (consumed)".
    EXPECT_EQ(resolve_drop_target(app, "slack-webview", 640, 0.5, "muse", 64.5), std::nullopt);
    EXPECT_THAT(diag_log_messages(dir.path()),
                ElementsAre("drop-resolve [main-window]: active_view=slack at (72,300) inset=72 -> main",
                            "drop-resolve [slack-webview]: active_view=muse at (640,0) inset=64 -> none (consumed)"));
}

// --- Claims ---------------------------------------------------------------------

TEST(DropClaim, a_repeat_within_the_window_is_refused_from_the_first_accepted_drop) {
    // The same two paths in both orders, to check that order is part of the key.
    const std::vector<std::string> ab = {"/tmp/a", "/tmp/b"};
    const std::vector<std::string> ba = {"/tmp/b", "/tmp/a"};
    DropDedupe dedupe;
    // A fixed starting time; only the differences from it matter.
    const std::uint64_t t0 = 1'767'225'600'000;
    EXPECT_TRUE(drop_claim(dedupe, ab, t0));
    // 1,500 ms after the accepted drop is inside the 2,000 ms window, so the repeat is refused.
    EXPECT_FALSE(drop_claim(dedupe, ab, t0 + 1'500));
    EXPECT_TRUE(drop_claim(dedupe, ab, t0 + 2'500));  // the duplicate did not refresh the time

    // The window is half-open: 1,999 ms after the accepted drop is refused, and exactly 2,000 ms
    // is accepted.
    DropDedupe edge;
    EXPECT_TRUE(drop_claim(edge, ab, t0));
    EXPECT_FALSE(drop_claim(edge, ab, t0 + 1'999));
    EXPECT_TRUE(drop_claim(edge, ab, t0 + 2'000));
    EXPECT_TRUE(drop_claim(edge, ba, t0 + 2'001));  // another order is another key
    EXPECT_FALSE(drop_claim(edge, ba, t0 + 1'000));  // a clock that went back counts as 0 ms
}

TEST(DropClaim, the_key_joins_text_paths_with_u0001) {
    // Paths are joined with U+0001, and a byte that is not valid UTF-8 becomes U+FFFD (EF BF BD),
    // so the key is text.
    EXPECT_EQ(drop_key({"/a", "/b\xFF"}), "/a\x01/b\xEF\xBF\xBD");
    EXPECT_EQ(drop_key({}), "");
}

// --- MIME types, names and base64 --------------------------------------------------

TEST(DropMime, goes_by_the_last_extension_without_case) {
    // The type comes from the text after the final dot of the last path component, compared
    // without case. A name that starts with its only dot, a trailing dot, no dot, a dot only in a
    // directory, or an extension with an invalid byte all give application/octet-stream; "tar.gz"
    // goes by "gz" alone, which is not in the table.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/photo.JPG", "image/jpeg"},
        {"notes.Md", "text/markdown"},
        {"/x/archive.tar.gz", "application/octet-stream"},
        {"/x/.png", "application/octet-stream"},
        {"/x/name.", "application/octet-stream"},
        {"/x/README", "application/octet-stream"},
        {"/a.pdf/readme", "application/octet-stream"},
        {"deck.PPTX", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {"a.b.svg", "image/svg+xml"},
        {"clip.MOV", "video/quicktime"},
        {"x.\xFFpng", "application/octet-stream"},
        {"sound.wav", "audio/wav"},
        {"table.csv", "text/csv"},
        {"server.log", "text/plain"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(drop_bridge_mime(path), type) << path;
}

TEST(DropNames, the_last_component_as_text_or_file) {
    // Valid UTF-8 in the last component passes through unchanged.
    EXPECT_EQ(drop_file_name("/home/u/Résumé.pdf"), "Résumé.pdf");
    // An invalid byte in the name is replaced by U+FFFD.
    EXPECT_EQ(drop_file_name("/home/u/bad\xC3.txt"), "bad\xEF\xBF\xBD.txt");
    // Root, a trailing slash or a final ".." leave no usable component, so the name is "file".
    EXPECT_EQ(drop_file_name("/"), "file");
    EXPECT_EQ(drop_file_name("/home/u/"), "file");
    EXPECT_EQ(drop_file_name("/home/.."), "file");
    EXPECT_EQ(drop_file_name("plain"), "plain");
}

TEST(Base64, rfc_4648_vectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFF\xFE\x00", "//4A"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(base64_encode(std::string_view(bytes, std::strlen(bytes) + (bytes[0] == '\xFF' ? 1 : 0))), text);
}

// --- Reading -----------------------------------------------------------------------

// A procfs file is regular with a size of 0 yet reads as text: it stands in
// for a file that grew after its size was read. Bytes read, not the size,
// count, and never more than the limit plus one byte is taken.
TEST(DropRead, counts_the_bytes_read_and_stops_one_past_the_limit) {
    // /proc/self/status reports size 0 yet yields text when read, so a reader that trusted the
    // stat size would return nothing.
    const auto whole = read_drop_file("/proc/self/status", LARGEST_DROP_FILE);
    ASSERT_TRUE(whole.has_value());
    EXPECT_GT(whole->bytes.size(), 100u);
    EXPECT_TRUE(whole->bytes.starts_with("Name:"));
    EXPECT_EQ(whole->description.name, "status");
    // The same file is over 100 bytes, so with a limit of 100 the read is refused as too large.
    EXPECT_EQ(read_drop_file("/proc/self/status", 100), std::nullopt);
}

// A FIFO with no writer, /dev/zero, a directory and a missing path all give nullopt; opening that
// FIFO or reading /dev/zero to its end would not return, so these are refused before any read.
TEST(DropRead, refuses_what_is_not_a_regular_file_without_waiting) {
    TemporaryDataDir dir;
    const auto pipe = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(read_drop_file(pipe.string(), LARGEST_DROP_FILE), std::nullopt);
    EXPECT_EQ(read_drop_file("/dev/zero", LARGEST_DROP_FILE), std::nullopt);
    EXPECT_EQ(read_drop_file(dir.path().string(), LARGEST_DROP_FILE), std::nullopt);
    EXPECT_EQ(read_drop_file((dir.path() / "missing").string(), LARGEST_DROP_FILE), std::nullopt);
}

// --- Page texts -------------------------------------------------------------------

TEST(DropTexts, begin_push_abort_and_finish) {
    // begin is guarded by a check that the collector exists, so a page without it ignores the
    // call; push, abort and finish are called on it directly.
    EXPECT_EQ(drop_begin_call(7, R"([{"lastModified":0,"name":"a","type":""}])"),
              R"(window.__tavlinDropBridge && window.__tavlinDropBridge.begin(7, [{"lastModified":0,"name":"a","type":""}]);)");
    // push carries the token, the file index and the bytes in base64: "foo" → "Zm9v".
    EXPECT_EQ(drop_push_call(7, 2, "foo"), R"(window.__tavlinDropBridge.push(7, 2, "Zm9v");)");
    EXPECT_EQ(drop_abort_call(12), "window.__tavlinDropBridge.abort(12);");
    EXPECT_EQ(drop_finish_call(3, 640, 512.5), "window.__tavlinDropBridge.finish(3, 640, 512.5);");
    // Numbers are written without an exponent: 1e21 is printed as every one of its digits.
    EXPECT_EQ(drop_finish_call(3, 0.1, 1e21), "window.__tavlinDropBridge.finish(3, 0.1, 1000000000000000000000);");
    // A coordinate that is not finite is written as 0, for NaN and infinity alike.
    EXPECT_EQ(drop_finish_call(3, NaN, INF), "window.__tavlinDropBridge.finish(3, 0, 0);");
    // -INF becomes 0, while a finite negative such as -4.25 is kept.
    EXPECT_EQ(drop_finish_call(3, -INF, -4.25), "window.__tavlinDropBridge.finish(3, 0, -4.25);");
}

TEST(DropTexts, descriptions_are_compact_json_in_key_order) {
    // Keys come in the order lastModified, name, type; non-ASCII text passes through as UTF-8, and
    // inner quotes are escaped.
    EXPECT_EQ(descriptions_json({{1'700'000'000'123, "Résumé \"1\".pdf", "application/pdf"}, {0, "b", ""}}),
              R"([{"lastModified":1700000000123,"name":"Résumé \"1\".pdf","type":"application/pdf"},)"
              R"({"lastModified":0,"name":"b","type":""}])");
    EXPECT_EQ(descriptions_json({}), "[]");
}

// --- Deliveries -----------------------------------------------------------------------

void write_file(const std::filesystem::path& path, std::size_t size, char fill = 'x') {
    // Writes size copies of fill, replacing any existing file.
    std::ofstream(path, std::ios::binary) << std::string(size, fill);
}

// Each test gets a fake shell whose window "main" holds a web view "main", a data directory whose
// diagnostic log the tests read, and a files directory for inputs.
class DropDeliveryTest : public ::testing::Test {
protected:
    DropDeliveryTest() : app(with_data_dir(dir)) {
        window_shell::WindowSpec spec;
        spec.title = "main";
        spec.inner_size = {1280, 800};
        spec.webview.label = "main";
        EXPECT_TRUE(app.build_window(std::move(spec)).ok());
        files = dir.path() / "files";
        std::filesystem::create_directories(files);
    }

    // Hands a delivery to its worker and plays the main loop until the
    // worker has ended.
    void deliver(DeliveryRequest request) {
        // bridge_drop takes the same arguments a real drop would; wait_for_workers plays the main
        // loop until the worker ends.
        bridge_drop(app, request.target, std::move(request.paths), request.source, request.x, request.y);
        ASSERT_TRUE(app.wait_for_workers());
    }
    // The same, waiting for each of the page's answers only as long as
    // patience.
    void deliver(DeliveryRequest request, std::chrono::seconds patience) {
        // The request must carry the page's current document serial, read here before the worker
        // starts; the call fails if the target has none.
        request.document = app.document_serial(request.target).value();
        // patience limits how long each answer from the page is awaited; stop is the worker's stop
        // request.
        ASSERT_TRUE(app.start_worker([this, patience, request = std::move(request)](std::stop_token stop) mutable {
                           run_delivery(app, std::move(request), stop, patience);
                       }).ok());
        ASSERT_TRUE(app.wait_for_workers());
    }
    // Waits until the page has been sent at least count scripts, then
    // gives the worker a moment to send more, which it must not: a worker
    // that waits for the page sends nothing until the loop runs.
    std::size_t sent_after_settling(std::size_t count) {
        // Polls in 1 ms steps, for up to about 20 s, until count scripts have been sent.
        for (int i = 0; i < 20'000 && scripts().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A further 150 ms in which a worker that did not wait for the page would have sent more.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return scripts().size();
    }
    // Makes a sparse file: resize_file extends an empty file to size, so reading it yields zero
    // bytes that were never written.
    std::string big_file(const std::string& name, std::uint64_t size) {
        const auto path = files / name;
        write_file(path, 0);
        std::filesystem::resize_file(path, size);
        return path.string();
    }
    // Scripts the fake shell recorded as sent to web view "main", in order.
    std::vector<std::string> scripts() const { return app.evaluated_scripts("main"); }
    // Keeps only drop-bridge lines; drop-resolve and other log lines are left out.
    std::vector<std::string> logged() const {
        std::vector<std::string> lines;
        for (auto& line : diag_log_messages(dir.path()))
            if (line.starts_with("drop-bridge")) lines.push_back(line);
        return lines;
    }

    TemporaryDataDir dir;
    window_shell::FakeShell app;
    std::filesystem::path files;
};

TEST_F(DropDeliveryTest, delivers_in_protocol_order_and_skips_what_is_not_a_small_regular_file) {
    write_file(files / "empty.txt", 0);
    write_file(files / "two-pushes.bin", 393'217, 'A');
    write_file(files / "target.md", 5, 'm');
    // A link named .png to a 5-byte .md file: its bytes come from the target, and its type comes
    // from the link's own name.
    std::filesystem::create_symlink(files / "target.md", files / "link.png");
    std::filesystem::create_directory(files / "folder");
    ASSERT_EQ(::mkfifo((files / "pipe").c_str(), 0600), 0);
    // The same time for access and modification: 1,700,000,000 s and 123,456,789 ns, which the
    // description gives as lastModified 1700000000123.
    const timespec times[2] = {{1'700'000'000, 123'456'789}, {1'700'000'000, 123'456'789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (files / "empty.txt").c_str(), times, 0), 0);

    // Of the six paths, the folder, the pipe and the missing path are skipped and three are
    // delivered; y is NaN.
    deliver({"main",
             {(files / "empty.txt").string(), (files / "folder").string(), (files / "two-pushes.bin").string(),
              (files / "pipe").string(), (files / "missing").string(), (files / "link.png").string()},
             "main-window",
             100.5,
             NaN});

    const auto evaluated = scripts();
    // Install, begin, two pushes for the 393,217-byte file, one push for link.png, then finish.
    ASSERT_EQ(evaluated.size(), 6u);
    EXPECT_EQ(evaluated[0], scripts::DropBridgeScript);
    EXPECT_TRUE(evaluated[1].starts_with("window.__tavlinDropBridge && window.__tavlinDropBridge.begin(1, "
                                         "[{\"lastModified\":1700000000123,\"name\":\"empty.txt\",\"type\":\"text/plain\"},"
                                         "{\"lastModified\":"))
        << evaluated[1];
    EXPECT_NE(evaluated[1].find("\"name\":\"two-pushes.bin\",\"type\":\"application/octet-stream\"},"), std::string::npos);
    EXPECT_NE(evaluated[1].find("\"name\":\"link.png\",\"type\":\"image/png\"}]);"), std::string::npos);
    // The 0-byte file has no push; 393,217 bytes take two, the second "QQ==".
    EXPECT_TRUE(evaluated[2].starts_with("window.__tavlinDropBridge.push(1, 1, \"QUFB"));
    // A full 393,216-byte chunk is 524,288 base64 characters (393,216 / 3 × 4), added to the
    // length of an empty push.
    EXPECT_EQ(evaluated[2].size(), std::string("window.__tavlinDropBridge.push(1, 1, \"\");").size() + 524'288);
    // File indexes count only delivered files: empty.txt is 0, two-pushes.bin 1 and link.png 2,
    // although link.png was sixth in the request.
    EXPECT_EQ(evaluated[3], "window.__tavlinDropBridge.push(1, 1, \"QQ==\");");
    EXPECT_EQ(evaluated[4], "window.__tavlinDropBridge.push(1, 2, \"bW1tbW0=\");");
    // The NaN y is sent as 0.
    EXPECT_EQ(evaluated[5], "window.__tavlinDropBridge.finish(1, 100.5, 0);");
    // The line gives the point as the page got it.
    EXPECT_THAT(logged(), ElementsAre("drop-bridge [main] via main-window: delivered 3 file(s), 393222 bytes at "
                                      "(100,0); 3 skipped"));
}

TEST_F(DropDeliveryTest, the_size_limit_is_inclusive) {
    // Sparse files: the reader still reads every byte.
    std::filesystem::resize_file((write_file(files / "at-limit", 0), files / "at-limit"), 26'214'400);
    std::filesystem::resize_file((write_file(files / "over-limit", 0), files / "over-limit"), 26'214'401);
    // 26,214,400 bytes is taken and one byte more is skipped, so the limit is inclusive.
    deliver({"main", {(files / "at-limit").string(), (files / "over-limit").string()}, "attach", 1, 2});
    EXPECT_THAT(logged(), ElementsAre("drop-bridge [main] via attach: delivered 1 file(s), 26214400 bytes at (1,2); "
                                      "1 skipped"));
}

// Five files at the per-file limit and one of 10 bytes: four limit-sized files fill the
// 104,857,600-byte delivery exactly, so the fifth and the small file are both skipped.
TEST_F(DropDeliveryTest, one_delivery_holds_at_most_100_mib) {
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) {
        const auto path = files / ("big" + std::to_string(i));
        write_file(path, 0);
        std::filesystem::resize_file(path, 26'214'400);
        paths.push_back(path.string());
    }
    write_file(files / "small", 10);
    paths.push_back((files / "small").string());
    deliver({"main", paths, "main-window", 0, 0});
    EXPECT_THAT(logged(), ElementsAre("drop-bridge [main] via main-window: delivered 4 file(s), 104857600 bytes at "
                                      "(0,0); 2 skipped"));
}

// A folder alone and an empty list each log "nothing deliverable" and send no script; the third
// delivery's begin still uses token 1, at index 1 after a single install, so neither earlier call
// took a token or installed the script.
TEST_F(DropDeliveryTest, nothing_deliverable_takes_no_token) {
    std::filesystem::create_directory(files / "folder");
    deliver({"main", {(files / "folder").string()}, "main-window", 0, 0});
    deliver({"main", {}, "main-window", 0, 0});
    write_file(files / "a", 1);
    deliver({"main", {(files / "a").string()}, "child-window", 0, 0});
    EXPECT_THAT(logged(), ElementsAre("drop-bridge [main]: nothing deliverable (1 skipped)",
                                      "drop-bridge [main]: nothing deliverable (0 skipped)",
                                      "drop-bridge [main] via child-window: delivered 1 file(s), 1 bytes at (0,0); "
                                      "0 skipped"));
    EXPECT_TRUE(scripts().at(1).starts_with("window.__tavlinDropBridge && window.__tavlinDropBridge.begin(1, "));
}

// A target label with no web view in the fake shell: no line is written, and no token is taken.
TEST_F(DropDeliveryTest, a_missing_web_view_ends_silently) {
    write_file(files / "a", 1);
    deliver({"pane-slack", {(files / "a").string()}, "main-window", 0, 0});
    EXPECT_TRUE(logged().empty());
    // next_token still holds 1, the first token, so none was handed out.
    EXPECT_EQ(drop_state(app).next_token.load(), 1u);
}

// inotify reports IN_OPEN if the FIFO is opened at all; the watch is non-blocking, so a read with
// no queued event fails at once.
TEST(DropRead, what_is_not_a_regular_file_is_never_opened) {
    TemporaryDataDir dir;
    const auto pipe = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, pipe.c_str(), IN_OPEN), 0);
    EXPECT_EQ(read_drop_file(pipe.string(), LARGEST_DROP_FILE), std::nullopt);
    EXPECT_EQ(open_drop_file(pipe.string(), LARGEST_DROP_FILE), std::nullopt);
    alignas(inotify_event) char events[4096];
    // A negative read means no open event was queued.
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the pipe was opened";
    ::close(watch);
}

// A regular file is opened without O_NONBLOCK, and its size is taken when it is opened: 3 for
// "abc".
TEST(DropRead, a_regular_file_is_read_blocking) {
    TemporaryDataDir dir;
    std::ofstream(dir.path() / "a", std::ios::binary) << "abc";
    const auto opened = open_drop_file((dir.path() / "a").string(), LARGEST_DROP_FILE);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->size, 3u);
    const int flags = ::fcntl(opened->handle.get(), F_GETFL);
    ASSERT_GE(flags, 0);
    EXPECT_EQ(flags & O_NONBLOCK, 0);
}

// Each delivery sends install, begin, one push and finish, so the finishes sit at indexes 3 and 7
// with tokens 1 and 2.
TEST_F(DropDeliveryTest, a_point_that_is_not_a_number_is_logged_as_delivered) {
    write_file(files / "a", 1);
    deliver({"main", {(files / "a").string()}, "attach", -INF, INF});
    deliver({"main", {(files / "a").string()}, "attach", 7.5, NaN});
    const auto evaluated = scripts();
    EXPECT_EQ(evaluated.at(3), "window.__tavlinDropBridge.finish(1, 0, 0);");
    EXPECT_EQ(evaluated.at(7), "window.__tavlinDropBridge.finish(2, 7.5, 0);");
    // -INF and INF are sent and logged as 0; 7.5 is sent as it is and logged rounded to 8.
    EXPECT_THAT(logged(), ElementsAre("drop-bridge [main] via attach: delivered 1 file(s), 1 bytes at (0,0); 0 skipped",
                                      "drop-bridge [main] via attach: delivered 1 file(s), 1 bytes at (8,0); 0 skipped"));
}

// Failures are injected by script prefix. In the first delivery the empty file, at index 0, has no
// push, so a's push at file 1 is refused and an abort follows; the second delivers only the empty
// file, so its finish is the first refused script, and no abort is sent.
TEST_F(DropDeliveryTest, a_failed_push_aborts_and_a_failed_finish_is_logged) {
    write_file(files / "a", 4);
    write_file(files / "empty", 0);
    app.inject_script_failure("window.__tavlinDropBridge.push(");
    app.inject_script_failure("window.__tavlinDropBridge.finish(");
    deliver({"main", {(files / "empty").string(), (files / "a").string()}, "main-window", 0, 0});
    deliver({"main", {(files / "empty").string()}, "main-window", 5, 6});
    EXPECT_THAT(logged(), ElementsAre("drop-bridge [main]: push eval failed at file 1",
                                      "drop-bridge [main] via main-window: 2 file(s) not delivered: injected failure",
                                      "drop-bridge [main]: finish eval failed",
                                      "drop-bridge [main] via main-window: 1 file(s) not delivered: injected failure"));
    const auto evaluated = scripts();
    // A refused script is not in the sent list: install, begin and abort, then install and begin.
    ASSERT_EQ(evaluated.size(), 5u);
    // The abort of token 1 stands where the refused push would have been.
    EXPECT_EQ(evaluated[2], "window.__tavlinDropBridge.abort(1);");
    EXPECT_TRUE(evaluated[4].starts_with("window.__tavlinDropBridge && window.__tavlinDropBridge.begin(2, "));
}

// A page whose web process ends while a delivery is under way runs nothing
// more of it: "delivered" only when the last push and the finish both ran.
// Two pushes, the first of which runs; "not run" is handed over but
// answered not run, as a script in flight at a process end is; "refused"
// is not taken by the shell, as any script for a view whose process has
// ended. A push or finish not run is followed by the abort, which the
// shell refuses too once the process has ended. "Threw" runs in a live
// page and throws there; "unanswered" gets no answer in the time waited
// (a second here), and the page may still run it; "process ends" is in
// flight when the page's web process ends, which takes the document: the
// abort is not sent into the document after it. A finish the page may
// still run, or that threw, may have dropped the files: "not confirmed".
TEST_F(DropDeliveryTest, only_a_delivery_whose_pushes_and_finish_all_ran_is_logged_delivered) {
    // The reasons a delivery is cut short, as the log words them for this two-file request.
    const std::string NOT_RUN_LINE = "drop-bridge [main] via attach: 2 file(s) not delivered: the page did not run "
                                     "them (its web process ended, or it went)";
    const std::string REFUSED_LINE = "drop-bridge [main] via attach: 2 file(s) not delivered: injected failure";
    const std::string ENDED_LINE = "drop-bridge [main] via attach: 2 file(s) not delivered: its web process ended";
    // How the fake shell treats one script: runs it, takes it but does not run it, refuses it,
    // lets it throw in the page, leaves it unanswered, ends the web process, or refuses it with a
    // reason full of control characters.
    enum class Step { Ran, NotRun, Refused, Threw, Unanswered, ProcessEnds, RefusedOddly };
    // One row: what happens to the second file's last push, to the finish and to the abort; the
    // drop-bridge lines the delivery must add; and whether the abort is among the sent scripts.
    struct Row {
        Step last_push;
        Step finish;
        Step abort;
        std::vector<std::string> lines;
        bool abort_sent;
    };
    const Row ROWS[] = {
        {Step::Ran, Step::Ran, Step::Ran,
         {"drop-bridge [main] via attach: delivered 2 file(s), 393218 bytes at (3,4); 0 skipped"}, false},
        {Step::Ran, Step::NotRun, Step::Ran, {NOT_RUN_LINE}, true},
        {Step::Ran, Step::NotRun, Step::Refused, {REFUSED_LINE}, false},
        {Step::Ran, Step::Refused, Step::Ran, {"drop-bridge [main]: finish eval failed", REFUSED_LINE}, false},
        {Step::NotRun, Step::Ran, Step::Ran, {NOT_RUN_LINE}, true},
        {Step::NotRun, Step::Ran, Step::Refused, {REFUSED_LINE}, false},
        {Step::NotRun, Step::Refused, Step::NotRun, {NOT_RUN_LINE}, true},
        {Step::Refused, Step::Ran, Step::Ran, {"drop-bridge [main]: push eval failed at file 1", REFUSED_LINE}, true},
        {Step::Threw, Step::Ran, Step::Ran,
         {"drop-bridge [main] via attach: 2 file(s) not delivered: the push threw in the page"}, true},
        {Step::Threw, Step::Ran, Step::Refused, {REFUSED_LINE}, false},
        {Step::Ran, Step::Threw, Step::Ran,
         {"drop-bridge [main] via attach: 2 file(s) not confirmed: the finish threw in the page"}, true},
        {Step::Unanswered, Step::Ran, Step::Ran,
         {"drop-bridge [main]: push eval failed at file 1",
          "drop-bridge [main] via attach: 2 file(s) not delivered: the page did not answer in 1 s"},
         true},
        {Step::Ran, Step::Unanswered, Step::Ran,
         {"drop-bridge [main] via attach: 2 file(s) not confirmed: the page did not answer in 1 s"}, false},
        {Step::ProcessEnds, Step::Ran, Step::Ran,
         {"drop-bridge [main]: the page's web process ended at file 1; delivery ended", ENDED_LINE}, false},
        {Step::Ran, Step::ProcessEnds, Step::Ran,
         {"drop-bridge [main]: the page's web process ended before finish; delivery ended", ENDED_LINE}, false},
        // The shell's reason is written as page text is: it stays on its
        // line and brings no terminal escape.
        {Step::RefusedOddly, Step::Ran, Step::Ran,
         {"drop-bridge [main]: push eval failed at file 1",
          "drop-bridge [main] via attach: 2 file(s) not delivered: refused\\nby \\u{1b}[31mthe shell\\u{202e}"},
         true},
    };
    // The real patience is 120 s; the rows use 1 s, so the unanswered rows end quickly.
    EXPECT_EQ(DROP_ANSWER_PATIENCE, std::chrono::seconds(120));
    write_file(files / "first", 1, 'A');
    // "first" takes one push at index 0; "second" takes two at index 1, the last of one byte,
    // "QQ=="; 393,218 bytes in all.
    write_file(files / "second", 393'217, 'A');
    for (const Row& row : ROWS) {
        // The token this row's delivery will take; the prefixes below are built from it, so each
        // injection hits only this row's scripts.
        const std::string token = std::to_string(drop_state(app).next_token.load());
        const std::string last_push = "window.__tavlinDropBridge.push(" + token + ", 1, \"QQ==\");";
        const std::string finish = "window.__tavlinDropBridge.finish(" + token + ",";
        const std::string abort = "window.__tavlinDropBridge.abort(" + token + ");";
        // Injections from the previous row are cleared before this row's are set.
        app.clear_failures();
        const auto make = [&](Step step, const std::string& prefix) {
            if (step == Step::NotRun) app.inject_script_not_run(prefix);
            if (step == Step::Refused) app.inject_script_failure(prefix);
            if (step == Step::Threw) app.inject_script_throws_in_page(prefix);
            if (step == Step::Unanswered) app.inject_script_unanswered(prefix);
            if (step == Step::ProcessEnds) app.inject_web_process_end(prefix);
            if (step == Step::RefusedOddly)
                app.inject_script_failure(prefix, "refused\nby \x1b[31mthe shell\u202e");
        };
        make(row.last_push, last_push);
        make(row.finish, finish);
        make(row.abort, abort);
        // Lines and sent scripts pile up across rows, so only lines after this count are compared.
        const std::size_t lines_before = logged().size();
        deliver({"main", {(files / "first").string(), (files / "second").string()}, "attach", 3, 4},
                std::chrono::seconds(1));

        const auto lines = logged();
        const std::vector<std::string> added(lines.begin() + std::ptrdiff_t(lines_before), lines.end());
        const auto sent = scripts();
        const std::string what = "row " + std::to_string(&row - ROWS);
        EXPECT_EQ(added, row.lines) << what;
        // A refused abort is not recorded as sent, so it counts 0 even when it was tried.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), abort), row.abort_sent ? 1 : 0) << what;
        // No finish follows a push that did not run.
        const bool finish_sent = std::any_of(sent.begin(), sent.end(), [&](const std::string& script) {
            return script.starts_with(finish);
        });
        // A refused finish is not recorded, so a finish appears only after a last push that ran
        // and when the finish was not refused.
        EXPECT_EQ(finish_sent, row.last_push == Step::Ran && row.finish != Step::Refused) << what;
    }
}

// The token is taken before begin is sent, so a failed begin still moves next_token from 1 to 2.
TEST_F(DropDeliveryTest, a_failed_begin_keeps_its_token) {
    write_file(files / "a", 4);
    app.inject_script_failure("window.__tavlinDropBridge && window.__tavlinDropBridge.begin(");
    deliver({"main", {(files / "a").string()}, "main-window", 0, 0});
    EXPECT_THAT(logged(), ElementsAre("drop-bridge [main]: begin eval failed",
                                      "drop-bridge [main] via main-window: 1 file(s) not delivered: injected failure"));
    EXPECT_EQ(drop_state(app).next_token.load(), 2u);
}

TEST_F(DropDeliveryTest, a_worker_that_cannot_start_drops_the_delivery_with_a_line) {
    app.inject_failure("start_worker");
    // With start_worker failing, the path is never read; one line says the delivery was dropped.
    bridge_drop(app, "main", {"/tmp/x"}, "attach", 0, 0);
    ASSERT_EQ(logged().size(), 1u);
    EXPECT_EQ(logged()[0], "drop-bridge [main]: worker could not start (injected failure) - delivery dropped");
}

// --- One push in flight, one document, one budget, one thread contract ---------------

const std::string INSTALL(scripts::DropBridgeScript);

// A file of two full chunks and one byte: three pushes.
constexpr std::uint64_t THREE_CHUNKS = 393'216 * 2 + 1;

// The worker sends one script, then waits for its answer, which the fake shell delivers in a
// posted task; each run_posted() releases exactly one more script: the second push, the third push
// of one zero byte from the sparse file ("AA=="), then the finish.
TEST_F(DropDeliveryTest, one_push_is_in_flight_and_each_turn_of_the_loop_releases_the_next) {
    const std::string path = big_file("three", THREE_CHUNKS);
    bridge_drop(app, "main", {path}, "main-window", 1, 2);
    // No posted task has run: install, begin and the first push only.
    ASSERT_EQ(sent_after_settling(3), 3u);
    EXPECT_EQ(scripts()[0], INSTALL);
    EXPECT_TRUE(scripts()[1].starts_with("window.__tavlinDropBridge && window.__tavlinDropBridge.begin(1, "));
    EXPECT_TRUE(scripts()[2].starts_with("window.__tavlinDropBridge.push(1, 0, "));
    const char* next[] = {"window.__tavlinDropBridge.push(1, 0, ", R"(window.__tavlinDropBridge.push(1, 0, "AA==");)",
                          "window.__tavlinDropBridge.finish(1, 1, 2);"};
    for (std::size_t step = 0; step < 3; ++step) {
        app.run_posted();
        // After each turn the count settles at exactly one more, never two.
        ASSERT_EQ(sent_after_settling(4 + step), 4 + step) << "step " << step;
        EXPECT_TRUE(scripts().back().starts_with(next[step])) << step;
    }
    ASSERT_TRUE(app.wait_for_workers());
    // Install, begin, three pushes and the finish.
    EXPECT_EQ(scripts().size(), 6u);
    EXPECT_THAT(logged(), ElementsAre("drop-bridge [main] via main-window: delivered 1 file(s), 786433 bytes at "
                                      "(1,2); 0 skipped"));
}

// Changing the page's document while the first push awaits its answer: the worker sends nothing
// after it, and the one file counts as not delivered.
TEST_F(DropDeliveryTest, a_page_that_moved_on_to_another_document_gets_nothing_more) {
    const std::string path = big_file("three", THREE_CHUNKS);
    bridge_drop(app, "main", {path}, "main-window", 0, 0);
    ASSERT_EQ(sent_after_settling(3), 3u);
    // The page moves on while the first push is in flight.
    app.set_current_url("main", "https://teams.microsoft.com/v2/elsewhere");
    ASSERT_TRUE(app.wait_for_workers());
    EXPECT_EQ(scripts().size(), 3u);
    EXPECT_THAT(logged(), ElementsAre("drop-bridge [main]: the page moved on to another document at file 0; "
                                      "delivery ended",
                                      "drop-bridge [main] via main-window: 1 file(s) not delivered: its document "
                                      "ended (another load, or its web process ended)"));

    // Reloaded while the last push is in flight: no finish follows.
    write_file(files / "small", 1);
    // For a one-byte file, install, begin and its single push bring the total to 6, so the push in
    // flight is the file's last.
    bridge_drop(app, "main", {(files / "small").string()}, "main-window", 0, 0);
    ASSERT_EQ(sent_after_settling(6), 6u);
    // A reload starts another document while the push is in flight; no finish is sent.
    ASSERT_TRUE(app.reload("main").ok());
    ASSERT_TRUE(app.wait_for_workers());
    EXPECT_EQ(scripts().size(), 6u);
    const auto lines = logged();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "drop-bridge [main]: the page moved on to another document before finish; "
                                       "delivery ended");
    EXPECT_EQ(lines.back(), "drop-bridge [main] via main-window: 1 file(s) not delivered: its document ended "
                            "(another load, or its web process ended)");
}

TEST_F(DropDeliveryTest, deliveries_in_flight_hold_at_most_100_mib_together_and_a_later_one_waits_its_turn) {
    std::vector<std::string> four;
    // Four files at the per-file limit take the whole 104,857,600-byte budget at once, before
    // their first push is answered.
    for (int i = 0; i < 4; ++i) four.push_back(big_file("big" + std::to_string(i), 26'214'400));
    write_file(files / "small", 1);
    bridge_drop(app, "main", four, "main-window", 0, 0);
    ASSERT_EQ(sent_after_settling(3), 3u);
    EXPECT_EQ(drop_budget(app).held(), 104'857'600u);
    // The first delivery holds the whole budget while its push waits.
    bridge_drop(app, "main", {(files / "small").string()}, "attach", 0, 0);
    // Polls for up to about 20 s until the second delivery is queued on the budget; it sends no
    // script meanwhile.
    for (int i = 0; i < 20'000 && drop_budget(app).waiting() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(drop_budget(app).waiting(), 1u);
    EXPECT_EQ(scripts().size(), 3u);
    // Playing the loop lets both deliveries end, after which the budget holds nothing.
    ASSERT_TRUE(app.wait_for_workers());
    EXPECT_EQ(drop_budget(app).held(), 0u);
    // Its turn came when the first file's bytes were let go.
    const auto sent = scripts();
    std::size_t last_push_of_first_file = 0;
    std::size_t second_begin = 0;
    // Records where token 1's last push for file 0 and token 2's begin fall in the sent list.
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].starts_with("window.__tavlinDropBridge.push(1, 0, ")) last_push_of_first_file = i;
        if (sent[i].starts_with("window.__tavlinDropBridge && window.__tavlinDropBridge.begin(2, ")) second_begin = i;
    }
    EXPECT_GT(second_begin, last_push_of_first_file);
    // The two deliveries can end in either order, so the lines are compared without order.
    EXPECT_THAT(logged(), UnorderedElementsAre("drop-bridge [main] via main-window: delivered 4 file(s), 104857600 "
                                               "bytes at (0,0); 0 skipped",
                                               "drop-bridge [main] via attach: delivered 1 file(s), 1 bytes at "
                                               "(0,0); 0 skipped"));
}

// An exception the fake throws on the push ends only that delivery, with one line, and returns
// every byte it held to the budget; with failures cleared, the next delivery runs and adds its own
// line.
TEST_F(DropDeliveryTest, an_exception_in_the_worker_ends_that_delivery_with_a_line) {
    write_file(files / "a", 4);
    app.inject_script_exception("window.__tavlinDropBridge.push(");
    deliver({"main", {(files / "a").string()}, "main-window", 0, 0});
    EXPECT_THAT(logged(), ElementsAre("drop-bridge [main]: delivery ended by an error (injected exception)"));
    EXPECT_EQ(drop_budget(app).held(), 0u);
    app.clear_failures();
    deliver({"main", {(files / "a").string()}, "main-window", 0, 0});
    EXPECT_EQ(logged().size(), 2u);
}

TEST_F(DropDeliveryTest, a_missing_target_starts_no_worker_and_the_shell_joins_a_waiting_one) {
    // Judged on the main thread: the fake fails any main-thread question
    // the worker would ask.
    write_file(files / "a", 1);
    bridge_drop(app, "pane-slack", {(files / "a").string()}, "main-window", 0, 0);
    // A wait of zero that succeeds means no worker was started.
    EXPECT_TRUE(app.wait_for_workers(std::chrono::milliseconds(0)));

    // A worker waiting for the page when its shell goes is stopped and
    // joined; it sends nothing more.
    auto other = std::make_unique<window_shell::FakeShell>(with_data_dir(dir));
    window_shell::WindowSpec spec;
    spec.title = "main";
    spec.inner_size = {1280, 800};
    spec.webview.label = "main";
    ASSERT_TRUE(other->build_window(std::move(spec)).ok());
    const std::string path = big_file("three", THREE_CHUNKS);
    bridge_drop(*other, "main", {path}, "main-window", 0, 0);
    // Waits until install, begin and the first push are sent; the worker then waits on that push's
    // answer.
    for (int i = 0; i < 20'000 && other->evaluated_scripts("main").size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Destroying the shell stops and joins its waiting worker, and not even a not-delivered line
    // is written.
    other.reset();
    EXPECT_TRUE(logged().empty());
}

}  // namespace
}  // namespace tavlin::pages
