#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "common/text_stash.hpp"
#include "window_shell/window_shell.hpp"

// The page layer's state in the window shell's state registry.
// SlackShortcutsState is registered once at set-up (load_shortcuts); the
// others are made on first use. Each is kept for the shell's life. Any thread.
namespace tavlin {

// One pinned Slack channel: its id ("{team}-{channel}"), its clean
// display name and its canonical address.
struct SlackShortcut {
    std::string id;
    std::string name;
    std::string url;

    bool operator==(const SlackShortcut&) const = default;
};

// The pinned Slack channels in pin order, the order of the rail's buttons.
// Registered once at set-up from the stored file.
struct SlackShortcutsState {
    std::mutex mutex;
    std::vector<SlackShortcut> shortcuts;
};

namespace pages {

// The most recent accepted drop: when it was claimed (milliseconds since the
// Unix epoch) and the key of its paths.
struct DropDedupe {
    std::mutex mutex;
    std::uint64_t time_ms = 0;
    std::string key;
};

// Dropped and attached files.
struct DropState {
    DropDedupe dedupe;
    // Each delivery takes the next token; the first is 1.
    std::atomic<std::uint64_t> next_token{1};
    // Whether an Attach File dialog is open; one at a time.
    std::atomic<bool> attach_picker_open{false};
};

DropState& drop_state(const window_shell::WindowShell& app);

// The pages' reports kept for the pane-diagnose report: the latest Teams and
// Slack layout dumps, and the latest answer of the Slack pane's open-DMs
// function.
struct PageReports {
    TextStash teams_dump;
    TextStash slack_dump;
    TextStash dms_answer;
};

PageReports& page_reports(const window_shell::WindowShell& app);

// slack-shortcuts.json was there at start but did not load, and has not been
// kept aside yet.
struct ShortcutsFileState {
    std::atomic<bool> not_loaded{false};
};

ShortcutsFileState& shortcuts_file_state(const window_shell::WindowShell& app);

}  // namespace pages
}  // namespace tavlin
