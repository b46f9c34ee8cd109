/*
 * Checks how the theme id and the colour mode are saved to and loaded from theme.txt and mode.txt
 * in the shell's data directory. The ThemeTestShell fixture supplies shell and data_dir, and its
 * write and read helpers handle raw bytes there. Loading trims surrounding whitespace and then
 * accepts only an exact known word, falling back to "default" or to no mode. Saving writes the
 * bare word and leaves an unchanged file untouched. It also recreates a removed directory, ignores
 * leftover pending files and logs one diagnostics line per failed save.
 */
#include "theme/persistence.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>
#include <vector>

#include "common/stored_file.hpp"
#include "theme_test_shell.hpp"

namespace tavlin::theme {
namespace {

namespace fs = std::filesystem;
using tavlin::testing::diag_log_messages;

class Persistence : public ::testing::Test, protected testing::ThemeTestShell {
protected:
    void write(std::string_view name, std::string_view bytes) {
        // Binary mode and truncation put exactly the given bytes in the file, line ends included.
        std::ofstream out(data_dir.path() / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string read(std::string_view name) const {
        std::ifstream in(data_dir.path() / name, std::ios::binary);
        // Reads every byte unchanged, whitespace included; a missing file gives an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

struct LoadCase {
    std::string stored;
    std::string expected;
};

TEST_F(Persistence, loads_theme_ids_exactly_after_trimming) {
    // Trimming removes the leading and trailing bytes of the halloween case. A change of case, an
    // unknown team, an embedded space or a stray byte next to the word each give "default".
    const LoadCase cases[] = {
        {" tokyo\n", "tokyo"},
        {"tokyo", "tokyo"},
        {"\xC2\xA0halloween\xE2\x80\xA8", "halloween"},
        {"Tokyo", "default"},
        {"team-alabama", "team-alabama"},
        {"team-alabama\r\n", "team-alabama"},
        {"team-Alabama", "default"},
        {"team-", "default"},
        {"team-nowhere", "default"},
        {"team alabama", "default"},
        {"", "default"},
        {"default", "default"},
        {"fourth-of-july", "fourth-of-july"},
        {"tokyo\xFF", "default"},
        {"\xC0\xA0tokyo", "default"},
    };
    for (const LoadCase& c : cases) {
        // Each case overwrites the same file, so no earlier value carries into the next case.
        write(THEME_FILE, c.stored);
        EXPECT_EQ(load_theme_name(shell), c.expected) << ::testing::PrintToString(c.stored);
    }
}

TEST_F(Persistence, loads_modes_exactly_after_trimming) {
    struct ModeCase {
        std::string stored;
        std::optional<ColourMode> expected;
    };
    // "dark light" fails because the whole trimmed text must be one word.
    const ModeCase cases[] = {
        {"dark\n", ColourMode::Dark}, {"  light ", ColourMode::Light}, {"Dark", std::nullopt},
        {"night", std::nullopt},      {"", std::nullopt},              {"dark\xFF", std::nullopt},
        {"dark light", std::nullopt},
    };
    for (const ModeCase& c : cases) {
        write(MODE_FILE, c.stored);
        EXPECT_EQ(load_persisted_mode(shell), c.expected) << ::testing::PrintToString(c.stored);
    }
}

TEST_F(Persistence, missing_files_give_the_defaults) {
    EXPECT_EQ(load_theme_name(shell), "default");
    EXPECT_EQ(load_persisted_mode(shell), std::nullopt);
}

// With no data directory both paths are empty, the loads give the defaults, and the two saves must
// return without writing anything.
TEST(PersistenceWithoutDataDir, nothing_is_read_or_written) {
    window_shell::FakeShell shell;
    EXPECT_EQ(theme_file(shell), std::nullopt);
    EXPECT_EQ(mode_file(shell), std::nullopt);
    EXPECT_EQ(load_theme_name(shell), "default");
    EXPECT_EQ(load_persisted_mode(shell), std::nullopt);
    persist_mode(shell, ColourMode::Dark);
    persist_theme_name(shell, "tokyo");
}

TEST_F(Persistence, files_live_in_the_data_dir) {
    EXPECT_EQ(theme_file(shell), data_dir.path() / "theme.txt");
    EXPECT_EQ(mode_file(shell), data_dir.path() / "mode.txt");
}

TEST_F(Persistence, persists_the_bare_word) {
    persist_mode(shell, ColourMode::Dark);
    // The word is written without a line end, and the second save replaces the first.
    EXPECT_EQ(read(MODE_FILE), "dark");
    persist_mode(shell, ColourMode::Light);
    EXPECT_EQ(read(MODE_FILE), "light");
    EXPECT_EQ(load_persisted_mode(shell), ColourMode::Light);
    persist_theme_name(shell, "team-texas-am");
    EXPECT_EQ(read(THEME_FILE), "team-texas-am");
    EXPECT_EQ(load_theme_name(shell), "team-texas-am");
}

TEST_F(Persistence, creates_a_missing_data_dir) {
    fs::remove_all(data_dir.path());
    persist_mode(shell, ColourMode::Dark);
    EXPECT_EQ(read(MODE_FILE), "dark");
}

TEST_F(Persistence, interrupted_write_keeps_the_previous_choice) {
    // What a crash between writing a pending file and renaming it leaves
    // behind.
    persist_theme_name(shell, "tokyo");
    // A stray pending file is neither read by the load nor removed by the next save.
    write("theme.txt.Ab12Cd", "team-ala");
    EXPECT_EQ(load_theme_name(shell), "tokyo");
    persist_theme_name(shell, "fsu");
    EXPECT_EQ(load_theme_name(shell), "fsu");
    EXPECT_EQ(read("theme.txt.Ab12Cd"), "team-ala");
}

// Every save reaches the disk on the main loop, and the Teams page reports
// its mode again and again: a file that holds the value already is left
// alone.
TEST_F(Persistence, writes_only_a_value_that_changed) {
    // A save that writes a new file and renames it over the old one changes the inode, so an equal
    // inode shows the file was left alone.
    const auto inode = [this](std::string_view name) {
        struct stat status {};
        EXPECT_EQ(::stat((data_dir.path() / name).c_str(), &status), 0);
        return status.st_ino;
    };
    using Persist = std::function<void(const window_shell::WindowShell&, std::string_view)>;
    // Turns the word into a mode so both files run through one loop. The words used here are
    // valid, so the optional always holds a value.
    const Persist persist_mode_word = [](const window_shell::WindowShell& app, std::string_view word) {
        persist_mode(app, *mode_from_word(word));
    };
    for (const auto& [name, persist, first, second] :
         {std::tuple<std::string_view, Persist, const char*, const char*>{MODE_FILE, persist_mode_word, "dark", "light"},
          std::tuple<std::string_view, Persist, const char*, const char*>{THEME_FILE, persist_theme_name, "tokyo",
                                                                          "team-texas-am"}}) {
        persist(shell, first);
        const auto written = inode(name);
        persist(shell, first);
        EXPECT_EQ(inode(name), written) << name;
        persist(shell, second);
        EXPECT_NE(inode(name), written) << name;
        EXPECT_EQ(read(name), second);
        // A hand-edited file with the same word and a line end is rewritten.
        write(name, std::string(second) + "\n");
        persist(shell, second);
        EXPECT_EQ(read(name), second);
    }
    // Skipped and successful saves log nothing.
    EXPECT_TRUE(diag_log_messages(data_dir.path()).empty());
}

TEST_F(Persistence, a_failed_save_writes_one_diagnostics_line) {
    // Directories standing at the file paths make both saves fail.
    fs::create_directory(data_dir.path() / THEME_FILE);
    fs::create_directory(data_dir.path() / MODE_FILE);
    persist_theme_name(shell, "tokyo");
    persist_mode(shell, ColourMode::Dark);
    EXPECT_EQ(diag_log_messages(data_dir.path()),
              (std::vector<std::string>{"could not save theme.txt", "could not save mode.txt"}));
    // The failed save leaves the directory in place.
    EXPECT_TRUE(fs::is_directory(data_dir.path() / THEME_FILE));
}

}  // namespace
}  // namespace tavlin::theme
