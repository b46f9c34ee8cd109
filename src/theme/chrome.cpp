/*
 * Works out the title-bar colour from the settled mode and the current theme, and stores it as the
 * chrome-paint stash text. It then paints each of the two listed windows that exists and appends
 * one outcome entry per window to that text. The stash is set before any window call, so it holds
 * the colour even when neither window exists. The full text, prefixed "chrome paint: ", also goes
 * to the diagnostic log.
 */
#include "theme/chrome.hpp"

#include <array>
#include <cstdio>
#include <string>

#include "common/diag_log.hpp"
#include "common/labels.hpp"
#include "theme/theme_state.hpp"
#include "theme/theme_state_access.hpp"
#include "theme/title_bar_colour.hpp"

namespace tavlin::theme {


namespace {

// The order here sets the order of the bracketed entries in the stash and log text.
constexpr std::array<std::string_view, 2> PAINTED_WINDOWS = {MAIN_LABEL, COPILOT_LABEL};

// Seven bytes: six digits plus the terminator snprintf writes, so {18, 52, 86} gives "123456", in
// lower case unlike hex_text.
std::string lower_hex(Rgb colour) {
    char text[7];
    std::snprintf(text, sizeof text, "%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

// White title text wherever it reads at least as well as black.
window_shell::Appearance appearance_on(Rgb colour) {
    // A tie picks Dark, so a colour equally readable both ways gets white text.
    return contrast(colour, WHITE) >= contrast(colour, BLACK) ? window_shell::Appearance::Dark
                                                               : window_shell::Appearance::Light;
}

std::string_view outcome(const Status& status) {
    return status.ok() ? "ok" : "ERR";
}

}  // namespace

void apply_chrome(window_shell::WindowShell& app) {
    const ColourMode mode = settled_mode(app);
    const std::string id = current_theme_id(app);
    const Rgb colour = chrome_header(id, mode);

    // Reads "<id>/<mode word> #rrggbb".
    std::string paint = id + "/" + std::string(mode_word(mode)) + " #" + lower_hex(colour);
    // Written before the windows are painted, so the report shows the
    // colour even when no window exists.
    theme_runtime(app).chrome_paint.set(paint);

    const window_shell::Appearance appearance = appearance_on(colour);
    std::string details;
    for (const std::string_view label_view : PAINTED_WINDOWS) {
        const std::string label(label_view);
        if (!app.window_exists(label)) continue;
        // Both calls are made even when the first fails; a failure only shows as "ERR" in that
        // window's entry.
        const Status background = app.set_title_bar_colour(label, {colour.r, colour.g, colour.b});
        const Status theme = app.set_appearance(label, appearance);
        details += " [" + label + " bg:" + std::string(outcome(background)) + " th:" +
                   std::string(outcome(theme)) + "]";
    }
    // Appended only when at least one window was reached, so with no windows the stash keeps the
    // bare colour text.
    if (!details.empty()) theme_runtime(app).chrome_paint.append(details);
    diag_log(app, "chrome paint: " + paint + details);
}

}  // namespace tavlin::theme
