#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "window_shell/window_shell.hpp"

// The browsing layer's state in the window shell's state registry, one
// record per concern, each made on first use and kept for the window shell's
// life. Any thread; every value has its own lock or is atomic.
namespace tavlin {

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

// What navigation and Safe Links remember between requests.
struct NavigationRecords {
    SafelinksDismissals safelinks_dismissals;
    AuthSeenLabels sign_in_seen;
};

NavigationRecords& navigation_records(const window_shell::WindowShell& app);

// The live child windows as (child label, opener label) pairs in the order
// they were built; no child label occurs twice.
struct PopupSet {
    std::vector<std::pair<std::string, std::string>> entries;
};

// What tells whether a web view shows the signed-in service, as read at
// one moment: the address it showed (none when it was gone or could not be
// read) and whether it had been asked to go to a sign-in page.
struct SignedInReading {
    std::optional<std::string> address;
    bool sign_in_seen = false;
};

// The child windows and the one number sequence for every kind of
// popup; the first number is 1.
struct PopupRegistry {
    std::mutex mutex;
    PopupSet set;
    // The live children that hold a page of their own (child_page.hpp): a
    // child refused before that holds nothing and is closed, and counts as
    // signed in only as its opener does.
    std::set<std::string> with_a_page;
    // Each live child's opener's signed-in state as read when the child was
    // built: what a blank child counts as once its opener is gone.
    std::map<std::string, SignedInReading> opener_signed_in;
    // Each live child's opener's web view (its serial): a later web view
    // under the opener's label is not the opener.
    std::map<std::string, std::uint64_t> opener_webview;
    std::atomic<std::uint64_t> next_number{1};
};

PopupRegistry& popup_registry(const window_shell::WindowShell& app);

// The views of the main window: the Teams page alone, or a side pane over
// it.
enum class View : std::uint8_t { Teams, Slack, Muse };

// A view under the name a switch asked for: "teams", "slack" and "muse"
// name the three views; any other text a page sent is kept as sent, for the
// log and the drop bridge, and shows the Teams page. An empty name reads
// as "teams".
class ViewName {
public:
    ViewName() = default;
    explicit ViewName(std::string name) : name_(name.empty() ? std::string("teams") : std::move(name)) {}

    const std::string& name() const { return name_; }
    View shown() const {
        if (name_ == "slack") return View::Slack;
        if (name_ == "muse") return View::Muse;
        return View::Teams;
    }

private:
    std::string name_{"teams"};
};

// The view shown in the main window; "teams" until the first switch.
struct ActiveView {
    std::mutex mutex;
    ViewName current;
};

// The side panes' layout: their left edge in logical pixels (where the
// Teams app rail ends), and the debounce counter of delayed relayouts, which
// act only if no newer one was counted meanwhile.
struct PaneState {
    static constexpr double INITIAL_INSET = 72.0;
    std::mutex mutex;
    double inset = INITIAL_INSET;
    std::atomic<std::uint64_t> layout_seq{0};
};

// The view state: the active view and the panes.
struct ViewState {
    ActiveView active;
    PaneState panes;
};

ViewState& view_state(const window_shell::WindowShell& app);

}  // namespace tavlin
