#include "shell/unseen_page_reload.hpp"

#include <map>
#include <mutex>

#include "common/diag_log.hpp"

namespace tavlin {

namespace {

using Clock = std::chrono::steady_clock;

// When each web view's page was last loaded again by itself, by label.
struct UnseenReloads {
    std::mutex mutex;
    std::map<std::string, Clock::time_point> last;
};

}  // namespace

bool reloads_by_itself(bool on_screen, std::optional<Clock::time_point> last_by_itself, Clock::time_point now) {
    if (on_screen) return false;
    return !last_by_itself || now - *last_by_itself >= UNSEEN_RELOAD_GUARD;
}

void reload_if_unseen(window_shell::WindowShell& app, const std::string& webview_label) {
    const auto on_screen = app.webview_is_on_screen(webview_label);
    if (!on_screen) return;  // gone with its window: nothing to load
    auto& reloads = app.states().obtain<UnseenReloads>();
    const Clock::time_point now = Clock::now();
    {
        std::lock_guard lock(reloads.mutex);
        const auto found = reloads.last.find(webview_label);
        const auto last = found != reloads.last.end() ? std::optional(found->second) : std::nullopt;
        if (!reloads_by_itself(on_screen.value(), last, now)) {
            if (!on_screen.value())
                diag_log(app, "web process ended again [" + webview_label +
                                  "]: not loaded by itself within 5 minutes of the last time");
            return;
        }
        reloads.last[webview_label] = now;
    }
    diag_log(app, "web process ended [" + webview_label + "]: not on screen, loading it again");
    // Not inside the engine's callback that told of the end.
    const Status posted = app.post([&app, webview_label] {
        if (!app.webview_exists(webview_label)) return;
        if (Status reloaded = app.reload(webview_label); !reloaded)
            diag_log(app, "reload by itself failed [" + webview_label + "]: " + reloaded.error().message);
    });
    if (!posted) diag_log(app, "reload by itself failed [" + webview_label + "]: " + posted.error().message);
}

}  // namespace tavlin
