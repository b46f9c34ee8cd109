#include "common/leftover_pending_files.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/diag_log.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using Clock = std::chrono::system_clock;

void write_raw(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Sets the time of the last change of the name itself (not of what a link
// leads to).
void set_modified(const fs::path& at, Clock::time_point when) {
    const auto since = when.time_since_epoch();
    const auto whole = std::chrono::duration_cast<seconds>(since);
    const timespec times[2] = {
        {whole.count(), static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - whole).count())},
        {whole.count(), static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - whole).count())},
    };
    ASSERT_EQ(::utimensat(AT_FDCWD, at.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << at;
}

enum class Kind { File, Link, Folder, Fifo };

struct Leftover {
    std::string name;
    Kind kind;
    seconds age;
    bool removed;
};

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

class LeftoverPendingFiles : public ::testing::Test {
protected:
    void make(const Leftover& leftover) {
        const fs::path at = data / leftover.name;
        switch (leftover.kind) {
            case Kind::File: write_raw(at, "partial"); break;
            case Kind::Link: fs::create_symlink(outside / "precious", at); break;
            case Kind::Folder: fs::create_directory(at); break;
            case Kind::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); break;
        }
        set_modified(at, now - leftover.age);
    }

    testing::TemporaryDataDir root;
    fs::path data = root.path() / "data";
    fs::path outside = root.path() / "outside";
    Clock::time_point now = Clock::now();
};

// Only a regular file named exactly after a stored file plus a pending
// suffix, and older than a minute, is a leftover of an interrupted save.
TEST_F(LeftoverPendingFiles, removes_only_old_regular_pending_files_of_the_stored_files) {
    fs::create_directory(data);
    fs::create_directory(outside);
    write_raw(outside / "precious", "keep me");
    set_modified(outside / "precious", now - seconds(3600));
    const Leftover leftovers[] = {
        {"theme.txt.Ab3xZ9", Kind::File, seconds(3600), true},
        {"mode.txt.000000", Kind::File, seconds(61), true},
        {"slack-shortcuts.json.zzzzzz", Kind::File, seconds(120), true},
        {"tavlin-diag.log.QwErTy", Kind::File, seconds(86'400), true},
        // Another instance may be saving right now.
        {"theme.txt.Young1", Kind::File, seconds(30), false},
        {"mode.txt.Minute", Kind::File, seconds(60), false},
        {"slack-shortcuts.json.Future", Kind::File, seconds(-600), false},
        // Lookalikes.
        {"theme.txt", Kind::File, seconds(3600), false},
        {"theme.txt.tmp", Kind::File, seconds(3600), false},
        {"theme.txt.Ab3xZ", Kind::File, seconds(3600), false},
        {"theme.txt.Ab3xZ9a", Kind::File, seconds(3600), false},
        {"theme.txt.Ab3-Z9", Kind::File, seconds(3600), false},
        {"xtheme.txt.Ab3xZ9", Kind::File, seconds(3600), false},
        {"notes.txt.Ab3xZ9", Kind::File, seconds(3600), false},
        // Not regular files.
        {"mode.txt.Link01", Kind::Link, seconds(3600), false},
        {"slack-shortcuts.json.Fold01", Kind::Folder, seconds(3600), false},
        {"tavlin-diag.log.Fifo01", Kind::Fifo, seconds(3600), false},
    };
    std::vector<std::string> kept;
    for (const Leftover& leftover : leftovers) {
        make(leftover);
        if (!leftover.removed) kept.push_back(leftover.name);
    }
    std::sort(kept.begin(), kept.end());

    const LeftoverSweep sweep = remove_leftover_pending_files(
        data, {"theme.txt", "mode.txt", "slack-shortcuts.json", "tavlin-diag.log"}, now);

    EXPECT_EQ(names_in(data), kept);
    EXPECT_EQ(sweep.removed, 4u);
    EXPECT_EQ(sweep.not_removed, 0u);
    EXPECT_EQ(testing::read_file(outside / "precious"), "keep me");
}

TEST_F(LeftoverPendingFiles, a_missing_folder_is_nothing_to_sweep) {
    const LeftoverSweep sweep = remove_leftover_pending_files(data / "missing", {"theme.txt"}, now);
    EXPECT_EQ(sweep.removed, 0u);
    EXPECT_EQ(sweep.not_removed, 0u);
}

// What the sweep removed at start-up is told in the log, after the banner.
TEST_F(LeftoverPendingFiles, the_application_sweep_leaves_a_line_after_the_start_banner) {
    fs::create_directory(data);
    fs::create_directory(outside);
    make({"theme.txt.Ab3xZ9", Kind::File, seconds(3600), true});
    make({"mode.txt.Ab3xZ9", Kind::File, seconds(3600), true});
    window_shell::FakeShell app(window_shell::FakeShell::Options{.data_dir = data});

    remove_leftover_pending_files(app, {"theme.txt", "mode.txt"});
    diag_log_start(app);

    EXPECT_EQ(names_in(data), std::vector<std::string>{"tavlin-diag.log"});
    EXPECT_EQ(testing::diag_log_messages(data),
              (std::vector<std::string>{testing::start_banner(), "removed 2 leftover pending file(s)"}));
}

}  // namespace
}  // namespace tavlin
