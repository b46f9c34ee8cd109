// The drop bridge's decisions and page texts, and deliveries against the
// fake shell.
#include "pages/drop_bridge.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "shell_test_support.hpp"
#include "page_scripts.hpp"
#include "pages/drop_delivery.hpp"
#include "pages/drop_files.hpp"

namespace tavlin::pages {
namespace {

using ::testing::ElementsAre;
using testing::diag_log_messages;
using testing::TemporaryDataDir;
using testing::with_data_dir;

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// --- Target resolution ----------------------------------------------------------

TEST(DropTarget, follows_the_rail_then_the_view) {
    struct Case {
        double x;
        const char* view;
        std::optional<std::string> target;
    };
    const Case cases[] = {
        {71.9, "teams", "main"},      {71.9, "slack", "main"},       {71.9, "muse", "main"},
        {72, "teams", "main"},        {72, "slack", "pane-slack"},   {72, "muse", std::nullopt},
        {900, "Slack", "main"},       {900, "", "main"},             {NaN, "slack", "pane-slack"},
        {NaN, "muse", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(drop_target_for(c.x, 72, c.view), c.target) << c.x << " " << c.view;
}

TEST(DropTarget, resolving_writes_one_line) {
    TemporaryDataDir dir;
    window_shell::FakeShell app(with_data_dir(dir));
    EXPECT_EQ(resolve_drop_target(app, "main-window", 71.9, 300.4, "slack", 72), "main");
    EXPECT_EQ(resolve_drop_target(app, "slack-webview", 640, 0.5, "muse", 64.5), std::nullopt);
    EXPECT_THAT(diag_log_messages(dir.path()),
                ElementsAre("drop-resolve [main-window]: active_view=slack at (72,300) inset=72 -> main",
                            "drop-resolve [slack-webview]: active_view=muse at (640,0) inset=64 -> none (consumed)"));
}

// --- Claims ---------------------------------------------------------------------

TEST(DropClaim, a_repeat_within_the_window_is_refused_from_the_first_accepted_drop) {
    const std::vector<std::string> ab = {"/tmp/a", "/tmp/b"};
    const std::vector<std::string> ba = {"/tmp/b", "/tmp/a"};
    DropDedupe dedupe;
    const std::uint64_t t0 = 1'767'225'600'000;
    EXPECT_TRUE(drop_claim(dedupe, ab, t0));
    EXPECT_FALSE(drop_claim(dedupe, ab, t0 + 1'500));
    EXPECT_TRUE(drop_claim(dedupe, ab, t0 + 2'500));  // the duplicate did not refresh the time

    DropDedupe edge;
    EXPECT_TRUE(drop_claim(edge, ab, t0));
    EXPECT_FALSE(drop_claim(edge, ab, t0 + 1'999));
    EXPECT_TRUE(drop_claim(edge, ab, t0 + 2'000));
    EXPECT_TRUE(drop_claim(edge, ba, t0 + 2'001));  // another order is another key
    EXPECT_FALSE(drop_claim(edge, ba, t0 + 1'000));  // a clock that went back counts as 0 ms
}

TEST(DropClaim, the_key_joins_text_paths_with_u0001) {
    EXPECT_EQ(drop_key({"/a", "/b\xFF"}), "/a\x01/b\xEF\xBF\xBD");
    EXPECT_EQ(drop_key({}), "");
}

// --- MIME types, names and base64 --------------------------------------------------

TEST(DropMime, goes_by_the_last_extension_without_case) {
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
    EXPECT_EQ(drop_file_name("/home/u/Résumé.pdf"), "Résumé.pdf");
    EXPECT_EQ(drop_file_name("/home/u/bad\xC3.txt"), "bad\xEF\xBF\xBD.txt");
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
    const auto whole = read_drop_file("/proc/self/status", LARGEST_DROP_FILE);
    ASSERT_TRUE(whole.has_value());
    EXPECT_GT(whole->bytes.size(), 100u);
    EXPECT_TRUE(whole->bytes.starts_with("Name:"));
    EXPECT_EQ(whole->description.name, "status");
    EXPECT_EQ(read_drop_file("/proc/self/status", 100), std::nullopt);
}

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
    EXPECT_EQ(drop_begin_call(7, R"([{"lastModified":0,"name":"a","type":""}])"),
              R"(window.__tavlinDropBridge && window.__tavlinDropBridge.begin(7, [{"lastModified":0,"name":"a","type":""}]);)");
    EXPECT_EQ(drop_push_call(7, 2, "foo"), R"(window.__tavlinDropBridge.push(7, 2, "Zm9v");)");
    EXPECT_EQ(drop_abort_call(12), "window.__tavlinDropBridge.abort(12);");
    EXPECT_EQ(drop_finish_call(3, 640, 512.5), "window.__tavlinDropBridge.finish(3, 640, 512.5);");
    EXPECT_EQ(drop_finish_call(3, 0.1, 1e21), "window.__tavlinDropBridge.finish(3, 0.1, 1000000000000000000000);");
    EXPECT_EQ(drop_finish_call(3, NaN, INF), "window.__tavlinDropBridge.finish(3, 0, 0);");
    EXPECT_EQ(drop_finish_call(3, -INF, -4.25), "window.__tavlinDropBridge.finish(3, 0, -4.25);");
}

TEST(DropTexts, descriptions_are_compact_json_in_key_order) {
    EXPECT_EQ(descriptions_json({{1'700'000'000'123, "Résumé \"1\".pdf", "application/pdf"}, {0, "b", ""}}),
              R"([{"lastModified":1700000000123,"name":"Résumé \"1\".pdf","type":"application/pdf"},)"
              R"({"lastModified":0,"name":"b","type":""}])");
    EXPECT_EQ(descriptions_json({}), "[]");
}

// --- Deliveries -----------------------------------------------------------------------

void write_file(const std::filesystem::path& path, std::size_t size, char fill = 'x') {
    std::ofstream(path, std::ios::binary) << std::string(size, fill);
}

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

    // Runs a delivery on a worker while this thread plays the main loop.
    void deliver(DeliveryRequest request) {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            run_delivery(app, std::move(request));
            done = true;
        });
        while (!done) {
            app.run_posted();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        worker.join();
        app.run_posted();
    }
    std::vector<std::string> scripts() const { return app.evaluated_scripts("main"); }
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
    std::filesystem::create_symlink(files / "target.md", files / "link.png");
    std::filesystem::create_directory(files / "folder");
    ASSERT_EQ(::mkfifo((files / "pipe").c_str(), 0600), 0);
    const timespec times[2] = {{1'700'000'000, 123'456'789}, {1'700'000'000, 123'456'789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (files / "empty.txt").c_str(), times, 0), 0);

    deliver({"main",
             {(files / "empty.txt").string(), (files / "folder").string(), (files / "two-pushes.bin").string(),
              (files / "pipe").string(), (files / "missing").string(), (files / "link.png").string()},
             "main-window",
             100.5,
             NaN});

    const auto evaluated = scripts();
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
    EXPECT_EQ(evaluated[2].size(), std::string("window.__tavlinDropBridge.push(1, 1, \"\");").size() + 524'288);
    EXPECT_EQ(evaluated[3], "window.__tavlinDropBridge.push(1, 1, \"QQ==\");");
    EXPECT_EQ(evaluated[4], "window.__tavlinDropBridge.push(1, 2, \"bW1tbW0=\");");
    EXPECT_EQ(evaluated[5], "window.__tavlinDropBridge.finish(1, 100.5, 0);");
    EXPECT_THAT(logged(), ElementsAre("drop-bridge [main] via main-window: delivered 3 file(s), 393222 bytes at "
                                      "(100,nan); 3 skipped"));
}

TEST_F(DropDeliveryTest, the_size_limit_is_inclusive) {
    // Sparse files: the reader still reads every byte.
    std::filesystem::resize_file((write_file(files / "at-limit", 0), files / "at-limit"), 26'214'400);
    std::filesystem::resize_file((write_file(files / "over-limit", 0), files / "over-limit"), 26'214'401);
    deliver({"main", {(files / "at-limit").string(), (files / "over-limit").string()}, "attach", 1, 2});
    EXPECT_THAT(logged(), ElementsAre("drop-bridge [main] via attach: delivered 1 file(s), 26214400 bytes at (1,2); "
                                      "1 skipped"));
}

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

TEST_F(DropDeliveryTest, a_missing_web_view_ends_silently) {
    write_file(files / "a", 1);
    deliver({"pane-slack", {(files / "a").string()}, "main-window", 0, 0});
    EXPECT_TRUE(logged().empty());
    EXPECT_EQ(drop_state(app).next_token.load(), 1u);
}

TEST_F(DropDeliveryTest, a_failed_push_aborts_and_a_failed_finish_is_logged) {
    write_file(files / "a", 4);
    write_file(files / "empty", 0);
    app.inject_failure("evaluate_script_then", "main");
    deliver({"main", {(files / "empty").string(), (files / "a").string()}, "main-window", 0, 0});
    deliver({"main", {(files / "empty").string()}, "main-window", 5, 6});
    EXPECT_THAT(logged(), ElementsAre("drop-bridge [main]: push eval failed at file 1",
                                      "drop-bridge [main]: finish eval failed",
                                      "drop-bridge [main] via main-window: delivered 1 file(s), 0 bytes at (5,6); "
                                      "0 skipped"));
    const auto evaluated = scripts();
    ASSERT_EQ(evaluated.size(), 5u);
    EXPECT_EQ(evaluated[2], "window.__tavlinDropBridge.abort(1);");
    EXPECT_TRUE(evaluated[4].starts_with("window.__tavlinDropBridge && window.__tavlinDropBridge.begin(2, "));
}

TEST_F(DropDeliveryTest, a_failed_begin_keeps_its_token) {
    write_file(files / "a", 4);
    app.inject_failure("evaluate_script", "main");
    deliver({"main", {(files / "a").string()}, "main-window", 0, 0});
    EXPECT_THAT(logged(), ElementsAre("drop-bridge [main]: begin eval failed"));
    EXPECT_EQ(drop_state(app).next_token.load(), 2u);
}

TEST_F(DropDeliveryTest, a_worker_that_cannot_start_drops_the_delivery_with_a_line) {
    bridge_drop(app, "main", {"/tmp/x"}, "attach", 0, 0, [](std::function<void()>) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    ASSERT_EQ(logged().size(), 1u);
    EXPECT_TRUE(logged()[0].starts_with("drop-bridge [main]: worker could not start")) << logged()[0];
}

}  // namespace
}  // namespace tavlin::pages
