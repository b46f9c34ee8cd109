/*
 * Dismisses a Safe Links interstitial that a web view still shows, at most once for each pair of
 * label and address. dismiss_safelinks reads the view's current address and keeps it only when the
 * host matches the Safe Links suffix. record_dismissal then checks and updates the shared guard
 * under its mutex, and the action runs after the lock is released: back one step in main, or
 * closing a child window otherwise. dismiss_safelinks_deferred posts the same call to run later,
 * and forget_safelinks_dismissal drops a label's pair.
 */
#include "browsing/safelinks.hpp"

#include <algorithm>
#include <optional>

#include "browsing/browsing_state.hpp"
#include "browsing/navigation_policy.hpp"
#include "browsing/web_view_profiles.hpp"
#include "common/diag_log.hpp"
#include "manifest/services.hpp"

namespace tavlin {

namespace {

constexpr std::string_view REASON_GONE = "opener no longer on the interstitial";
constexpr std::string_view REASON_ALREADY_ISSUED = "dismissal already issued for this interstitial";

// The web view's whole current address when it shows an interstitial.
std::optional<std::string> interstitial_address(window_shell::WindowShell& app, const std::string& label) {
    auto current = app.current_url(label);
    if (!current) return std::nullopt;
    const auto url = parse_address(current.value());
    if (!url || !is_safelinks_address(*url)) return std::nullopt;
    // The optional is moved from, so the address text is handed on rather than copied.
    return std::move(current).value();
}

enum class Decision : std::uint8_t { Issue, SkipGone, SkipAlreadyIssued };

// Each label keeps at most one pair. With (w1, A) stored, address A gives SkipAlreadyIssued.
// Address B replaces the pair with (w1, B) and gives Issue. No address removes the pair and gives
// SkipGone, so a later return to A can be dismissed again.
Decision record_dismissal(SafelinksDismissals& record, const std::string& label,
                          const std::optional<std::string>& address) {
    std::lock_guard lock(record.mutex);
    DismissalGuard& guard = record.guard;
    if (!address) {
        guard.forget(label);
        return Decision::SkipGone;
    }
    const std::pair<std::string, std::string> pair{label, *address};
    if (std::find(guard.entries.begin(), guard.entries.end(), pair) != guard.entries.end())
        return Decision::SkipAlreadyIssued;
    guard.forget(label);
    guard.entries.push_back(pair);
    return Decision::Issue;
}

void log_skip(window_shell::WindowShell& app, const std::string& label, std::string_view reason) {
    diag_log(app, "safelinks dismiss skipped: " + label + " (" + std::string(reason) + ")");
}

void go_back_in_main(window_shell::WindowShell& app) {
    diag_log(app, "safelinks dismiss: main -> history.back()");
    const std::string label(MAIN_LABEL);
    // The pair stays recorded even when main has no web view and nothing goes back.
    if (app.webview_exists(label)) static_cast<void>(app.go_back(label));
}

// Only a window whose one web view bears the label is closed: a side pane
// shares the main window and has no window of its own.
void close_window_of(window_shell::WindowShell& app, const std::string& label) {
    const auto windows = app.webview_window_labels();
    if (std::find(windows.begin(), windows.end(), label) == windows.end()) return;
    diag_log(app, "safelinks dismiss: " + label + " -> close window");
    static_cast<void>(app.request_close_window(label));
}

}  // namespace

void forget_safelinks_dismissal(window_shell::WindowShell& app, const std::string& label) {
    SafelinksDismissals& record = navigation_records(app).safelinks_dismissals;
    std::lock_guard lock(record.mutex);
    record.guard.forget(label);
}

bool is_safelinks_address(const boost::urls::url_view& url) {
    const std::string host = address_host(url);
    // An address without a host never counts as Safe Links.
    return !host.empty() && host_matches_suffix(host, services::SAFELINKS_HOST);
}

bool webview_on_safelinks(window_shell::WindowShell& app, const std::string& label) {
    return interstitial_address(app, label).has_value();
}

void dismiss_safelinks_deferred(window_shell::WindowShell& app, const std::string& label) {
    diag_log(app, "safelinks dismiss deferred: " + label + " (queued past the callback)");
    // The label is copied into the task because the caller's string may be gone when it runs. The
    // shell is captured by reference and must outlive the task.
    static_cast<void>(app.post([&app, label] { dismiss_safelinks(app, label); }));
}

void dismiss_safelinks(window_shell::WindowShell& app, const std::string& label) {
    // The address is read before record_dismissal takes the lock, and the actions below run after
    // it is released. This keeps the mutex for bookkeeping only.
    switch (record_dismissal(navigation_records(app).safelinks_dismissals, label, interstitial_address(app, label))) {
        case Decision::SkipGone:
            log_skip(app, label, REASON_GONE);
            return;
        case Decision::SkipAlreadyIssued:
            log_skip(app, label, REASON_ALREADY_ISSUED);
            return;
        case Decision::Issue:
            // Every other label, side panes included, goes to close_window_of, which does nothing
            // unless a window bears that label.
            if (label == MAIN_LABEL)
                go_back_in_main(app);
            else
                close_window_of(app, label);
            return;
    }
}

}  // namespace tavlin
