#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/diag_log.hpp"
#include "common/text_stash.hpp"
#include "window_shell/window_shell.hpp"

// The application's shared state. ThemeState, ChromeState, ThemeChecks and
// SlackShortcutsState live in the window shell's registry under their own
// type, as the menu builder and the setup hook register them; everything
// else that lives as long as the application is held by one AppState, so
// that a new shell starts with a clean slate.
namespace tavlin {

// The current theme id.
struct ThemeState {
    std::mutex mutex;
    std::string name;
};

// The colour mode the Teams page last settled on: "dark", "light" or none.
struct ChromeState {
    std::mutex mutex;
    std::optional<std::string> mode;
};

// The Theme menu's 78 check items by menu id, which is also what the window
// shell ticks an item by. Filled once by the menu builder; read without a
// lock.
struct ThemeChecks {
    std::vector<std::string> items;
};

// One pinned Slack channel: its id ("{team}-{channel}"), its clean
// display name and its canonical address.
struct SlackShortcut {
    std::string id;
    std::string name;
    std::string url;

    bool operator==(const SlackShortcut&) const = default;
};

// The pinned Slack channels in pin order, the order of the rail's buttons.
// Registered once by the menu builder from the stored file.
struct SlackShortcutsState {
    std::mutex mutex;
    std::vector<SlackShortcut> shortcuts;
};

// The Safe Links dismissals already issued, as (web-view label,
// interstitial address) pairs in the order they were issued; at most one
// pair per label.
struct DismissalGuard {
    std::vector<std::pair<std::string, std::string>> entries;

    // Removes the label's pairs; the others keep their order. The caller
    // holds the mutex of the record this guard belongs to.
    void forget(const std::string& label);
};

// Held only for bookkeeping, never while evaluating, closing, logging or
// taking another lock.
struct SafelinksDismissals {
    std::mutex mutex;
    DismissalGuard guard;
};

// The web-view labels of service profiles that were asked to navigate to a
// sign-in or challenge host. It only grows.
class AuthSeenLabels {
public:
    void insert(std::string_view label) {
        std::lock_guard lock(mutex_);
        labels_.emplace(label);
    }
    bool contains(std::string_view label) const {
        std::lock_guard lock(mutex_);
        return labels_.find(label) != labels_.end();
    }

private:
    mutable std::mutex mutex_;
    std::set<std::string, std::less<>> labels_;
};

// The darkness the Slack page reported last; none until the first report,
// never reset.
class SlackDarkness {
public:
    void store(bool dark) {
        std::lock_guard lock(mutex_);
        dark_ = dark;
    }
    std::optional<bool> load() const {
        std::lock_guard lock(mutex_);
        return dark_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<bool> dark_;
};

// The view shown in the main window: "teams", "slack", "muse", or whatever
// text a page asked for. Empty until the first switch, which reads as
// "teams".
struct ActiveView {
    std::mutex mutex;
    std::string name;
};

// The left edge of both side panes in logical pixels: where the Teams app
// rail ends.
struct PaneInset {
    static constexpr double INITIAL = 72.0;
    std::mutex mutex;
    double px = INITIAL;
};

// The live child windows as (child label, opener label) pairs in the order
// they were built; no child label occurs twice.
struct PopupSet {
    std::vector<std::pair<std::string, std::string>> entries;
};

struct Popups {
    std::mutex mutex;
    PopupSet set;
    // The live children in which the navigation rule has let a page load:
    // a child refused before that holds nothing and is closed.
    std::set<std::string> with_a_page;
};

// The most recent accepted drop: when it was claimed (milliseconds since the
// Unix epoch) and the key of its paths.
struct DropDedupe {
    std::mutex mutex;
    std::uint64_t time_ms = 0;
    std::string key;
};

// Every value that lives as long as the application, each with its own
// lock. Members carry the names the rest of the code knows them by.
struct AppState {
    // Navigation and Safe Links.
    SafelinksDismissals SAFELINKS_DISMISSALS;
    AuthSeenLabels SERVICE_AUTH_SEEN;

    // Theme engine.
    SlackDarkness SLACK_DARK;
    // "{id} ({n}B payload)": the last pick and the size of its payload.
    TextStash THEME_PICK_STASH;
    // "{id} ({n}B)": the payload last handed to the page on its request.
    TextStash CURRENT_PAYLOAD_STASH;
    // "{n}B": the style size the page reported after its last apply.
    TextStash DIAG_THEME_ACK;
    // The last title-bar paint: "{id}/{mode} #{rrggbb}" followed by one
    // " [{label} bg:{ok|ERR} th:{ok|ERR}]" entry per painted window.
    TextStash CHROME_PAINT_STASH;

    // Page reports: the latest Teams and Slack layout dumps, and the latest
    // answer of the Slack pane's open-DMs function.
    TextStash TEAMS_DUMP_STASH;
    TextStash SLACK_DUMP_STASH;
    TextStash DMS_ASK_STASH;

    // Dropped and attached files.
    DropDedupe DROP_DEDUPE;
    // Each delivery takes the next token; the first is 1.
    std::atomic<std::uint64_t> DROP_BRIDGE_SEQ{1};
    // Whether an Attach File dialog is open; one at a time.
    std::atomic<bool> ATTACH_PICKER_OPEN{false};

    // Views, panes and their layout.
    ActiveView ACTIVE_VIEW;
    PaneInset PANE_INSET;
    // Debounce counters: a delayed request acts only if no newer one was
    // counted meanwhile.
    std::atomic<std::uint64_t> PANE_LAYOUT_SEQ{0};
    std::atomic<std::uint64_t> MODE_APPLY_SEQ{0};

    // Child and popup windows; one number sequence for every kind of popup.
    Popups POPUPS;
    std::atomic<std::uint64_t> POPUP_SEQ{1};

    // slack-shortcuts.json was there at start but did not load, and has not
    // been kept aside yet.
    std::atomic<bool> SLACK_SHORTCUTS_NOT_LOADED{false};

    // Lines about the stored files read before the log was started.
    HeldDiagLines HELD_DIAG_LINES;

    // Rings read back by the pane-diagnose report.
    DiagRing DIAG_LIFECYCLE;
    DiagRing MODE_REPORTS;
};

// The application's AppState, made on first use and kept by the shell's
// registry for the shell's life. Any thread.
AppState& app_state(window_shell::WindowShell& app);
AppState& app_state(const window_shell::WindowShell& app);

}  // namespace tavlin
