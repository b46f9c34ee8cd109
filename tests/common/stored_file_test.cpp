#include "common/stored_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "shell_test_support.hpp"

namespace tavlin {
namespace {

namespace fs = std::filesystem;

class StoredFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }

    static void write_raw(const fs::path& file, std::string_view bytes) {
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string read_raw(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    testing::TemporaryDataDir data_dir_;
    const fs::path& dir_ = data_dir_.path();
};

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
        EXPECT_EQ(trim_unicode_white_space(text), "") << ::testing::PrintToString(text);
    }
}

TEST_F(StoredFile, writes_exactly_the_bytes_and_creates_the_directory) {
    const fs::path file = dir_ / "a" / "b" / "theme.txt";
    EXPECT_TRUE(replace_file(file, "tokyo"));
    EXPECT_EQ(read_raw(file), "tokyo");
    EXPECT_TRUE(replace_file(file, "fsu"));
    EXPECT_EQ(read_raw(file), "fsu");
    EXPECT_FALSE(fs::exists(pending_file(file)));
}

TEST_F(StoredFile, failed_rename_keeps_the_previous_choice) {
    const fs::path file = dir_ / "theme.txt";
    write_raw(file, "tokyo");
    const RenameStep failing = [](const fs::path&, const fs::path&, std::error_code& error) {
        error = std::make_error_code(std::errc::io_error);
    };
    EXPECT_FALSE(replace_file(file, "team-alabama", failing));
    EXPECT_EQ(read_raw(file), "tokyo");
    EXPECT_FALSE(fs::exists(pending_file(file)));
}

TEST_F(StoredFile, leftover_of_an_interrupted_write_is_ignored_and_replaced) {
    // A write that stopped before its rename leaves the old file whole and
    // a partial temporary file beside it.
    const fs::path file = dir_ / "mode.txt";
    write_raw(file, "dark");
    write_raw(pending_file(file), "li");
    EXPECT_EQ(read_trimmed_text(file, 4096), "dark");
    EXPECT_TRUE(replace_file(file, "light"));
    EXPECT_EQ(read_raw(file), "light");
    EXPECT_FALSE(fs::exists(pending_file(file)));
}

TEST_F(StoredFile, unwritable_location_fails_without_harm) {
    const fs::path blocker = dir_ / "blocker";
    write_raw(blocker, "a file where a directory should be");
    EXPECT_FALSE(replace_file(blocker / "theme.txt", "fsu"));
    EXPECT_EQ(read_raw(blocker), "a file where a directory should be");
}

TEST_F(StoredFile, reads_missing_and_unreadable_files_as_empty) {
    EXPECT_EQ(read_trimmed_text(dir_ / "missing.txt", 4096), "");
    EXPECT_EQ(read_trimmed_text(dir_, 4096), "");
    const fs::path file = dir_ / "theme.txt";
    write_raw(file, " tokyo\n");
    EXPECT_EQ(read_trimmed_text(file, 4096), "tokyo");
}

TEST_F(StoredFile, reads_only_a_regular_file_within_the_cap) {
    using Outcome = StoredRead::Outcome;
    write_raw(dir_ / "at-cap", std::string(16, 'a'));
    write_raw(dir_ / "over-cap", std::string(17, 'a'));
    write_raw(dir_ / "empty", "");
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder");
    fs::create_symlink("/dev/zero", dir_ / "zero");
    fs::create_symlink(dir_ / "at-cap", dir_ / "link-to-file");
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
    EXPECT_EQ(unreadable_line(dir_ / "fifo", read_stored_file(dir_ / "fifo", 16)), "fifo unreadable: not a regular file");
}

}  // namespace
}  // namespace tavlin
