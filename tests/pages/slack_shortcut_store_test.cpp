/*
 * Tests for the Slack shortcut store. slack_channel_parts turns a page address into a pin id and a
 * canonical address, or refuses it, and slack_shortcut_name cleans the name a page sends. Pins are
 * written as pretty file text or compact JSON, and parse_slack_shortcuts reads text back, keeping
 * only a wholly valid array. load_slack_shortcuts and persist_slack_shortcuts use a FakeShell's
 * data directory, and the tests call load before persist because whether a bad file is kept aside
 * depends on what that load met.
 */
#include "pages/slack_shortcut_store.hpp"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin::pages {
namespace {

using testing::read_file;
using testing::TemporaryDataDir;
using testing::with_data_dir;

// One address case: name becomes the test's name, and an empty expected means the address must be
// refused; otherwise it holds the pin id and the canonical address.
struct PartsCase {
    const char* name;
    const char* url;
    std::optional<std::pair<std::string, std::string>> expected;
};

// The form every T01/C02 address is reduced to: scheme and host in lower case, with no port, user
// info, query, fragment or later segments.
const std::string CANONICAL = "https://app.slack.com/client/T01/C02";

// Ids as long as a pin holds them (64 characters), and one character longer.
const std::string LONGEST_TEAM = "T" + std::string(63, 'A');
// Each id is 1 letter plus 63 more, so 64 characters, the most a pin holds.
const std::string LONGEST_CHANNEL = "C" + std::string(63, 'B');
const std::string LONGEST = "https://app.slack.com/client/" + LONGEST_TEAM + "/" + LONGEST_CHANNEL;
// One more 'A' makes the team segment 65 characters, so this address must be refused; CHANNEL_PAST
// does the same for the channel.
const std::string TEAM_PAST = "https://app.slack.com/client/" + LONGEST_TEAM + "A/C02";
const std::string CHANNEL_PAST = "https://app.slack.com/client/T01/" + LONGEST_CHANNEL + "B";

// The c_str() pointers below stay valid because LONGEST, TEAM_PAST and CHANNEL_PAST are
// namespace-scope strings defined above this table in the same file, so they are built first and
// outlive it.
const std::vector<PartsCase> PARTS_CASES = {
    {"bare_channel", "https://app.slack.com/client/T01/C02", std::pair{"T01-C02", CANONICAL}},
    {"thread_and_query", "https://app.slack.com/client/T01/C02/thread/C02-1?x=1#f", std::pair{"T01-C02", CANONICAL}},
    {"trailing_slash", "https://app.slack.com/client/T01/C02/", std::pair{"T01-C02", CANONICAL}},
    {"upper_case_scheme_and_host", "HTTPS://APP.SLACK.COM/client/T01/C02", std::pair{"T01-C02", CANONICAL}},
    {"port_is_dropped", "https://app.slack.com:8443/client/T01/C02", std::pair{"T01-C02", CANONICAL}},
    {"user_info_is_dropped", "https://u:p@app.slack.com/client/T01/C02", std::pair{"T01-C02", CANONICAL}},
    {"private_channel", "https://app.slack.com/client/T0A1B2C3D/G0E4F5",
     std::pair{"T0A1B2C3D-G0E4F5", "https://app.slack.com/client/T0A1B2C3D/G0E4F5"}},
    {"mixed_case_rest", "https://app.slack.com/client/Tab9/Cxy7",
     std::pair{"Tab9-Cxy7", "https://app.slack.com/client/Tab9/Cxy7"}},
    {"blanks_and_tabs_around", " \thttps://app.slack.com/client/T01/\tC02\n ", std::pair{"T01-C02", CANONICAL}},
    {"backslashes_as_slashes", "https://app.slack.com\\client\\T01\\C02", std::pair{"T01-C02", CANONICAL}},
    {"dot_segments_resolved", "https://app.slack.com/client/x/../T01/./C02", std::pair{"T01-C02", CANONICAL}},
    {"encoded_dot_segments", "https://app.slack.com/client/T01/C09/%2E%2e/C02", std::pair{"T01-C02", CANONICAL}},
    {"encoded_host", "https://app%2Eslack.com/client/T01/C02", std::pair{"T01-C02", CANONICAL}},
    // Raw characters the engine leaves in location.href, and stray ones in
    // the query or fragment: only scheme, host and path are read.
    {"raw_brackets_in_query", "https://app.slack.com/client/T01/C02?x=[1]", std::pair{"T01-C02", CANONICAL}},
    {"raw_bar_in_fragment", "https://app.slack.com/client/T01/C02#a|b", std::pair{"T01-C02", CANONICAL}},
    {"raw_bar_in_later_segment", "https://app.slack.com/client/T01/C02/thread/x|y", std::pair{"T01-C02", CANONICAL}},
    {"second_hash", "https://app.slack.com/client/T01/C02#a#b", std::pair{"T01-C02", CANONICAL}},
    {"stray_percent_in_query", "https://app.slack.com/client/T01/C02?x=%zz", std::pair{"T01-C02", CANONICAL}},
    {"raw_braces_and_caret_later", "https://app.slack.com/client/T01/C02/{x}^/%", std::pair{"T01-C02", CANONICAL}},
    {"non_ascii_later", "https://app.slack.com/client/T01/C02/\xC3\xA9?q=\xC3\xA9", std::pair{"T01-C02", CANONICAL}},
    {"longest_ids", LONGEST.c_str(), std::pair{LONGEST_TEAM + "-" + LONGEST_CHANNEL, LONGEST}},
    {"team_segment_past_64", TEAM_PAST.c_str(), std::nullopt},
    {"channel_segment_past_64", CHANNEL_PAST.c_str(), std::nullopt},
    {"query_right_after_host", "https://app.slack.com?/client/T01/C02", std::nullopt},
    {"raw_bar_in_channel", "https://app.slack.com/client/T01/C0|2", std::nullopt},
    {"trailing_dot_host", "https://app.slack.com./client/T01/C02", std::nullopt},
    {"dots_climb_out_of_client", "https://app.slack.com/client/../T01/C02/C03", std::nullopt},
    {"direct_message", "https://app.slack.com/client/T01/D02", std::nullopt},
    {"lower_case_team", "https://app.slack.com/client/t01/C02", std::nullopt},
    {"lower_case_channel", "https://app.slack.com/client/T01/c02", std::nullopt},
    {"bare_team_letter", "https://app.slack.com/client/T/C02", std::nullopt},
    {"bare_channel_letter", "https://app.slack.com/client/T01/C", std::nullopt},
    {"encoded_segment", "https://app.slack.com/client/T01/C0%41", std::nullopt},
    {"non_ascii_segment", "https://app.slack.com/client/T01/C0\xC3\xA9", std::nullopt},
    {"two_segments", "https://app.slack.com/client/T01", std::nullopt},
    {"not_client", "https://app.slack.com/clients/T01/C02", std::nullopt},
    {"subdomain", "https://x.app.slack.com/client/T01/C02", std::nullopt},
    {"other_slack_host", "https://slack.com/client/T01/C02", std::nullopt},
    {"workspace_host", "https://acme.slack.com/client/T01/C02", std::nullopt},
    {"http", "http://app.slack.com/client/T01/C02", std::nullopt},
    {"relative", "/client/T01/C02", std::nullopt},
    {"not_a_url", "app.slack.com/client/T01/C02", std::nullopt},
    {"empty", "", std::nullopt},
};

// Parameterised over PARTS_CASES, one test per row.
class SlackChannelParts : public ::testing::TestWithParam<PartsCase> {};

// Checks that both sides agree on whether a result exists before dereferencing expected, so a
// refused case never reads an empty optional.
TEST_P(SlackChannelParts, reads_id_and_canonical_address) {
    const auto& c = GetParam();
    auto parts = slack_channel_parts(c.url);
    // ASSERT rather than EXPECT, so a wrong has_value stops the case before parts or expected is
    // dereferenced.
    ASSERT_EQ(parts.has_value(), c.expected.has_value()) << c.url;
    if (parts) {
        EXPECT_EQ(parts->id, c.expected->first);
        EXPECT_EQ(parts->canonical_url, c.expected->second);
    }
}

// Each row's name becomes its test name; GoogleTest accepts only letters, digits and underscores
// there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Table, SlackChannelParts, ::testing::ValuesIn(PARTS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// raw is a std::string, not a C string, so rows can hold bytes such as \x01 and \x7F and be built
// with repeat.
struct NameCase {
    const char* name;
    std::string raw;
    std::string expected;
};

// Concatenates piece times times; zero or a negative count gives an empty string.
std::string repeat(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Worked rows: "## team   news" loses its leading hashes and its run of blanks becomes one, giving
// "team news"; a name left empty becomes "channel". The limit counts characters, not bytes: 48
// four-byte characters (192 bytes) are kept whole, and 47 letters plus " bcd" keep the blank as
// the 48th character. Only the hashes at the very start go: in "# # x" the second hash follows a
// blank and is kept.
const std::vector<NameCase> NAME_CASES = {
    {"hash_and_blanks", "  #general ", "general"},
    {"two_hashes_and_runs", "## team   news", "team news"},
    {"lone_hash", "#", "channel"},
    {"empty", "", "channel"},
    {"only_blanks", " \t\n ", "channel"},
    {"tab_inside", "team\tnews", "team news"},
    {"line_feed_inside", "team\nnews", "team news"},
    {"control_characters", std::string("a\x01") + "b\x7F" + "c\xC2\x90" + "d", "a b c d"},
    {"no_break_space_run", "a\xC2\xA0\xE3\x80\x80 b", "a b"},
    {"hash_after_blank_kept", "a #b", "a #b"},
    {"hashes_then_blank", "# # x", "# x"},
    {"cut_at_48", repeat("a", 60), repeat("a", 48)},
    {"cut_keeps_blank", repeat("a", 47) + " bcd", repeat("a", 47) + " "},
    {"astral_48_whole", repeat("\xF0\x9F\x98\x80", 48), repeat("\xF0\x9F\x98\x80", 48)},
    {"astral_cut", repeat("\xF0\x9F\x98\x80", 50), repeat("\xF0\x9F\x98\x80", 48)},
    {"quotes_kept", "say \"hi\" \\o/", "say \"hi\" \\o/"},
};

// Parameterised over NAME_CASES.
class SlackShortcutName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SlackShortcutName, cleans_the_display_name) {
    EXPECT_EQ(slack_shortcut_name(GetParam().raw), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SlackShortcutName, ::testing::ValuesIn(NAME_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A page may send a name of megabytes: cleaning stops once it has its 48
// characters. The name's text runs on into memory that cannot be read, so
// a cleaner that looks past them fails the test by crashing.
TEST(SlackShortcutNameCut, reads_no_further_than_the_48th_character) {
    // Page size from the system, so the two pages below are exactly one readable page followed by
    // one that is not.
    const long page = sysconf(_SC_PAGESIZE);
    // Two pages side by side, so the end of the first is directly followed by the second.
    void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    // Takes away all access to the second page, so any read past the end of the first one faults
    // and the test crashes.
    ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
    struct Case {
        std::string readable;
        std::string expected;
    };
    // Each readable text ends where the cleaner should stop: after 48 letters behind leading
    // blanks and hashes, after 47 letters and one blank run cut to a single blank, and after 48
    // two-byte characters, which are 96 bytes.
    const Case cases[] = {
        {"  ## " + repeat("a", 48), repeat("a", 48)},
        {repeat("a", 47) + " \t b", repeat("a", 47) + " "},
        {repeat("\xC3\xA9", 48), repeat("\xC3\xA9", 48)},
    };
    // Every case reuses the same readable page; each copy only has to reach the page's last byte,
    // so leftovers from an earlier case lie before the text and are never read.
    for (const Case& c : cases) {
        // end is the first byte of the protected page.
        char* end = static_cast<char*>(pages) + page;
        // Puts the text so that its last byte is the last readable byte.
        std::memcpy(end - c.readable.size(), c.readable.data(), c.readable.size());
        // The view claims a page more than can be read.
        const std::string_view name(end - c.readable.size(), c.readable.size() + static_cast<std::size_t>(page));
        EXPECT_EQ(slack_shortcut_name(name), c.expected);
    }
    // Gives back both pages, with the same length as the mapping.
    munmap(pages, 2 * page);
}

// Pretty form: two-space indent, members in the order id, name, url, quotes and backslashes
// escaped, and no newline at the end; an empty list is "[]" in both forms.
TEST(SlackShortcutsFile, pretty_form_byte_for_byte) {
    std::vector<SlackShortcut> list = {
        {"T01-C02", "general", "https://app.slack.com/client/T01/C02"},
        {"T01-G03", "say \"hi\" \\", "https://app.slack.com/client/T01/G03"},
    };
    EXPECT_EQ(*slack_shortcuts_file_text(list),
              "[\n"
              "  {\n"
              "    \"id\": \"T01-C02\",\n"
              "    \"name\": \"general\",\n"
              "    \"url\": \"https://app.slack.com/client/T01/C02\"\n"
              "  },\n"
              "  {\n"
              "    \"id\": \"T01-G03\",\n"
              "    \"name\": \"say \\\"hi\\\" \\\\\",\n"
              "    \"url\": \"https://app.slack.com/client/T01/G03\"\n"
              "  }\n"
              "]");
    EXPECT_EQ(*slack_shortcuts_file_text({}), "[]");
    // The compact form has the same members and escapes with no white space at all.
    EXPECT_EQ(*slack_shortcuts_compact_json(list),
              "[{\"id\":\"T01-C02\",\"name\":\"general\",\"url\":\"https://app.slack.com/client/T01/C02\"},"
              "{\"id\":\"T01-G03\",\"name\":\"say \\\"hi\\\" \\\\\",\"url\":\"https://app.slack.com/client/T01/G03\"}]");
    EXPECT_EQ(*slack_shortcuts_compact_json({}), "[]");
}

TEST(SlackShortcutsFile, control_characters_escape_in_lower_case) {
    std::vector<SlackShortcut> list = {{"T1-C1", "a\x1f\tb", "u"}};
    EXPECT_NE(slack_shortcuts_compact_json(list)->find("\"a\\u001f\\tb\""), std::string::npos);
}

// The one record most load cases expect.
const SlackShortcut GENERAL{"T01-C02", "general", "https://app.slack.com/client/T01/C02"};

struct LoadCase {
    const char* name;
    std::string text;
    std::vector<SlackShortcut> expected;
};

// Records may be objects with the three members in any order or arrays of exactly three strings;
// unknown members are skipped. A repeated member, a missing or non-string member, a wrong array
// length, trailing text or bytes after a NUL, invalid UTF-8 or a top-level object empties the
// whole result. Records whose url is refused, or whose id is not the one the url gives, are
// dropped one by one while the rest load. Names are cleaned, urls made canonical, and repeated ids
// kept.
const std::vector<LoadCase> LOAD_CASES = {
    {"empty_text", "", {}},
    {"empty_array", "[]", {}},
    {"white_space_around", " \n[ ]\n ", {}},
    {"object_record",
     R"([{"id":"T01-C02","name":"general","url":"https://app.slack.com/client/T01/C02"}])", {GENERAL}},
    {"members_in_any_order",
     R"([{"url":"https://app.slack.com/client/T01/C02","name":"general","id":"T01-C02"}])", {GENERAL}},
    {"three_string_array", R"([["T01-C02","general","https://app.slack.com/client/T01/C02"]])", {GENERAL}},
    {"extra_keys_skipped",
     R"([{"id":"T01-C02","x":[1,{}],"name":"general","url":"https://app.slack.com/client/T01/C02"}])", {GENERAL}},
    {"name_cleaned_url_canonical",
     R"([{"id":"T01-C02","name":"  #general ","url":"https://app.slack.com/client/T01/C02/thread/C02-9?x=1"}])",
     {GENERAL}},
    {"duplicate_member",
     R"([{"id":"T01-C02","id":"T01-C02","name":"general","url":"https://app.slack.com/client/T01/C02"}])", {}},
    {"duplicate_extra_member",
     R"([{"id":"T01-C02","x":1,"x":2,"name":"general","url":"https://app.slack.com/client/T01/C02"}])", {}},
    {"missing_member_spoils_all",
     R"([["T01-C02","general","https://app.slack.com/client/T01/C02"],{"id":"T01-C03","name":"x"}])", {}},
    {"non_string_member", R"([{"id":"T01-C02","name":7,"url":"https://app.slack.com/client/T01/C02"}])", {}},
    {"two_element_array", R"([["T01-C02","general"]])", {}},
    {"four_element_array", R"([["T01-C02","general","https://app.slack.com/client/T01/C02","x"]])", {}},
    {"second_value_after_array", "[] []", {}},
    // The JSON reader stops at a NUL byte; what follows it must still spoil
    // the file.
    {"nul_then_garbage",
     std::string(R"([["T01-C02","general","https://app.slack.com/client/T01/C02"]])") + '\0' + "garbage", {}},
    {"nul_at_the_end", std::string(R"([["T01-C02","general","https://app.slack.com/client/T01/C02"]])") + '\0',
     {}},
    {"object_at_top", R"({"id":"T01-C02"})", {}},
    {"not_json", "[", {}},
    {"not_utf8", "[\"\xff\"]", {}},
    {"id_of_other_channel_dropped",
     R"([["T01-C09","a","https://app.slack.com/client/T01/C02"],["T01-C02","general","https://app.slack.com/client/T01/C02"]])",
     {GENERAL}},
    {"bad_url_dropped", R"([["T01-D02","dm","https://app.slack.com/client/T01/D02"]])", {}},
    // A record no rail could send back: ids of 2,500 letters.
    {"ids_too_long_to_send_back_dropped",
     "[[\"T" + std::string(2499, 'A') + "-C" + std::string(2499, 'B') + "\",\"x\",\"https://app.slack.com/client/T" +
         std::string(2499, 'A') + "/C" + std::string(2499, 'B') + "\"]," +
         R"(["T01-C02","general","https://app.slack.com/client/T01/C02"]])",
     {GENERAL}},
    {"same_id_twice_kept",
     R"([["T01-C02","general","https://app.slack.com/client/T01/C02"],["T01-C02","general","https://app.slack.com/client/T01/C02"]])",
     {GENERAL, GENERAL}},
};

// Parameterised over LOAD_CASES.
class LoadSlackShortcuts : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadSlackShortcuts, keeps_only_a_wholly_valid_array) {
    EXPECT_EQ(parse_slack_shortcuts(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadSlackShortcuts, ::testing::ValuesIn(LOAD_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes, reads back and writes again in one data directory, then lists it.
TEST(SlackShortcutsStore, loads_what_it_persisted_and_writes_through_no_leftover_file) {
    TemporaryDataDir dir;
    window_shell::FakeShell app(with_data_dir(dir));
    // Despite its name, this is the shortcuts file directly in the data directory.
    const auto nested = dir.path() / "slack-shortcuts.json";
    // No file yet: the load gives an empty list.
    EXPECT_TRUE(load_slack_shortcuts(app).empty());

    persist_slack_shortcuts(app, {GENERAL});
    EXPECT_EQ(read_file(nested),
              "[\n  {\n    \"id\": \"T01-C02\",\n    \"name\": \"general\",\n"
              "    \"url\": \"https://app.slack.com/client/T01/C02\"\n  }\n]");
    EXPECT_EQ(load_slack_shortcuts(app), std::vector<SlackShortcut>{GENERAL});

    // An empty list is still written, as "[]", rather than removing the file.
    persist_slack_shortcuts(app, {});
    EXPECT_EQ(read_file(nested), "[]");
    // Only the shortcuts file may remain: no other entry from the writes is left in the directory.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"slack-shortcuts.json"});
}

// The data directory is two levels that do not exist yet; persist has to create both for the load
// after it to see the pin.
TEST(SlackShortcutsStore, creates_a_missing_data_directory) {
    TemporaryDataDir dir;
    window_shell::FakeShell::Options options;
    options.data_dir = dir.path() / "a" / "b";
    window_shell::FakeShell app(options);
    persist_slack_shortcuts(app, {GENERAL});
    EXPECT_EQ(load_slack_shortcuts(app), std::vector<SlackShortcut>{GENERAL});
}

// A file the user made that does not load (a hand edit with one comma too
// many) must not be destroyed by the next pin.
TEST(SlackShortcutsStore, a_file_that_did_not_load_is_kept_aside_before_the_first_write) {
    // A trailing comma after the last element, which the loader refuses.
    const std::string hand_edited =
        "[\n  [\"T01-C02\", \"general\", \"https://app.slack.com/client/T01/C02\"],\n]\n";
    TemporaryDataDir dir;
    const auto file = dir.path() / "slack-shortcuts.json";
    const auto aside = dir.path() / "slack-shortcuts.json.unreadable";
    // An older copy already at the aside name; the first write must replace it.
    std::ofstream(aside) << "an older copy";
    std::ofstream(file) << hand_edited;
    window_shell::FakeShell app(with_data_dir(dir));
    // The refused file loads as no pins and is left untouched by the load.
    EXPECT_TRUE(load_slack_shortcuts(app).empty());
    EXPECT_EQ(read_file(file), hand_edited);

    // The calls below rely on diag_log_messages_since moving mark past what it returned: the later
    // call expects nothing although the first line is still in the log.
    std::size_t mark = 0;
    persist_slack_shortcuts(app, {GENERAL});
    // The first persist moved the hand edit to the aside name before writing the new file.
    EXPECT_EQ(read_file(aside), hand_edited);
    EXPECT_EQ(load_slack_shortcuts(app), std::vector<SlackShortcut>{GENERAL});
    EXPECT_EQ(testing::diag_log_messages_since(dir.path(), mark),
              std::vector<std::string>{
                  "slack shortcuts: kept slack-shortcuts.json as slack-shortcuts.json.unreadable, which did not load"});

    // Only the first write: later ones replace the file the application
    // wrote itself, and the copy stays.
    persist_slack_shortcuts(app, {});
    EXPECT_EQ(read_file(file), "[]");
    EXPECT_EQ(read_file(aside), hand_edited);
    EXPECT_TRUE(testing::diag_log_messages_since(dir.path(), mark).empty());
}

// The aside name is the user's as much as any: only a file or a link there
// is replaced (a link itself, never what it leads to). Whatever else stands
// there (a folder with the user's files in it, a FIFO) is kept as it is,
// and so is the file that did not load: nothing is written, and the log
// says why, at every save that meets it.
TEST(SlackShortcutsStore, only_a_file_or_a_link_at_the_aside_name_is_replaced) {
    namespace fs = std::filesystem;
    // A trailing comma again, so the load fails and the first persist tries to keep the file
    // aside.
    const std::string hand_edited = "[\"T01-C02\", ]";
    // The line logged at each persist that finds something other than a file or a link at the
    // aside name.
    const std::string refused =
        "slack shortcuts: could not keep slack-shortcuts.json as slack-shortcuts.json.unreadable (something that is "
        "not a file is there, and is kept); not written";
    // make builds what stands at the aside name, next to a folder outside the data directory;
    // replaced says whether persist may put the failed file there.
    struct Case {
        const char* name;
        std::function<void(const fs::path& aside, const fs::path& outside)> make;
        bool replaced;
    };
    // Links of every kind count as replaceable, whatever they lead to: the link itself is swapped
    // for a regular file.
    const Case cases[] = {
        {"a file", [](const fs::path& aside, const fs::path&) { std::ofstream(aside) << "an older copy"; }, true},
        {"a link to a file outside",
         [](const fs::path& aside, const fs::path& outside) { fs::create_symlink(outside / "precious", aside); }, true},
        {"a link to a folder outside",
         [](const fs::path& aside, const fs::path& outside) { fs::create_symlink(outside, aside); }, true},
        {"a dangling link",
         [](const fs::path& aside, const fs::path& outside) { fs::create_symlink(outside / "gone", aside); }, true},
        {"a folder with the user's file",
         [](const fs::path& aside, const fs::path&) {
             fs::create_directory(aside);
             std::ofstream(aside / "inside.txt") << "mine";
         },
         false},
        {"an empty folder", [](const fs::path& aside, const fs::path&) { fs::create_directory(aside); }, false},
        {"a FIFO", [](const fs::path& aside, const fs::path&) { ASSERT_EQ(::mkfifo(aside.c_str(), 0600), 0); }, false},
    };
    // Each case gets its own root, so no case sees what another left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDataDir root;
        const fs::path data = root.path() / "data";
        const fs::path outside = root.path() / "outside";
        fs::create_directory(data);
        fs::create_directory(outside);
        // precious lets the test see that nothing was written through a link leading outside.
        std::ofstream(outside / "precious") << "keep me";
        const auto file = data / "slack-shortcuts.json";
        const auto aside = data / "slack-shortcuts.json.unreadable";
        std::ofstream(file) << hand_edited;
        c.make(aside, outside);
        // symlink_status reads the link itself, not its target, so the type recorded is what
        // stands at the name.
        const fs::file_type aside_type = fs::symlink_status(aside).type();
        window_shell::FakeShell app(window_shell::FakeShell::Options{.data_dir = data});
        EXPECT_TRUE(load_slack_shortcuts(app).empty());

        // Two persists: when replaced, only the first one keeps the file aside and logs it; when
        // refused, each persist meets the obstacle again and logs it again.
        std::size_t mark = 0;
        persist_slack_shortcuts(app, {GENERAL});
        persist_slack_shortcuts(app, {GENERAL});

        // Outside still holds exactly its one file, unchanged.
        EXPECT_EQ(read_file(outside / "precious"), "keep me");
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
        if (c.replaced) {
            // symlink_status again, so a link left at the name fails this check even if it leads
            // to a regular file.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(aside)));
            EXPECT_EQ(read_file(aside), hand_edited);
            EXPECT_EQ(load_slack_shortcuts(app), std::vector<SlackShortcut>{GENERAL});
            EXPECT_EQ(testing::diag_log_messages_since(data, mark),
                      std::vector<std::string>{"slack shortcuts: kept slack-shortcuts.json as "
                                               "slack-shortcuts.json.unreadable, which did not load"});
        } else {
            // When refused, the file that did not load is not overwritten and the new pin is not
            // written.
            EXPECT_EQ(read_file(file), hand_edited);
            EXPECT_EQ(fs::symlink_status(aside).type(), aside_type);
            // Only folders have contents to check: inside.txt must still be there for the folder
            // holding the user's file (its case name ends in "file") and must not appear in the
            // empty one.
            if (aside_type == fs::file_type::directory) {
                EXPECT_EQ(fs::exists(aside / "inside.txt") ? read_file(aside / "inside.txt") : "",
                          std::string(c.name).ends_with("file") ? "mine" : "");
            }
            EXPECT_EQ(testing::diag_log_messages_since(data, mark), (std::vector<std::string>{refused, refused}));
        }
    }
}

// Missing, empty, "[]", and a file whose only record is dropped: the last one parses, so it counts
// as loaded even though it gives no pins, and nothing is kept aside.
TEST(SlackShortcutsStore, files_that_loaded_or_were_missing_or_empty_are_not_kept) {
    for (const std::optional<std::string>& stored :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("[]"),
          std::optional<std::string>(R"([["T01-D02","dm","https://app.slack.com/client/T01/D02"]])")}) {
        TemporaryDataDir dir;
        if (stored) std::ofstream(dir.path() / "slack-shortcuts.json") << *stored;
        window_shell::FakeShell app(with_data_dir(dir));
        (void)load_slack_shortcuts(app);
        persist_slack_shortcuts(app, {GENERAL});
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "slack-shortcuts.json.unreadable"))
            << stored.value_or("(missing)");
        EXPECT_EQ(load_slack_shortcuts(app), std::vector<SlackShortcut>{GENERAL});
    }
}

// A folder at the file's own name, with the user's file in it.
TEST(SlackShortcutsStore, a_folder_in_the_files_place_is_kept_aside_whole) {
    TemporaryDataDir dir;
    const auto file = dir.path() / "slack-shortcuts.json";
    std::filesystem::create_directory(file);
    std::ofstream(file / "inside.txt") << "mine";
    window_shell::FakeShell app(with_data_dir(dir));
    EXPECT_TRUE(load_slack_shortcuts(app).empty());
    // After the failed load, persist moves the whole folder, contents included, to the aside name
    // and writes the file in its place.
    persist_slack_shortcuts(app, {GENERAL});
    EXPECT_EQ(read_file(dir.path() / "slack-shortcuts.json.unreadable" / "inside.txt"), "mine");
    EXPECT_EQ(load_slack_shortcuts(app), std::vector<SlackShortcut>{GENERAL});
}

// The pins still hold in memory, but the next start will not have them:
// the log says so, as it does for the theme.
TEST(SlackShortcutsStore, a_failed_save_writes_one_diagnostics_line) {
    // The same folder as above, but no load runs before persist, so there is no failed load to
    // keep aside and the folder blocks the write.
    TemporaryDataDir dir;
    std::filesystem::create_directory(dir.path() / "slack-shortcuts.json");
    std::ofstream(dir.path() / "slack-shortcuts.json" / "inside.txt") << "mine";
    window_shell::FakeShell app(with_data_dir(dir));
    persist_slack_shortcuts(app, {GENERAL});
    // Exactly one line, and the folder's contents are left as they were.
    EXPECT_EQ(testing::diag_log_messages(dir.path()), std::vector<std::string>{"could not save slack-shortcuts.json"});
    EXPECT_EQ(read_file(dir.path() / "slack-shortcuts.json" / "inside.txt"), "mine");
}

// A FakeShell built with no options has no data directory: there is no file path, the load gives
// no pins, and the persist has nowhere to write.
TEST(SlackShortcutsStore, without_a_data_directory_reads_nothing_and_writes_nothing) {
    window_shell::FakeShell app;
    EXPECT_FALSE(slack_shortcuts_file(app).has_value());
    EXPECT_TRUE(load_slack_shortcuts(app).empty());
    persist_slack_shortcuts(app, {GENERAL});
}

}  // namespace
}  // namespace tavlin::pages
