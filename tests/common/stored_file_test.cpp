/*
 * Exercises how values are stored and read back. replace_file creates any missing folders and
 * writes the new bytes to a locked pending file whose name is_pending_name accepts, then hands the
 * pending and target paths to a RenameStep that puts the file in place. Tests swap that step for
 * one that fails or that inspects the pending file, then list the folder to show what stayed. The
 * reading side is checked for its byte cap, for the kinds of file it refuses, and for white-space
 * trimming, where any invalid UTF-8 gives empty text.
 */
#include "common/stored_file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "shell_test_support.hpp"

namespace tavlin {
namespace {

namespace fs = std::filesystem;

// Each test gets its own TemporaryDataDir, so the folder listings checked below hold only what
// that test made.
class StoredFile : public ::testing::Test {
protected:
    // Stops the test before any path is built on an empty folder path, which would put its files
    // relative to the working directory.
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }

    // Writes with an explicit size taken from the string_view, so bytes after an embedded NUL are
    // written too.
    static void write_raw(const fs::path& file, std::string_view bytes) {
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Reads every byte in binary mode; a file that cannot be opened gives the empty string.
    static std::string read_raw(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_)) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    testing::TemporaryDataDir data_dir_;
    // Binds to the path held by data_dir_, which is declared first and so is constructed before
    // this reference is set.
    const fs::path& dir_ = data_dir_.path();
};

// Besides the ASCII controls, no-break, ideographic, next-line and separator characters count as
// white space; inner spaces stay, and text made only of white space becomes empty.
TEST(TrimUnicodeWhiteSpace, trims_white_space_at_both_ends_only) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {" tokyo\n", "tokyo"},
        {"\t\r\n\v\f tokyo \r\n", "tokyo"},
        {"\xC2\xA0tokyo\xE3\x80\x80", "tokyo"},          // no-break space, ideographic space
        {"\xC2\x85" "dark\xE2\x80\xA8\xE2\x80\xA9", "dark"},  // next line, line and paragraph separators
        {"\xE2\x80\x8Btokyo", "\xE2\x80\x8Btokyo"},      // a zero-width space is not white space
        {"team alabama", "team alabama"},
        {"", ""},
        {" \n\t ", ""},
        {"d\xC3\xA9j\xC3\xA0", "d\xC3\xA9j\xC3\xA0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trim_unicode_white_space(c.text), c.expected) << c.text;
    }
}

// Malformed UTF-8 anywhere, not only at the ends, makes the whole result empty rather than a
// partly trimmed text.
TEST(TrimUnicodeWhiteSpace, invalid_utf8_gives_the_empty_text) {
    const std::string invalid[] = {
        "tok\xFFyo",            // a byte that never occurs
        "\xC0\xAFtokyo",        // overlong form
        "tokyo\xE2\x80",        // cut off
        "\xED\xA0\x80",         // a surrogate
        "\xF4\x90\x80\x80",     // above U+10FFFF
        "tokyo\x80",            // a lone continuation byte
    };
    for (const std::string& text : invalid) {
        // PrintToString makes the failure message show the invalid bytes in escaped form.
        EXPECT_EQ(trim_unicode_white_space(text), "") << ::testing::PrintToString(text);
    }
}

TEST_F(StoredFile, writes_exactly_the_bytes_and_creates_the_directory) {
    const fs::path file = dir_ / "a" / "b" / "theme.txt";
    // The folders a and b do not exist yet; replace_file makes them.
    EXPECT_TRUE(replace_file(file, "tokyo"));
    EXPECT_EQ(read_raw(file), "tokyo");
    EXPECT_TRUE(replace_file(file, "fsu"));
    EXPECT_EQ(read_raw(file), "fsu");
    // One entry after two saves shows that each save's pending file was renamed away and none was
    // left beside theme.txt.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(StoredFile, failed_rename_keeps_the_previous_choice) {
    const fs::path file = dir_ / "theme.txt";
    write_raw(file, "tokyo");
    // The injected step reports an I/O error without renaming, as a failing file system would.
    const RenameStep failing = [](const fs::path&, const fs::path&, std::error_code& error) {
        error = std::make_error_code(std::errc::io_error);
    };
    EXPECT_FALSE(replace_file(file, "team-alabama", failing));
    EXPECT_EQ(read_raw(file), "tokyo");
    // The failed save also takes its pending file away, so only the target stays.
    EXPECT_EQ(names(), std::vector<std::string>{"theme.txt"});
}

TEST_F(StoredFile, leftover_of_an_interrupted_write_is_ignored_and_left_alone) {
    // A write that stopped before its rename leaves the old file whole and
    // a partial pending file beside it.
    const fs::path file = dir_ / "mode.txt";
    write_raw(file, "dark");
    // This name lacks the pending mark; the read below still returns the stored value, and the
    // save leaves this file as it was.
    write_raw(dir_ / "mode.txt.Ab12Cd", "li");
    EXPECT_EQ(read_trimmed_text(file, 4096), "dark");
    EXPECT_TRUE(replace_file(file, "light"));
    EXPECT_EQ(read_raw(file), "light");
    EXPECT_EQ(read_raw(dir_ / "mode.txt.Ab12Cd"), "li");
    EXPECT_EQ(names(), (std::vector<std::string>{"mode.txt", "mode.txt.Ab12Cd"}));
}

// The log's trim needs no durability: an unsynced replacement gives the
// same file, and leaves nothing beside it.
TEST_F(StoredFile, an_unsynced_replacement_writes_the_same_bytes) {
    const fs::path file = dir_ / "tavlin-diag.log";
    write_raw(file, std::string(300'000, 'x'));
    // rename_in_place is passed only because the durability argument comes after the rename step.
    EXPECT_TRUE(replace_file(file, "kept tail", rename_in_place, Durability::Unsynced));
    EXPECT_EQ(read_raw(file), "kept tail");
    // Only the log remains, so the unsynced path also leaves no pending file.
    EXPECT_EQ(names(), std::vector<std::string>{"tavlin-diag.log"});
}

// The stored name must match byte for byte, case included, and be followed by a dot, six ASCII
// letters or digits, and .tavlin-pending with nothing after.
TEST(PendingName, is_the_stored_name_a_dot_six_letters_or_digits_and_the_pending_mark) {
    struct Case {
        std::string name;
        bool pending;
    };
    const Case cases[] = {
        {"theme.txt.Ab3xZ9.tavlin-pending", true},
        {"theme.txt.000000.tavlin-pending", true},
        {"theme.txt.zzzzzz.tavlin-pending", true},
        {"theme.txt.ABCDEF.tavlin-pending", true},
        // Names users give their own copies, the six-character ones too.
        {"theme.txt.Ab3xZ9", false},
        {"theme.txt.ORIG01", false},
        {"theme.txt.backup", false},
        {"theme.txt.before", false},
        {"theme.txt.tmp", false},
        {"theme.txt", false},
        {"theme.txt.", false},
        // Near misses of the mark.
        {"theme.txt.Ab3xZ9.tavlin-pending.old", false},
        {"theme.txt.Ab3xZ9.tavlin-pendinG", false},
        {"theme.txt.Ab3xZ9.tavlin-pendin", false},
        {"theme.txt.Ab3xZ9tavlin-pending", false},
        {"theme.txt.Ab3xZ9..tavlin-pending", false},
        {"theme.txt..tavlin-pending", false},
        {"theme.txt.Ab3xZ.tavlin-pending", false},
        {"theme.txt.Ab3xZ9a.tavlin-pending", false},
        {"theme.txt.Ab3-Z9.tavlin-pending", false},
        {"theme.txt.Ab3 Z9.tavlin-pending", false},
        {"theme.txt.Ab3\xC3\xA9Z.tavlin-pending", false},
        {"theme.txtxAb3xZ9.tavlin-pending", false},
        {"xtheme.txt.Ab3xZ9.tavlin-pending", false},
        {"Theme.txt.Ab3xZ9.tavlin-pending", false},
        {"mode.txt.Ab3xZ9.tavlin-pending", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_pending_name(c.name, "theme.txt"), c.pending) << c.name;
    // Every file of its own: a pending name of one is no pending name of a
    // shorter one.
    EXPECT_TRUE(is_pending_name("slack-shortcuts.json.q1W2e3.tavlin-pending", "slack-shortcuts.json"));
    // Here ".json" stands between the given name and the dot-six-characters part, so it does not
    // match.
    EXPECT_FALSE(is_pending_name("slack-shortcuts.json.q1W2e3.tavlin-pending", "slack-shortcuts"));
    // An empty stored name does not make a bare dot, six characters and mark into a pending name.
    EXPECT_FALSE(is_pending_name(".Ab3xZ9.tavlin-pending", ""));
}

// A real save's pending file (caught by a rename that never comes) has a
// pending name, and is locked until the rename, so that no instance's
// start-up sweep takes it for a leftover however long the save lasts.
TEST_F(StoredFile, a_pending_file_of_a_save_has_a_pending_name_and_is_locked_until_the_rename) {
    const fs::path file = dir_ / "mode.txt";
    std::string pending;
    int lock_refused = 0;
    // Runs when replace_file reaches its rename, while the pending file still exists: records its
    // name, tries to lock it, then fails the rename so nothing is replaced.
    const RenameStep caught = [&](const fs::path& from, const fs::path&, std::error_code& error) {
        pending = from.filename().string();
        // Another open file description, as another process would have.
        const FileDescriptor other(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
        // A lock refused with EWOULDBLOCK means replace_file holds an exclusive flock on the
        // pending file up to the rename; if open fails, lock_refused stays 0 and the check below
        // fails.
        if (other && ::flock(other.get(), LOCK_EX | LOCK_NB) != 0) lock_refused = errno;
        error = std::make_error_code(std::errc::io_error);
    };
    EXPECT_FALSE(replace_file(file, "dark", caught));
    EXPECT_TRUE(is_pending_name(pending, "mode.txt")) << pending;
    EXPECT_EQ(lock_refused, EWOULDBLOCK);
}

// What stands at the old fixed pending name, "<file>.tmp", is never opened:
// a FIFO would block the save for good, a link would lead the write to a
// file elsewhere.
TEST_F(StoredFile, whatever_stands_at_the_tmp_name_is_never_opened) {
    const fs::path outside = dir_ / "outside";
    fs::create_directory(outside);
    write_raw(outside / "precious", "keep me whole");
    fs::create_directory(dir_ / "data");
    const fs::path file = dir_ / "data" / "theme.txt";
    const fs::path tmp = dir_ / "data" / "theme.txt.tmp";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<bool()> unchanged;
    };
    const Case cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(tmp.c_str(), 0600), 0); }, [&] { return fs::is_fifo(tmp); }},
        {"link to a file elsewhere", [&] { fs::create_symlink(outside / "precious", tmp); },
         [&] { return fs::is_symlink(tmp) && fs::read_symlink(tmp) == outside / "precious"; }},
        {"dangling link", [&] { fs::create_symlink(outside / "new", tmp); },
         [&] { return fs::is_symlink(tmp) && !fs::exists(outside / "new"); }},
        {"folder", [&] {
             fs::create_directory(tmp);
             write_raw(tmp / "inside", "mine");
         },
         [&] { return fs::is_directory(tmp) && read_raw(tmp / "inside") == "mine"; }},
    };
    // Each round starts with the tmp name freshly made and no target, so every kind of entry meets
    // a first save.
    for (const Case& c : cases) {
        fs::remove_all(tmp);
        fs::remove(file);
        c.make();
        EXPECT_TRUE(replace_file(file, "fsu")) << c.name;
        EXPECT_EQ(read_raw(file), "fsu") << c.name;
        EXPECT_TRUE(c.unchanged()) << c.name;
        EXPECT_EQ(read_raw(outside / "precious"), "keep me whole") << c.name;
        // Outside still holds only precious: no write followed a link, and the dangling link's
        // target was not created.
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1) << c.name;
        // Two entries in data, the saved theme.txt and the untouched tmp entry, show that no
        // pending file stays.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "data"), fs::directory_iterator()), 2) << c.name;
    }
}

// Two writers on one folder (two instances that do not know of each other)
// overlap their saves: a reader sees one whole value at every moment, never
// an empty file or two values torn into one.
TEST_F(StoredFile, two_writers_always_leave_one_whole_value) {
    const fs::path file = dir_ / "theme.txt";
    // Starting from a value the writers also write means any value other than these two shows an
    // empty or torn read.
    ASSERT_TRUE(replace_file(file, "tokyo"));
    constexpr int SAVES = 600;
    // Counts down as each writer ends; the reader loops until both have ended.
    std::atomic<int> writing = 2;
    const auto writer = [&](std::string value) {
        for (int i = 0; i < SAVES; ++i) replace_file(file, value);
        writing -= 1;
    };
    std::thread first(writer, "fsu");
    std::thread second(writer, "tokyo");
    std::set<std::string> seen;
    int reads = 0;
    // At least ten reads happen even if both writers are already done when the loop starts.
    while (writing.load() > 0 || reads < 10) {
        seen.insert(read_raw(file));
        ++reads;
    }
    first.join();
    second.join();
    // One read after both joins checks the final value as well.
    seen.insert(read_raw(file));
    for (const std::string& value : seen) EXPECT_TRUE(value == "fsu" || value == "tokyo") << "seen: " << value;
    // Two writers of 600 saves each, 1200 saves in all, leave no pending file behind.
    EXPECT_EQ(names(), std::vector<std::string>{"theme.txt"});
}

TEST_F(StoredFile, unwritable_location_fails_without_harm) {
    const fs::path blocker = dir_ / "blocker";
    write_raw(blocker, "a file where a directory should be");
    // A regular file stands where the folder of theme.txt would be, so the folder cannot be made;
    // the save returns false and the blocking file keeps its bytes.
    EXPECT_FALSE(replace_file(blocker / "theme.txt", "fsu"));
    EXPECT_EQ(read_raw(blocker), "a file where a directory should be");
}

TEST_F(StoredFile, reads_missing_and_unreadable_files_as_empty) {
    // A missing file and a folder both read as empty text; 4096 is the byte cap.
    EXPECT_EQ(read_trimmed_text(dir_ / "missing.txt", 4096), "");
    EXPECT_EQ(read_trimmed_text(dir_, 4096), "");
    const fs::path file = dir_ / "theme.txt";
    write_raw(file, " tokyo\n");
    EXPECT_EQ(read_trimmed_text(file, 4096), "tokyo");
}

TEST_F(StoredFile, reads_only_a_regular_file_within_the_cap) {
    using Outcome = StoredRead::Outcome;
    // With a cap of 16, the 16-byte file is read and the 17-byte one is refused as Unreadable, so
    // the cap itself is allowed.
    write_raw(dir_ / "at-cap", std::string(16, 'a'));
    write_raw(dir_ / "over-cap", std::string(17, 'a'));
    write_raw(dir_ / "empty", "");
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder");
    // Links are followed, so this one reaches a character device, which is refused as not a
    // regular file rather than read without end.
    fs::create_symlink("/dev/zero", dir_ / "zero");
    fs::create_symlink(dir_ / "at-cap", dir_ / "link-to-file");
    // A dangling link counts as Missing, like a name that does not exist, not as Unreadable.
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    struct Case {
        const char* name;
        Outcome outcome;
        std::string bytes;
        std::string why;
    };
    const Case cases[] = {
        {"at-cap", Outcome::Read, std::string(16, 'a'), ""},
        {"link-to-file", Outcome::Read, std::string(16, 'a'), ""},
        {"empty", Outcome::Read, "", ""},
        {"missing", Outcome::Missing, "", ""},
        {"dangling", Outcome::Missing, "", ""},
        {"over-cap", Outcome::Unreadable, "", "larger than 16 bytes"},
        {"fifo", Outcome::Unreadable, "", "not a regular file"},
        {"folder", Outcome::Unreadable, "", "not a regular file"},
        {"zero", Outcome::Unreadable, "", "not a regular file"},
    };
    for (const Case& c : cases) {
        const StoredRead read = read_stored_file(dir_ / c.name, 16);
        EXPECT_EQ(read.outcome, c.outcome) << c.name;
        EXPECT_EQ(read.bytes, c.bytes) << c.name;
        EXPECT_EQ(read.why, c.why) << c.name;
    }
    // The line starts with the file name, not the full path, and ends with the reason held in why.
    EXPECT_EQ(unreadable_line(dir_ / "fifo", read_stored_file(dir_ / "fifo", 16)), "fifo unreadable: not a regular file");
}

}  // namespace
}  // namespace tavlin
