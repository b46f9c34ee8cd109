#include "common/diag_log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#include "shell_test_support.hpp"
#include "temporary_dir.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using ::testing::ElementsAre;
using testing::read_file;
using window_shell::FakeShell;

void write_file(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::int64_t unix_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The text after the "[seconds] " prefix of a whole log, checking the
// prefix on the way.
std::string without_time_prefix(const std::string& log) {
    const std::regex prefix(R"(^\[(0|[1-9][0-9]*)\] )");
    std::smatch match;
    EXPECT_TRUE(std::regex_search(log, match, prefix)) << log.substr(0, 40);
    return match.empty() ? log : match.suffix().str();
}

// The messages of the log in the directory, one for each line.
std::vector<std::string> log_messages(const std::filesystem::path& dir) {
    std::vector<std::string> messages;
    std::ifstream in(dir / "tavlin-diag.log");
    for (std::string line; std::getline(in, line);) messages.push_back(without_time_prefix(line));
    return messages;
}

class DiagLogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }

    std::filesystem::path log_path() const { return dir_ / "tavlin-diag.log"; }
    std::string log() const { return read_file(log_path()); }

    testing::TemporaryDataDir data_dir_;
    const std::filesystem::path& dir_ = data_dir_.path();
    FakeShell shell_{FakeShell::Options{.data_dir = dir_}};
};

// --- diag_log ---------------------------------------------------------------------

TEST_F(DiagLogTest, writes_the_time_and_the_message_as_one_line) {
    const auto before = unix_seconds();
    diag_log(shell_, "window built");
    const auto after = unix_seconds();

    std::smatch match;
    const std::string text = log();
    ASSERT_TRUE(std::regex_match(text, match, std::regex(R"(\[([1-9][0-9]*)\] window built\n)"))) << text;
    const auto seconds = std::stoll(match[1]);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
}

TEST_F(DiagLogTest, appends_to_what_is_there) {
    write_file(log_path(), "older line\n");
    diag_log(shell_, "one");
    diag_log(shell_, "two");

    const std::string text = log();
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(older line\n\[[0-9]+\] one\n\[[0-9]+\] two\n)"))) << text;
}

TEST_F(DiagLogTest, keeps_the_message_as_given) {
    struct Case {
        std::string message;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"", "\n"},
        {"first\nsecond", "first\nsecond\n"},
        {"bridge ok [main]: 3 file(s) — ünïcödé \"quoted\" {}",
         "bridge ok [main]: 3 file(s) — ünïcödé \"quoted\" {}\n"},
        {std::string("nul\0inside", 10), std::string("nul\0inside\n", 11)},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(log_path());
        diag_log(shell_, c.message);
        EXPECT_EQ(without_time_prefix(log()), c.written) << c.message;
    }
}

TEST_F(DiagLogTest, creates_a_missing_data_directory) {
    const auto nested = dir_ / "Library" / "Application Support" / "app.tavlin.desktop";
    FakeShell shell(FakeShell::Options{.data_dir = nested});

    diag_log(shell, "hello");

    EXPECT_EQ(without_time_prefix(read_file(nested / "tavlin-diag.log")), "hello\n");
}

TEST(DiagLogDropTest, drops_the_line_when_the_data_directory_is_unresolvable) {
    FakeShell shell;  // no data directory
    diag_log(shell, "nowhere");
    diag_log_start(shell);
    SUCCEED();  // returning at all is the behaviour: nothing to write to
}

TEST_F(DiagLogTest, drops_the_line_when_the_file_cannot_be_opened) {
    std::filesystem::create_directory(log_path());  // a directory where the file belongs
    diag_log(shell_, "lost");
    EXPECT_TRUE(std::filesystem::is_empty(log_path()));

    const auto blocked = dir_ / "a-file";
    write_file(blocked, "not a directory");
    FakeShell shell(FakeShell::Options{.data_dir = blocked / "sub"});
    diag_log(shell, "lost too");
    EXPECT_EQ(read_file(blocked), "not a directory");
}

TEST_F(DiagLogTest, concurrent_writers_never_interleave_inside_a_line) {
    constexpr int THREADS = 8;
    constexpr int LINES = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < THREADS; ++t) {
        writers.emplace_back([this, t] {
            // Long lines make a torn write likely if the appends were not
            // serialised.
            const std::string message(2000, static_cast<char>('a' + t));
            for (int i = 0; i < LINES; ++i) diag_log(shell_, message);
        });
    }
    for (auto& writer : writers) writer.join();

    // The 3.2 MB written pass the log's limit many times: each trim may cut
    // the first line it keeps, but every line after it is whole.
    std::ifstream in(log_path());
    const std::regex whole_line(R"(\[[0-9]+\] ([a-h])\1{1999})");
    int lines = 0;
    std::string line;
    std::getline(in, line);
    for (; std::getline(in, line); ++lines) {
        ASSERT_TRUE(std::regex_match(line, whole_line)) << "line " << lines << " is torn";
    }
    EXPECT_GT(lines, 20);
    EXPECT_LE(std::filesystem::file_size(log_path()), 262'144u);
}

// A disk that fills up in the middle of a line (here a file size limit that
// the line passes) keeps the part written so far out of the log: once
// there is room again, the next line stands on a line of its own.
TEST_F(DiagLogTest, a_line_cut_short_by_a_full_disk_does_not_join_the_next_one) {
    write_file(log_path(), "older line\n");

    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlimit roomy = limit;
            limit.rlim_cur = 11 + 20;  // room for 20 bytes of the line
            setrlimit(RLIMIT_FSIZE, &limit);
            diag_log(shell_, std::string(100, 'x'));
            setrlimit(RLIMIT_FSIZE, &roomy);
            diag_log(shell_, "next");
            const std::string text = read_file(log_path());
            const bool apart = std::regex_match(text, std::regex(R"(older line\n\[[0-9]+\] next\n)"));
            std::cerr.clear();  // its own write failed under the limit too
            if (!apart) std::cerr << "the log holds: " << text << std::endl;
            std::exit(apart ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// --- diag_log_start ------------------------------------------------------------------

TEST_F(DiagLogTest, first_start_creates_the_directory_and_writes_the_banner_first) {
    const auto fresh = dir_ / "fresh" / "app";
    FakeShell shell(FakeShell::Options{.data_dir = fresh});

    diag_log_start(shell);
    diag_log(shell, "window built");

    EXPECT_THAT(log_messages(fresh), ElementsAre(testing::start_banner(), "window built"));
}

// A log of the given size whose every byte tells its position, with line
// feeds and a two-byte character that the cut may split.
std::string numbered_log(std::size_t size) {
    std::string content;
    content.reserve(size);
    for (std::size_t i = 0; content.size() < size; ++i) {
        if (i % 97 == 96) {
            content += '\n';
        } else if (i % 89 == 0 && content.size() + 2 <= size) {
            content += "\xC3\xA9";  // é
        } else {
            content += static_cast<char>('!' + i % 90);
        }
    }
    return content;
}

// The text with a line feed after its last line when it has none: the
// start banner begins a line of its own.
std::string ended_line(const std::string& text) {
    return text.empty() || text.back() == '\n' ? text : text + "\n";
}

TEST_F(DiagLogTest, trims_a_log_above_256_kib_to_its_last_64_kib) {
    struct Case {
        std::size_t size;
        bool trimmed;
    };
    // 262,144 bytes stay at start; the banner's line then takes the log past
    // the limit, which the running trim covers below.
    for (const auto& c : {Case{0, false}, Case{65'536, false}, Case{262'100, false}, Case{262'145, true},
                          Case{262'146, true}, Case{1'000'003, true}}) {
        const std::string before = numbered_log(c.size);
        write_file(log_path(), before);

        diag_log_start(shell_);

        const std::string after = log();
        const std::string kept = ended_line(c.trimmed ? before.substr(before.size() - 65'536) : before);
        ASSERT_GE(after.size(), kept.size()) << c.size;
        EXPECT_TRUE(after.compare(0, kept.size(), kept) == 0) << "size " << c.size;
        EXPECT_EQ(without_time_prefix(after.substr(kept.size())), testing::start_banner() + "\n") << c.size;
    }
}

// A tray application runs for weeks and pages log at will: the start-up
// limit holds while running too.
TEST_F(DiagLogTest, a_line_that_takes_the_log_past_256_kib_trims_it_to_its_last_64_kib) {
    struct Case {
        std::size_t before;
        bool trimmed;
    };
    for (const auto& c : {Case{100'000, false}, Case{262'144 - 19, false}, Case{262'144 - 18, true},
                          Case{1'000'003, true}}) {
        const std::string before = numbered_log(c.before);
        write_file(log_path(), before);

        // "[" + ten digits + "] " + 5 bytes + line feed: 19 bytes.
        diag_log(shell_, "hello");

        const std::string after = log();
        const std::string whole = before + after.substr(after.size() - 19);
        EXPECT_EQ(without_time_prefix(after.substr(after.size() - 19)), "hello\n") << c.before;
        if (c.trimmed) {
            EXPECT_EQ(after, whole.substr(whole.size() - 65'536)) << c.before;
        } else {
            EXPECT_EQ(after, whole) << c.before;
        }
    }
}

TEST_F(DiagLogTest, the_start_banner_may_take_the_log_past_the_limit) {
    const std::string before = numbered_log(262'144);
    write_file(log_path(), before);

    diag_log_start(shell_);

    const std::string after = log();
    ASSERT_EQ(after.size(), 65'536u);
    // "[" + ten digits + "] " + the banner + line feed.
    const std::size_t banner_line = 13 + testing::start_banner().size() + 1;
    EXPECT_EQ(without_time_prefix(after.substr(after.size() - banner_line)), testing::start_banner() + "\n");
    const std::string ended = ended_line(before);
    EXPECT_EQ(after.substr(0, 65'536 - banner_line), ended.substr(ended.size() - (65'536 - banner_line)));
}

// The last line of an old log may have no line feed (a run killed inside
// a write, another program's line): it stays as it is, and the start
// banner begins a line of its own, also when the trim kept such an end.
TEST_F(DiagLogTest, the_start_banner_begins_its_own_line) {
    struct Case {
        const char* name;
        std::string before;
        std::string kept;
    };
    const std::string big = numbered_log(300'000) + "[1] cut sho";
    const Case cases[] = {
        {"a last line without a line feed", "[1] first\n[2] cut sho", "[1] first\n[2] cut sho\n"},
        {"a last line ending in a carriage return", "[1] x\r", "[1] x\r\n"},
        {"a whole last line", "[1] whole\n", "[1] whole\n"},
        {"an empty log", "", ""},
        {"a trimmed log ending inside a line", big, big.substr(big.size() - 65'536) + "\n"},
    };
    for (const Case& c : cases) {
        write_file(log_path(), c.before);

        diag_log_start(shell_);

        const std::string after = log();
        ASSERT_GE(after.size(), c.kept.size()) << c.name;
        EXPECT_EQ(after.substr(0, c.kept.size()), c.kept) << c.name;
        EXPECT_EQ(without_time_prefix(after.substr(c.kept.size())), testing::start_banner() + "\n") << c.name;
    }
}

TEST_F(DiagLogTest, lines_held_before_the_start_follow_the_banner) {
    diag_log_after_start(shell_, "theme.txt unreadable: not a regular file");
    EXPECT_FALSE(std::filesystem::exists(log_path()));

    diag_log_start(shell_);
    diag_log_after_start(shell_, "later");

    EXPECT_THAT(log_messages(dir_), ElementsAre(testing::start_banner(),
                                                "theme.txt unreadable: not a regular file", "later"));
}

TEST_F(DiagLogTest, trim_cuts_at_the_byte_count_even_inside_a_character) {
    // 2 + 2 * 131,071 + 1 = 262,145 bytes; the cut falls on the second byte
    // of an "é".
    std::string before = "xy";
    for (int i = 0; i < 131'071; ++i) before += "\xC3\xA9";
    before += "z";
    write_file(log_path(), before);

    diag_log_start(shell_);

    const std::string after = log();
    EXPECT_EQ(after.substr(0, 3), "\xA9\xC3\xA9");
    EXPECT_EQ(after.substr(0, 65'536), before.substr(before.size() - 65'536));
}

// Caps this process's address space at its present size and the given
// number of bytes more.
void cap_address_space_growth(std::uintmax_t bytes) {
    std::ifstream statm("/proc/self/statm");
    std::uintmax_t pages = 0;
    statm >> pages;
    const auto now = pages * static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE));
    const rlimit limit{now + bytes, now + bytes};
    setrlimit(RLIMIT_AS, &limit);
}

// The log has no upper bound between starts, so the trim must not need
// memory in proportion to it. A sparse 4 GiB log is trimmed in a child whose
// address space may grow by 256 MiB only.
TEST_F(DiagLogTest, trims_a_huge_log_without_reading_it_whole) {
    constexpr std::uintmax_t HUGE_SIZE = std::uintmax_t{4} << 30;
    const std::string tail = numbered_log(65'536);
    write_file(log_path(), "");
    std::filesystem::resize_file(log_path(), HUGE_SIZE - tail.size());
    std::ofstream(log_path(), std::ios::binary | std::ios::app) << tail;

    EXPECT_EXIT(
        {
            cap_address_space_growth(std::uintmax_t{256} << 20);
            diag_log_start(shell_);
            const std::string after = read_file(log_path());
            std::exit(after.compare(0, tail.size(), tail) == 0 && after.size() < 66'000 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Whatever stands at the log's name that is not a regular file of its own
// is neither waited on nor written through: start-up goes on, nothing
// outside the data folder changes, and standard error says once, with the
// path and the reason, that the log cannot be used.
TEST_F(DiagLogTest, a_log_that_is_no_regular_file_is_never_opened_and_said_so_once_on_stderr) {
    const auto outside = dir_ / "outside.log";
    const std::string outside_bytes = numbered_log(400'000);
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string why;
    };
    const Case cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(log_path().c_str(), 0600), 0); }, "No such device or address"},
        {"link to a file outside", [&] { std::filesystem::create_symlink(outside, log_path()); },
         "Too many levels of symbolic links"},
        {"link to /dev/null", [&] { std::filesystem::create_symlink("/dev/null", log_path()); },
         "Too many levels of symbolic links"},
        {"folder", [&] { std::filesystem::create_directory(log_path()); }, "Is a directory"},
    };
    for (const Case& c : cases) {
        write_file(outside, outside_bytes);
        std::filesystem::remove_all(log_path());
        c.make();
        FakeShell shell(FakeShell::Options{.data_dir = dir_});

        ::testing::internal::CaptureStderr();
        diag_log_start(shell);
        diag_log(shell, "window built");
        diag_log(shell, std::string(300'000, 'x'));
        const std::string said = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(said, "tavlin: cannot write the log " + log_path().string() + ": " + c.why +
                            "; its lines are dropped\n")
            << c.name;
        EXPECT_EQ(read_file(outside), outside_bytes) << c.name;
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(log_path()))) << c.name;
    }
}

// The data folder's path is the user's and may hold any byte: standard
// error names it escaped, on the one line.
TEST(DiagLogStderr, the_unusable_logs_path_reaches_standard_error_escaped) {
    testing::TemporaryDataDir root;
    const auto data = root.path() / "a\n[1700000000] x\x1B[2J\xFF";
    std::filesystem::create_directory(data);
    ASSERT_EQ(::mkfifo((data / "tavlin-diag.log").c_str(), 0600), 0);
    FakeShell shell(FakeShell::Options{.data_dir = data});

    ::testing::internal::CaptureStderr();
    diag_log_start(shell);
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(said, "tavlin: cannot write the log " + root.path().string() +
                        "/a\\n[1700000000] x\\u{1b}[2J\xEF\xBF\xBD/tavlin-diag.log: No such device or address; its "
                        "lines are dropped\n");
}

// A log with a second name outside the data folder (a hard link) keeps
// that file whole: the trim makes a new file, it does not cut the old one.
TEST_F(DiagLogTest, trim_writes_a_new_file_and_leaves_another_name_of_the_old_one_whole) {
    const auto other_name = dir_ / "elsewhere.log";
    const std::string before = numbered_log(400'000);
    write_file(other_name, before);
    std::filesystem::create_hard_link(other_name, log_path());

    diag_log_start(shell_);

    EXPECT_EQ(read_file(other_name), before);
    const std::string after = log();
    const std::string kept = ended_line(before.substr(before.size() - 65'536));
    EXPECT_EQ(after.substr(0, kept.size()), kept);
    EXPECT_EQ(without_time_prefix(after.substr(kept.size())), testing::start_banner() + "\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 2);
}

// --- rings and the bridge line -------------------------------------------------------

TEST(DiagRingTest, keeps_the_eight_newest_lines) {
    DiagRing ring;
    for (int i = 1; i <= 8; ++i) diag_push(ring, "line " + std::to_string(i));
    EXPECT_EQ(ring.lines().front(), "line 1");

    diag_push(ring, "line 9");

    EXPECT_THAT(ring.lines(), ElementsAre("line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8",
                                          "line 9"));
}

}  // namespace
}  // namespace tavlin
