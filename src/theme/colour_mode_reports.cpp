/*
 * Debounces the Teams page's mode reports and applies the settled mode. Each valid report from
 * main bumps a sequence number and schedules a delayed apply carrying the new value. When the
 * delay ends, the apply runs only if no later report has bumped the sequence, so only the last
 * report of a burst takes effect.
 */
#include "theme/colour_mode_reports.hpp"

#include <chrono>
#include <optional>

#include "common/diag_log.hpp"
#include "common/diag_rings.hpp"
#include "common/labels.hpp"
#include "theme/chrome.hpp"
#include "theme/persistence.hpp"
#include "theme/slack_theme.hpp"
#include "theme/theme_state.hpp"

namespace tavlin::theme {
namespace {

constexpr std::chrono::milliseconds MODE_SETTLE{900};

}  // namespace

void tavlin_set_window_mode(window_shell::WindowShell& app, const std::string& calling_webview,
                            const std::string& mode) {
    const std::optional<ColourMode> settled = mode_from_word(mode);
    // Other words are dropped without being recorded or logged.
    if (!settled) return;
    DiagRings& rings = diag_rings(app);
    // Copilot and the popups run the Theme script too; their pages' modes
    // never paint the application.
    if (calling_webview != MAIN_LABEL) {
        diag_push(rings.mode_reports, "(ignored " + calling_webview + ":" + mode + ")");
        diag_log(app, "mode report IGNORED from " + calling_webview + ": " + mode);
        return;
    }
    diag_push(rings.mode_reports, mode);
    diag_log(app, "mode report: " + mode);
    // Reports at 0 and 500 ms get tokens n and n+1. The first task then sees n+1 and returns; the
    // second applies at 1400 ms.
    const std::uint64_t token = theme_runtime(app).mode_apply_seq.fetch_add(1, std::memory_order_acq_rel) + 1;
    (void)app.post_delayed(MODE_SETTLE, [&app, mode = *settled, token] {
        if (theme_runtime(app).mode_apply_seq.load(std::memory_order_acquire) != token) return;
        apply_window_mode(app, mode);
    });
}

void apply_window_mode(window_shell::WindowShell& app, ColourMode mode) {
    if (auto* chrome = app.states().find<ChromeState>()) {
        std::lock_guard lock(chrome->mutex);
        chrome->mode = mode;
    }
    persist_mode(app, mode);
    apply_chrome(app);
    apply_slack_theme(app);
}

}  // namespace tavlin::theme
