#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/diag_log.hpp"
#include "common/stored_file.hpp"
#include "interrupted_save.hpp"
#include "manifest/window_icon.hpp"
#include "pages/slack_shortcut_commands.hpp"
#include "pages/slack_shortcut_store.hpp"
#include "shell/startup.hpp"
#include "shell_test_support.hpp"
#include "theme/persistence.hpp"
#include "window_shell/fake/fake_shell.hpp"

// Data folders set against the program: start-up and every save must
// return, nothing outside the folder may change, and each failure must
// leave its line (in the log, or on standard error when the log itself
// cannot be used).
namespace tavlin {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using window_shell::FakeShell;

const SlackShortcut GENERAL{"T01-C02", "general", "https://app.slack.com/client/T01/C02"};
const std::string GENERAL_FILE =
    "[\n  {\n    \"id\": \"T01-C02\",\n    \"name\": \"general\",\n"
    "    \"url\": \"https://app.slack.com/client/T01/C02\"\n  }\n]";

void write_raw(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Root passes every permission check; while a guard lives, this thread
// gives up that power, so that a read-only folder is read-only for it too.
// Without the power to begin with, it does nothing.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct changed[2] = {saved_[0], saved_[1]};
        changed[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        dropped_ = ::syscall(SYS_capset, &header_, changed) == 0;
    }
    ~WithoutPermissionOverride() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

// What a folder holds, recursively: each name with its kind and its bytes
// or link target, so that any change to it shows.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto name = fs::relative(entry.path(), folder).string();
        const auto status = entry.symlink_status();
        if (fs::is_symlink(status)) {
            found[name] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_regular_file(status)) {
            found[name] = "file " + testing::read_file(entry.path());
        } else if (fs::is_directory(status)) {
            found[name] = "folder";
        } else {
            found[name] = "other " + std::to_string(static_cast<int>(status.type()));
        }
    }
    return found;
}

struct HostileFolder {
    std::string name;
    // Sets the data folder up; `outside` is a folder beside it.
    std::function<void(const fs::path& data, const fs::path& outside)> make;
    // What standard error must say after "tavlin: cannot write the log
    // {path}: ", or empty when it must say nothing.
    std::string log_unusable;
    // Whether the saves cannot be made (each then leaves its line in the
    // log).
    bool saves_fail = false;
    // Names the start-up must have removed.
    std::vector<std::string> gone = {};
    // What else the row asks of the folder afterwards, given its log's
    // messages.
    std::function<void(const fs::path& data, const std::vector<std::string>& lines)> check = {};
    // Names the start-up must have removed that `make` came upon (the
    // pending files of interrupted saves are named at random).
    std::function<std::vector<std::string>()> gone_made = {};
};

// The application's shell on the data folder.
FakeShell::Options app_options(const fs::path& data) {
    FakeShell::Options options;
    options.data_dir = data;
    options.window_icon = manifest::window_icon();
    return options;
}

// Failures name the row, not its bytes.
void PrintTo(const HostileFolder& folder, std::ostream* out) { *out << folder.name; }

void fifo(const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }

// Dates the name itself (a link, not what it leads to) the given time ago.
void last_changed_ago(const fs::path& at, std::chrono::seconds ago) {
    const auto when = std::chrono::system_clock::now() - ago;
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch());
    const timespec times[2] = {{whole.count(), 0}, {whole.count(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, at.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << at;
}

// A log whose every byte tells its position.
std::string numbered_log(std::size_t size) {
    std::string content;
    for (std::size_t i = 0; content.size() < size; ++i) content += i % 97 == 96 ? '\n' : static_cast<char>('!' + i % 90);
    return content;
}

const fs::path LOG = "tavlin-diag.log";
const std::string LINK_LOOP = "Too many levels of symbolic links";

// Saves killed before their rename left their pending files: those an hour
// old go, each named in the log; a younger one may be another instance's
// save in progress.
HostileFolder killed_saves() {
    const auto left = std::make_shared<std::vector<std::string>>();
    return {"pending_files_of_killed_saves",
            [left](const fs::path& data, const fs::path&) {
                left->clear();
                const std::pair<const char*, std::chrono::seconds> saves[] = {
                    {"theme.txt", std::chrono::hours(2)},
                    {"slack-shortcuts.json", std::chrono::hours(24)},
                    {"mode.txt", std::chrono::seconds(120)},
                };
                for (const auto& [file, age] : saves) {
                    const std::string pending = testing::pending_file_of_a_killed_save(data / file, "partial");
                    ASSERT_FALSE(pending.empty()) << file;
                    last_changed_ago(data / pending, age);
                    if (age >= std::chrono::hours(1)) left->push_back(pending);
                }
                std::sort(left->begin(), left->end());
            },
            "", false, {},
            [left](const fs::path&, const std::vector<std::string>& lines) {
                ASSERT_EQ(left->size(), 2u);
                EXPECT_THAT(lines, Contains("removed 2 leftover pending file(s): " + (*left)[0] + ", " + (*left)[1]));
            },
            [left] { return *left; }};
}

// Saves in progress, however old their pending files look: one of another
// process held before its rename, and the leftover of a killed save that
// an open file description of this process holds locked. Both stay.
HostileFolder saves_in_progress() {
    struct Held {
        std::unique_ptr<testing::HeldSave> save;
        FileDescriptor lock;
    };
    const auto held = std::make_shared<Held>();
    return {"pending_files_of_saves_in_progress",
            [held](const fs::path& data, const fs::path&) {
                held->save = std::make_unique<testing::HeldSave>(data / "theme.txt", "fsu");
                ASSERT_FALSE(held->save->pending().empty());
                last_changed_ago(data / held->save->pending(), std::chrono::hours(24));
                const std::string killed = testing::pending_file_of_a_killed_save(data / "mode.txt", "light");
                ASSERT_FALSE(killed.empty());
                held->lock = FileDescriptor(::open((data / killed).c_str(), O_RDONLY | O_CLOEXEC));
                ASSERT_EQ(::flock(held->lock.get(), LOCK_EX | LOCK_NB), 0);
                last_changed_ago(data / killed, std::chrono::hours(24));
            },
            "", false, {},
            [held](const fs::path&, const std::vector<std::string>& lines) {
                EXPECT_THAT(lines, Not(Contains(HasSubstr("leftover pending"))));
                held->save.reset();
                held->lock.close();
            }};
}

std::vector<HostileFolder> hostile_folders() {
    std::vector<HostileFolder> folders = {
        {"log_fifo", [](const fs::path& data, const fs::path&) { fifo(data / LOG); }, "No such device or address"},
        {"log_link_to_a_file_outside",
         [](const fs::path& data, const fs::path& outside) { fs::create_symlink(outside / "big.log", data / LOG); },
         LINK_LOOP},
        {"log_link_to_dev_null", [](const fs::path& data, const fs::path&) { fs::create_symlink("/dev/null", data / LOG); },
         LINK_LOOP},
        {"read_only_folder_with_its_log",
         [](const fs::path& data, const fs::path&) {
             write_raw(data / LOG, "");
             fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
         },
         "", true},
        {"read_only_folder_without_a_log",
         [](const fs::path& data, const fs::path&) {
             fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
         },
         "Permission denied", true},
        // The user's own copies beside the stored files, a day old, whatever
        // their names: the start-up sweep leaves them, and links and
        // folders, alone.
        {"users_own_files_beside_the_stored_ones",
         [](const fs::path& data, const fs::path& outside) {
             for (const char* name : {"slack-shortcuts.json.backup", "theme.txt.before", "tavlin-diag.log.ORIG01",
                                      "mode.txt.Ab3xZ9", "theme.txt.Ab3xZ9.tavlin-pending.old",
                                      "notes.txt.Ab3xZ9.tavlin-pending"}) {
                 write_raw(data / name, "mine");
                 last_changed_ago(data / name, std::chrono::hours(24));
             }
             fs::create_symlink(outside / "big.log", data / "mode.txt.Link01.tavlin-pending");
             last_changed_ago(data / "mode.txt.Link01.tavlin-pending", std::chrono::hours(24));
             fs::create_directory(data / "theme.txt.Fold01.tavlin-pending");
             last_changed_ago(data / "theme.txt.Fold01.tavlin-pending", std::chrono::hours(24));
         },
         "", false, {},
         [](const fs::path&, const std::vector<std::string>& lines) {
             EXPECT_THAT(lines, Not(Contains(HasSubstr("leftover pending"))));
         }},
        killed_saves(),
        saves_in_progress(),
        // No new log can take the old one's name: it is cut where it stands
        // to its last 64 KiB.
        {"read_only_folder_with_its_log_past_the_cap",
         [](const fs::path& data, const fs::path&) {
             write_raw(data / LOG, numbered_log(300'000));
             fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
         },
         "", true, {},
         [](const fs::path& data, const std::vector<std::string>& lines) {
             const std::string log = testing::read_file(data / LOG);
             EXPECT_LE(log.size(), 262'144u);
             const std::string tail = numbered_log(300'000).substr(300'000 - 65'536);
             EXPECT_EQ(log.substr(0, tail.size()), tail);
             // The old log ends inside a line; the banner begins a line of
             // its own.
             ASSERT_NE(tail.back(), '\n');
             const std::string after = log.substr(std::min(tail.size(), log.size()));
             EXPECT_THAT(after, StartsWith("\n["));
             EXPECT_THAT(after, HasSubstr("] " + testing::start_banner() + "\n"));
             EXPECT_THAT(lines, Contains("could not save theme.txt"));
         }},
    };
    const std::pair<std::string, std::string> saved[] = {
        {"theme_txt", "theme.txt"}, {"mode_txt", "mode.txt"}, {"slack_shortcuts_json", "slack-shortcuts.json"}};
    for (const auto& [file, stored] : saved) {
        const fs::path tmp = stored + ".tmp";
        folders.push_back({(file + "_tmp_fifo"),
                           [tmp](const fs::path& data, const fs::path&) { fifo(data / tmp); }, ""});
        folders.push_back({(file + "_tmp_link_outside"),
                           [tmp](const fs::path& data, const fs::path& outside) {
                               fs::create_symlink(outside / "big.log", data / tmp);
                           },
                           ""});
        folders.push_back({(file + "_tmp_folder"),
                           [tmp](const fs::path& data, const fs::path&) {
                               fs::create_directory(data / tmp);
                               write_raw(data / tmp / "inside", "mine");
                           },
                           ""});
    }
    return folders;
}

class HostileDataDir : public ::testing::TestWithParam<HostileFolder> {
protected:
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(data, fs::perms::owner_all, ignored);
    }

    testing::TemporaryDataDir root;
    fs::path data = root.path() / "app.tavlin.desktop";
    fs::path outside = root.path() / "outside";
};

TEST_P(HostileDataDir, the_window_comes_up_every_save_returns_and_each_failure_leaves_its_line) {
    const HostileFolder& folder = GetParam();
    fs::create_directory(data);
    fs::create_directory(outside);
    write_raw(outside / "big.log", std::string(400'000, 'x'));
    folder.make(data, outside);
    const auto outside_before = snapshot(outside);
    const auto data_before_start = snapshot(data);

    FakeShell shell(app_options(data));
    ::testing::internal::CaptureStderr();
    {
        const WithoutPermissionOverride plain_user;
        ASSERT_TRUE(setup_app(shell).ok());
        ASSERT_NE(shell.window("main"), nullptr);
        EXPECT_TRUE(shell.window("main")->visible);
        theme::persist_theme_name(shell, "tokyo");
        theme::persist_mode(shell, theme::ColourMode::Dark);
        pages::persist_slack_shortcuts(shell, {GENERAL});
    }
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(snapshot(outside), outside_before);
    if (folder.log_unusable.empty()) {
        EXPECT_EQ(said, "");
    } else {
        std::string expected = "tavlin: cannot write the log " + (data / LOG).string() + ": " + folder.log_unusable +
                               "; its lines are dropped\n";
        // A failed save that the log cannot hold is said here instead.
        if (folder.saves_fail)
            for (const char* name : {"theme.txt", "mode.txt", "slack-shortcuts.json"})
                expected += "tavlin: could not save " + (data / name).string() + "\n";
        EXPECT_EQ(said, expected);
    }
    // The test reads the log only where it is a file: a FIFO would hold it.
    const bool log_is_a_file = fs::is_regular_file(fs::symlink_status(data / LOG));
    const auto lines = log_is_a_file ? testing::diag_log_messages(data) : std::vector<std::string>{};
    std::vector<std::string> gone = folder.gone;
    if (folder.gone_made) {
        const auto made = folder.gone_made();
        gone.insert(gone.end(), made.begin(), made.end());
    }
    for (const std::string& name : gone) EXPECT_FALSE(fs::exists(fs::symlink_status(data / name))) << name;
    if (folder.check) folder.check(data, lines);
    auto data_before = data_before_start;
    for (const std::string& name : gone) data_before.erase(name);
    if (folder.saves_fail) {
        auto now = snapshot(data);
        now.erase(LOG.string());
        auto before = data_before;
        before.erase(LOG.string());
        EXPECT_EQ(now, before);
        if (folder.log_unusable.empty()) {
            EXPECT_THAT(lines, Contains("could not save theme.txt"));
            EXPECT_THAT(lines, Contains("could not save mode.txt"));
            EXPECT_THAT(lines, Contains("could not save slack-shortcuts.json"));
        }
    } else {
        EXPECT_EQ(testing::read_file(data / "theme.txt"), "tokyo");
        EXPECT_EQ(testing::read_file(data / "mode.txt"), "dark");
        EXPECT_EQ(testing::read_file(data / "slack-shortcuts.json"), GENERAL_FILE);
        // What was there is there as it was, and nothing but the three saved
        // files and the log came to stand beside it.
        auto now = snapshot(data);
        for (const auto& [name, what] : data_before) EXPECT_EQ(now[name], what) << name;
        for (const char* name : {"theme.txt", "mode.txt", "slack-shortcuts.json", "tavlin-diag.log"})
            if (!data_before.contains(name)) now.erase(name);
        for (const auto& [name, what] : data_before) now.erase(name);
        EXPECT_THAT(now, IsEmpty());
        if (folder.log_unusable.empty()) {
            EXPECT_THAT(lines, Contains(StartsWith("=== tavlin start")));
            EXPECT_THAT(lines, Not(Contains(StartsWith("could not save"))));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileDataDir, ::testing::ValuesIn(hostile_folders()),
                         [](const auto& info) { return std::string(info.param.name); });

// A read-only data folder without a log: nothing can be saved, and the log
// cannot say so. Standard error says it, once for each file, and the page
// is told that its pin did not work; the list stays as it was.
TEST(HostileDataDirSaves, a_read_only_folders_failed_saves_reach_stderr_and_a_pin_answers_false) {
    testing::TemporaryDataDir root;
    const fs::path data = root.path() / "app.tavlin.desktop";
    fs::create_directory(data);
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    FakeShell shell(app_options(data));

    ::testing::internal::CaptureStderr();
    {
        const WithoutPermissionOverride plain_user;
        ASSERT_TRUE(setup_app(shell).ok());
        auto* shortcuts = shell.states().find<SlackShortcutsState>();
        ASSERT_NE(shortcuts, nullptr);
        EXPECT_FALSE(pages::tavlin_pin_slack_channel(shell, *shortcuts, "general", GENERAL.url));
        EXPECT_FALSE(pages::tavlin_pin_slack_channel(shell, *shortcuts, "random", GENERAL.url));
        theme::persist_theme_name(shell, "tokyo");
        theme::persist_theme_name(shell, "fsu");
        EXPECT_EQ(pages::tavlin_get_slack_shortcuts(*shortcuts), "[]");
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    fs::permissions(data, fs::perms::owner_all);

    EXPECT_EQ(said, "tavlin: cannot write the log " + (data / LOG).string() +
                        ": Permission denied; its lines are dropped\n"
                        "tavlin: could not save " + (data / "slack-shortcuts.json").string() + "\n"
                        "tavlin: could not save " + (data / "theme.txt").string() + "\n");
    EXPECT_TRUE(fs::is_empty(data));
}

// A pin removed while the folder cannot be saved to would be back at the
// next start: the page is told the removal did not work, and the list it
// reads and the file both still hold the pin.
TEST(HostileDataDirSaves, a_pin_removal_that_cannot_be_saved_answers_false_and_keeps_the_pin) {
    testing::TemporaryDataDir root;
    const fs::path data = root.path() / "app.tavlin.desktop";
    fs::create_directory(data);
    write_raw(data / "slack-shortcuts.json", GENERAL_FILE);
    write_raw(data / LOG, "");
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    FakeShell shell(app_options(data));
    const std::string listed = R"([{"id":"T01-C02","name":"general","url":"https://app.slack.com/client/T01/C02"}])";

    {
        const WithoutPermissionOverride plain_user;
        ASSERT_TRUE(setup_app(shell).ok());
        auto* shortcuts = shell.states().find<SlackShortcutsState>();
        ASSERT_NE(shortcuts, nullptr);
        ASSERT_EQ(pages::tavlin_get_slack_shortcuts(*shortcuts), listed);
        EXPECT_FALSE(pages::tavlin_remove_slack_shortcut(shell, *shortcuts, GENERAL.id));
        EXPECT_EQ(pages::tavlin_get_slack_shortcuts(*shortcuts), listed);
    }
    fs::permissions(data, fs::perms::owner_all);

    EXPECT_EQ(testing::read_file(data / "slack-shortcuts.json"), GENERAL_FILE);
    EXPECT_THAT(testing::diag_log_messages(data), Contains("could not save slack-shortcuts.json"));
}

// A log with another name (a hard link to a file outside the folder, as
// "cp -al" or a restored snapshot leaves it) in a folder where no new log
// can take its name is never cut where it stands, neither at start nor when
// lines take it past the cap while running: the file outside keeps every
// byte it had and gains only the new lines, and the log says once why it
// cannot be trimmed.
TEST(HostileDataDirLog, a_hard_linked_log_in_a_read_only_folder_is_never_cut) {
    testing::TemporaryDataDir root;
    const fs::path data = root.path() / "app.tavlin.desktop";
    const fs::path restored = root.path() / "restored" / "tavlin-diag.log";
    fs::create_directory(data);
    fs::create_directory(restored.parent_path());
    const std::string before = numbered_log(404'000);
    write_raw(restored, before);
    fs::create_hard_link(restored, data / LOG);
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    FakeShell shell(app_options(data));

    {
        const WithoutPermissionOverride plain_user;
        ASSERT_TRUE(setup_app(shell).ok());
        std::string seen = testing::read_file(restored);
        ASSERT_GE(seen.size(), before.size());
        EXPECT_TRUE(seen.compare(0, before.size(), before) == 0) << "cut at start to " << seen.size() << " bytes";
        for (char fill = 'a'; fill < 'f'; ++fill) {
            const std::string message(1000, fill);
            diag_log(shell, message);
            const std::string now = testing::read_file(restored);
            ASSERT_GE(now.size(), seen.size()) << "cut while running to " << now.size() << " bytes";
            EXPECT_TRUE(now.compare(0, seen.size(), seen) == 0) << "changed while running";
            EXPECT_THAT(now.substr(seen.size()), ::testing::MatchesRegex("\\[[0-9]+\\] " + message + "\n"));
            seen = now;
        }
    }
    fs::permissions(data, fs::perms::owner_all);

    const auto lines = testing::diag_log_messages(data);
    const std::string untrimmable = "tavlin-diag.log cannot be trimmed: not replaced, and it has another name";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), untrimmable), 1);
}

}  // namespace
}  // namespace tavlin
