#include "common/leftover_pending_files.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/diag_log.hpp"
#include "common/stored_file.hpp"
#include "interrupted_save.hpp"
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

enum class Kind { File, Held, Link, Folder, Fifo };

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
            case Kind::Held: {
                // Locked through an open file description of its own, as a
                // save of another instance holds it.
                write_raw(at, "partial");
                FileDescriptor lock(::open(at.c_str(), O_RDONLY | O_CLOEXEC));
                ASSERT_EQ(::flock(lock.get(), LOCK_EX | LOCK_NB), 0) << at;
                held.push_back(std::move(lock));
                break;
            }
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
    std::vector<FileDescriptor> held;
};

// Only a regular file named exactly after a stored file plus a pending
// suffix, an hour old or older and locked by no save, is a leftover of an
// interrupted save.
TEST_F(LeftoverPendingFiles, removes_only_old_unlocked_regular_pending_files_of_the_stored_files) {
    fs::create_directory(data);
    fs::create_directory(outside);
    write_raw(outside / "precious", "keep me");
    set_modified(outside / "precious", now - seconds(7200));
    const Leftover leftovers[] = {
        {"theme.txt.Ab3xZ9.tavlin-pending", Kind::File, seconds(3600), true},
        {"mode.txt.000000.tavlin-pending", Kind::File, seconds(3601), true},
        {"slack-shortcuts.json.zzzzzz.tavlin-pending", Kind::File, seconds(7200), true},
        {"tavlin-diag.log.QwErTy.tavlin-pending", Kind::File, seconds(86'400), true},
        // Another instance may be saving right now, on this machine or on
        // another one whose locks this one cannot see.
        {"theme.txt.Young1.tavlin-pending", Kind::File, seconds(30), false},
        {"mode.txt.Minute.tavlin-pending", Kind::File, seconds(60), false},
        {"mode.txt.Minut1.tavlin-pending", Kind::File, seconds(61), false},
        {"theme.txt.Slow75.tavlin-pending", Kind::File, seconds(75), false},
        {"slack-shortcuts.json.Almost.tavlin-pending", Kind::File, seconds(3599), false},
        {"slack-shortcuts.json.Future.tavlin-pending", Kind::File, seconds(-600), false},
        // A save in progress holds its lock, however old its file looks.
        {"theme.txt.Held01.tavlin-pending", Kind::Held, seconds(86'400), false},
        {"tavlin-diag.log.Held02.tavlin-pending", Kind::Held, seconds(7200), false},
        // The user's own copies, however they are named.
        {"slack-shortcuts.json.backup", Kind::File, seconds(86'400), false},
        {"theme.txt.before", Kind::File, seconds(86'400), false},
        {"tavlin-diag.log.ORIG01", Kind::File, seconds(86'400), false},
        {"mode.txt.Ab3xZ9", Kind::File, seconds(86'400), false},
        // Lookalikes.
        {"theme.txt", Kind::File, seconds(7200), false},
        {"theme.txt.tmp", Kind::File, seconds(7200), false},
        {"theme.txt.Ab3xZ.tavlin-pending", Kind::File, seconds(7200), false},
        {"theme.txt.Ab3xZ9a.tavlin-pending", Kind::File, seconds(7200), false},
        {"theme.txt.Ab3-Z9.tavlin-pending", Kind::File, seconds(7200), false},
        {"theme.txt.Ab3xZ9.tavlin-pending.old", Kind::File, seconds(7200), false},
        {"xtheme.txt.Ab3xZ9.tavlin-pending", Kind::File, seconds(7200), false},
        {"notes.txt.Ab3xZ9.tavlin-pending", Kind::File, seconds(7200), false},
        // Not regular files.
        {"mode.txt.Link01.tavlin-pending", Kind::Link, seconds(7200), false},
        {"slack-shortcuts.json.Fold01.tavlin-pending", Kind::Folder, seconds(7200), false},
        {"tavlin-diag.log.Fifo01.tavlin-pending", Kind::Fifo, seconds(7200), false},
    };
    std::vector<std::string> kept;
    std::vector<std::string> removed;
    for (const Leftover& leftover : leftovers) {
        make(leftover);
        (leftover.removed ? removed : kept).push_back(leftover.name);
    }
    std::sort(kept.begin(), kept.end());
    std::sort(removed.begin(), removed.end());

    const LeftoverSweep sweep = remove_leftover_pending_files(
        data, {"theme.txt", "mode.txt", "slack-shortcuts.json", "tavlin-diag.log"}, now);

    EXPECT_EQ(names_in(data), kept);
    EXPECT_EQ(sweep.removed, removed);
    EXPECT_EQ(sweep.not_removed, 0u);
    EXPECT_EQ(testing::read_file(outside / "precious"), "keep me");
}

TEST_F(LeftoverPendingFiles, a_missing_folder_is_nothing_to_sweep) {
    const LeftoverSweep sweep = remove_leftover_pending_files(data / "missing", {"theme.txt"}, now);
    EXPECT_TRUE(sweep.removed.empty());
    EXPECT_EQ(sweep.not_removed, 0u);
}

// What a save killed before its rename leaves goes once it is an hour old;
// a younger one may still be a save in progress, whose lock this machine
// may not see.
TEST_F(LeftoverPendingFiles, the_pending_file_of_a_killed_save_goes_once_an_hour_old) {
    fs::create_directory(data);
    const std::string old_one = testing::pending_file_of_a_killed_save(data / "theme.txt", "tokyo");
    const std::string young_one = testing::pending_file_of_a_killed_save(data / "mode.txt", "dark");
    ASSERT_TRUE(is_pending_name(old_one, "theme.txt")) << old_one;
    ASSERT_TRUE(is_pending_name(young_one, "mode.txt")) << young_one;
    set_modified(data / old_one, now - std::chrono::hours(1));
    set_modified(data / young_one, now - seconds(61));

    const LeftoverSweep sweep = remove_leftover_pending_files(data, {"theme.txt", "mode.txt"}, now);

    EXPECT_EQ(sweep.removed, std::vector<std::string>{old_one});
    EXPECT_EQ(names_in(data), std::vector<std::string>{young_one});
}

// A save that the disk keeps waiting (another instance's, held before its
// rename) outlives a sweep, even one whose clock has stepped a day ahead,
// and then completes.
TEST_F(LeftoverPendingFiles, a_slow_save_of_another_instance_is_never_swept) {
    fs::create_directory(data);
    testing::HeldSave save(data / "theme.txt", "tokyo");
    ASSERT_TRUE(is_pending_name(save.pending(), "theme.txt")) << save.pending();
    set_modified(data / save.pending(), now - std::chrono::hours(24));

    const LeftoverSweep sweep =
        remove_leftover_pending_files(data, {"theme.txt"}, now + std::chrono::hours(24));

    EXPECT_TRUE(sweep.removed.empty());
    EXPECT_EQ(names_in(data), std::vector<std::string>{save.pending()});
    EXPECT_TRUE(save.finish());
    EXPECT_EQ(testing::read_file(data / "theme.txt"), "tokyo");
    EXPECT_EQ(names_in(data), std::vector<std::string>{"theme.txt"});
}

// flock as an NFS home folder answers it: emulated by a byte-range lock,
// so an exclusive lock on a read-only descriptor is refused with EBADF.
int nfs_flock(int fd, int operation) {
    if ((operation & LOCK_EX) != 0 && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return ::flock(fd, operation);
}

// flock where the file system has no locks at all.
int no_locks(int, int) {
    errno = ENOLCK;
    return -1;
}

// flock where each machine keeps its own locks (an NFS home mounted
// nolock or local_lock): every lock is granted, and one taken by an
// instance on the other machine is not seen.
int local_locks(int, int) { return 0; }

// A save held past a minute (another instance's, on this machine or on
// another one sharing the home folder) outlives the sweep whatever the
// file system makes of the lock. Where the lock is emulated or local to
// each machine, a pending file an hour old goes; where it cannot be asked
// at all, every pending file younger than a day stays, and one a day old
// goes: each age is the first at which a file goes.
TEST_F(LeftoverPendingFiles, a_held_save_outlives_a_sweep_where_locks_are_emulated_local_or_missing) {
    const struct {
        const char* name;
        LockCall lock;
        bool killed_an_hour_ago_removed;
        bool killed_a_second_short_of_a_day_ago_removed;
    } file_systems[] = {
        {"NFS", &nfs_flock, true, true},
        {"locks local to each machine", &local_locks, true, true},
        {"no locks", &no_locks, false, false},
    };
    for (const auto& file_system : file_systems) {
        SCOPED_TRACE(file_system.name);
        fs::remove_all(data);
        fs::create_directory(data);
        testing::HeldSave save(data / "theme.txt", "tokyo");
        ASSERT_TRUE(is_pending_name(save.pending(), "theme.txt")) << save.pending();
        set_modified(data / save.pending(), now - seconds(75));
        const std::string minutes_ago = testing::pending_file_of_a_killed_save(data / "mode.txt", "dark");
        const std::string hour_ago = testing::pending_file_of_a_killed_save(data / "mode.txt", "light");
        const std::string day_ago = testing::pending_file_of_a_killed_save(data / "slack-shortcuts.json", "[]");
        const std::string just_a_day_ago = testing::pending_file_of_a_killed_save(data / "theme.txt", "nord");
        const std::string almost_a_day_ago = testing::pending_file_of_a_killed_save(data / "theme.txt", "paper");
        ASSERT_TRUE(is_pending_name(minutes_ago, "mode.txt")) << minutes_ago;
        ASSERT_TRUE(is_pending_name(hour_ago, "mode.txt")) << hour_ago;
        ASSERT_TRUE(is_pending_name(day_ago, "slack-shortcuts.json")) << day_ago;
        ASSERT_TRUE(is_pending_name(just_a_day_ago, "theme.txt")) << just_a_day_ago;
        ASSERT_TRUE(is_pending_name(almost_a_day_ago, "theme.txt")) << almost_a_day_ago;
        set_modified(data / minutes_ago, now - std::chrono::minutes(2));
        set_modified(data / hour_ago, now - std::chrono::hours(1));
        set_modified(data / day_ago, now - std::chrono::hours(24) - seconds(1));
        set_modified(data / just_a_day_ago, now - std::chrono::hours(24));
        set_modified(data / almost_a_day_ago, now - std::chrono::hours(24) + seconds(1));

        const LeftoverSweep sweep = remove_leftover_pending_files(
            data, {"theme.txt", "mode.txt", "slack-shortcuts.json"}, now, file_system.lock);

        std::vector<std::string> removed{day_ago, just_a_day_ago};
        std::vector<std::string> kept{save.pending(), minutes_ago};
        (file_system.killed_an_hour_ago_removed ? removed : kept).push_back(hour_ago);
        (file_system.killed_a_second_short_of_a_day_ago_removed ? removed : kept).push_back(almost_a_day_ago);
        std::sort(removed.begin(), removed.end());
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(sweep.removed, removed);
        EXPECT_EQ(sweep.not_removed, 0u);
        EXPECT_EQ(names_in(data), kept);
        // The pick lands.
        EXPECT_TRUE(save.finish());
        EXPECT_EQ(testing::read_file(data / "theme.txt"), "tokyo");
    }
}

// What the sweep removed at start-up is told in the log, after the banner,
// file by file.
TEST_F(LeftoverPendingFiles, the_application_sweep_names_what_it_removed_after_the_start_banner) {
    fs::create_directory(data);
    fs::create_directory(outside);
    make({"theme.txt.Ab3xZ9.tavlin-pending", Kind::File, seconds(3600), true});
    make({"mode.txt.Qw12Er.tavlin-pending", Kind::File, seconds(3600), true});
    make({"mode.txt.backup", Kind::File, seconds(3600), false});
    window_shell::FakeShell app(window_shell::FakeShell::Options{.data_dir = data});

    remove_leftover_pending_files(app, {"theme.txt", "mode.txt"});
    diag_log_start(app);

    EXPECT_EQ(names_in(data), (std::vector<std::string>{"mode.txt.backup", "tavlin-diag.log"}));
    EXPECT_EQ(testing::diag_log_messages(data),
              (std::vector<std::string>{testing::start_banner(),
                                        "removed 2 leftover pending file(s): mode.txt.Qw12Er.tavlin-pending, "
                                        "theme.txt.Ab3xZ9.tavlin-pending"}));
}

// A folder may hold any number of leftovers: the line names ten, then
// counts the rest.
TEST(RemovedLeftoversLine, names_ten_files_and_counts_the_rest) {
    struct Case {
        std::size_t files;
        std::string line;
    };
    const std::string ten = "f0, f1, f2, f3, f4, f5, f6, f7, f8, f9";
    const Case cases[] = {
        {1, "removed 1 leftover pending file(s): f0"},
        {2, "removed 2 leftover pending file(s): f0, f1"},
        {10, "removed 10 leftover pending file(s): " + ten},
        {11, "removed 11 leftover pending file(s): " + ten + ", and 1 more"},
        {5000, "removed 5000 leftover pending file(s): " + ten + ", and 4990 more"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < c.files; ++i) names.push_back("f" + std::to_string(i));
        EXPECT_EQ(removed_leftovers_line(names), c.line) << c.files;
    }
}

}  // namespace
}  // namespace tavlin
