#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pages/pages_state.hpp"
#include "window_shell/window_shell.hpp"

// The store of pinned Slack channels: the rule that reads a channel address,
// the cleaning of display names, and slack-shortcuts.json. An unreadable
// file is an empty list (and a diagnostics line); a file that cannot be
// written keeps its old content; a file that did not load is kept aside
// before the first write.
namespace tavlin::pages {

inline constexpr std::string_view SLACK_SHORTCUTS_FILE = "slack-shortcuts.json";
inline constexpr std::size_t SLACK_NAME_MAX_CHARACTERS = 48;
// Slack's ids are a dozen characters. A longer segment is no channel's, and
// a pin of it could not come back: the rail opens and removes a pin by its
// address and id, whose commands take a few KiB of arguments.
inline constexpr std::size_t SLACK_SEGMENT_MAX_CHARACTERS = 64;
// 24 records take a few KiB; a larger file is not a list of ours.
inline constexpr std::size_t SLACK_SHORTCUTS_MAX_BYTES = std::size_t{1} << 20;
// Appended to the file's name for the copy kept of a file that did not load.
inline constexpr std::string_view UNREADABLE_SUFFIX = ".unreadable";

struct SlackChannelParts {
    std::string id;             // "{team}-{channel}"
    std::string canonical_url;  // "https://{client host}/client/{team}/{channel}"
};

// The id and canonical address of a Slack channel address, or none when it
// is not one: https on the Slack client's host exactly, path
// /client/T…/C… or /client/T…/G… (each segment at most 64 characters),
// further segments, query and fragment ignored. Pure.
std::optional<SlackChannelParts> slack_channel_parts(std::string_view url);

// A display name cleaned for the rail: control characters and white-space
// runs become one blank, leading "#" go, at most 48 characters, "channel"
// when nothing is left. Pure.
std::string slack_shortcut_name(std::string_view raw);

// Where the list is kept; none when the data directory is unknown. Any
// thread.
std::optional<std::filesystem::path> slack_shortcuts_file(const window_shell::WindowShell& app);

// The records of a file's text that pass the rules, rebuilt canonical, in
// file order; none for any text that is not exactly one array of records.
// Pure.
std::optional<std::vector<SlackShortcut>> loadable_slack_shortcuts(std::string_view text);

// The same, with an empty list for a text that does not load. Pure.
std::vector<SlackShortcut> parse_slack_shortcuts(std::string_view text);

// The list in the file's pretty form ("[]" when empty), or none when it
// cannot be serialised. Pure.
std::optional<std::string> slack_shortcuts_file_text(const std::vector<SlackShortcut>& shortcuts);

// The list as one compact JSON line, or none when it cannot be serialised.
// Pure.
std::optional<std::string> slack_shortcuts_compact_json(const std::vector<SlackShortcut>& shortcuts);

// Reads the stored list; never fails. A file that is there but is no small
// regular file leaves a diagnostics line; one that is there but did not
// load is marked for keeping aside. Called once, by load_shortcuts.
std::vector<SlackShortcut> load_slack_shortcuts(const window_shell::WindowShell& app);

// Set-up, main thread, once: registers SlackShortcutsState with the stored
// list.
void load_shortcuts(window_shell::WindowShell& app);

// Replaces the stored list. Before the first write over a file that did not
// load, that file is renamed to slack-shortcuts.json.unreadable (replacing
// an older copy, a file or a link, but nothing else: a folder there is
// kept) with a diagnostics line; when that fails, nothing is written. The
// caller holds the list's lock, so writes never overlap. Answers whether
// the list is saved (true without a data directory, where nothing can be);
// a failed save is reported (report_failed_save).
bool persist_slack_shortcuts(const window_shell::WindowShell& app, const std::vector<SlackShortcut>& shortcuts);

}  // namespace tavlin::pages
