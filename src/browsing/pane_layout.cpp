/*
 * Works out where the two side panes sit in the main window and moves them there. The left edge is
 * the inset, read under the pane state's lock. The size comes from the caller, or else from the
 * main window's inner size divided by its scale factor. schedule_pane_layout debounces: each
 * request raises a shared counter, and its delayed task lays out only if the counter still holds
 * that request's token. tavlin_set_pane_inset stores an inset inside the allowed range and lays
 * out at once when it moves by a pixel or more.
 */
#include "browsing/pane_layout.hpp"

#include <chrono>
#include <cmath>
#include <string>

#include "browsing/browsing_state.hpp"
#include "common/labels.hpp"

namespace tavlin {
namespace {

using window_shell::LogicalSize;

constexpr LogicalSize FALLBACK_WINDOW_SIZE{1280, 800};
constexpr double MINIMUM_PANE_LENGTH = 200;
constexpr double MINIMUM_INSET = 40;
constexpr double MAXIMUM_INSET = 200;
constexpr std::chrono::milliseconds LAYOUT_DEBOUNCE{250};

// std::fmax takes the number when the other operand is not one, so a size
// that is not a number becomes the minimum.
double at_least_minimum(double length) { return std::fmax(length, MINIMUM_PANE_LENGTH); }

// The inner size is physical, so dividing by the scale gives logical pixels: 2560 x 1600 at scale
// 2 gives 1280 x 800. A missing scale counts as 1. Only the height is raised to 200 here; the
// width is raised after the inset is taken off.
LogicalSize current_main_size(window_shell::WindowShell& app) {
    const std::string main(MAIN_LABEL);
    if (!app.window_exists(main)) return FALLBACK_WINDOW_SIZE;
    const double scale = app.scale_factor(main).value_or(1.0);
    const auto inner = app.inner_size(main);
    if (!inner) return FALLBACK_WINDOW_SIZE;
    return {inner.value().width / scale, at_least_minimum(inner.value().height / scale)};
}

}  // namespace

double pane_inset(window_shell::WindowShell& app) {
    PaneState& panes = view_state(app).panes;
    std::lock_guard lock(panes.mutex);
    return panes.inset;
}

PaneRect pane_bounds_for(window_shell::WindowShell& app, std::optional<LogicalSize> size) {
    const LogicalSize window =
        size ? LogicalSize{size->width, at_least_minimum(size->height)} : current_main_size(app);
    const double inset = pane_inset(app);
    // With a window 1280 wide and inset 72, this gives x 72 and width 1208. With a window 250
    // wide, the width is still 200 and runs past the right edge.
    return {inset, 0, at_least_minimum(window.width - inset), window.height};
}

void layout_panes_sized(window_shell::WindowShell& app, std::optional<LogicalSize> size) {
    const PaneRect bounds = pane_bounds_for(app, size);
    for (std::string_view pane : {PANE_MUSE_LABEL, PANE_SLACK_LABEL}) {
        const std::string label(pane);
        if (!app.webview_exists(label)) continue;
        (void)app.set_webview_position(label, {bounds.x, bounds.y});
        (void)app.set_webview_size(label, {bounds.width, bounds.height});
    }
}

void schedule_pane_layout(window_shell::WindowShell& app) {
    auto& sequence = view_state(app).panes.layout_seq;
    // fetch_add returns the old value, so adding 1 gives what this request left in the counter:
    // from 4, the token is 5.
    const std::uint64_t token = sequence.fetch_add(1, std::memory_order_acq_rel) + 1;
    (void)app.post_delayed(LAYOUT_DEBOUNCE, [&app, token] {
        // A newer request has raised the counter past this token, so only the last of a burst lays
        // out. The shell is captured by reference and must outlive the task.
        if (view_state(app).panes.layout_seq.load(std::memory_order_acquire) != token) return;
        layout_panes_sized(app, std::nullopt);
    });
}

void tavlin_set_pane_inset(window_shell::WindowShell& app, double px) {
    // Written so that a value that is not a number fails the test.
    if (!(px >= MINIMUM_INSET && px <= MAXIMUM_INSET)) return;
    double old = 0;
    {
        // The lock stays inside this block because layout_panes_sized reads the inset through
        // pane_inset, which takes the same non-recursive mutex. Calling it while the lock is held
        // would deadlock.
        PaneState& panes = view_state(app).panes;
        std::lock_guard lock(panes.mutex);
        old = panes.inset;
        panes.inset = px;
    }
    // Small drifts are stored but wait for the next layout.
    if (std::fabs(old - px) >= 1) layout_panes_sized(app, std::nullopt);
}

}  // namespace tavlin
