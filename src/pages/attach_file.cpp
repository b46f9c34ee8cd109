/*
 * Turns a file-dialog pick into a drop delivery. attach_file_picker refuses a second dialog
 * through the shared attach_picker_open flag, asks the shell for its file chooser, and on the
 * answer clears the flag and passes the paths to deliver_picked. deliver_picked asks which surface
 * is in front, computes the drop point with attach_target, logs it and hands the paths to
 * bridge_drop. attach_target reads sizes from the shell and leaves the arithmetic to the pure
 * attach_target_for.
 */
#include "pages/attach_file.hpp"

#include "common/diag_log.hpp"
#include "common/labels.hpp"
#include "pages/drop_bridge.hpp"
#include "pages/drop_delivery.hpp"
#include "pages/number_text.hpp"
#include "pages/pages_state.hpp"

namespace tavlin::pages {
namespace {

// With this fallback width, x is 0.55 × 1280 = 704 for main and 640 for other labels.
constexpr double FALLBACK_WIDTH = 1280;
constexpr double FALLBACK_Y = 710;
// Logical pixels above the view's bottom edge.
constexpr double ABOVE_BOTTOM = 90;

void deliver_picked(window_shell::WindowShell& app, const SurfaceLabel& surface_label,
                    std::vector<std::string> paths) {
    // The surface in front now, when the dialog has closed.
    AttachTarget target = attach_target(app, surface_label ? surface_label() : std::string(MAIN_LABEL));
    diag_log(app, "attach: " + std::to_string(paths.size()) + " file(s) picked -> " + target.label + " at (" +
                      whole_number_text(target.x) + "," + whole_number_text(target.y) + ")");
    bridge_drop(app, target.label, std::move(paths), std::string(SOURCE_ATTACH), target.x, target.y);
}

}  // namespace

AttachTarget attach_target_for(std::string label, std::optional<window_shell::PhysicalSize> size, double scale) {
    double width = FALLBACK_WIDTH;
    double y = FALLBACK_Y;
    if (size) {
        // Example: physical 2560 × 1600 at scale 2 gives width 1280 and y 800 − 90 = 710, so main
        // gets x 704.
        width = size->width / scale;
        y = size->height / scale - ABOVE_BOTTOM;
    }
    const double x = width * (label == MAIN_LABEL ? 0.55 : 0.5);
    return {std::move(label), x, y};
}

AttachTarget attach_target(window_shell::WindowShell& app, std::string label) {
    std::optional<window_shell::PhysicalSize> size;
    // The size stays empty when the view is missing or its size cannot be read, which selects the
    // fallback point.
    if (app.webview_exists(label))
        if (auto read = app.webview_size(label); read.ok()) size = read.value();
    // The main window's scale serves every label, child windows too.
    const std::string main(MAIN_LABEL);
    // A missing main window or an unreadable scale both mean scale 1.
    const double scale = app.window_exists(main) ? app.scale_factor(main).value_or(1.0) : 1.0;
    return attach_target_for(std::move(label), size, scale);
}

void attach_file_picker(window_shell::WindowShell& app, SurfaceLabel surface_label) {
    auto& open = drop_state(app).attach_picker_open;
    // exchange sets the flag and returns its old value, so only a caller that found it clear goes
    // on.
    if (open.exchange(true)) {
        diag_log(app, "attach: picker already open");
        return;
    }
    auto chosen = [&app, surface_label = std::move(surface_label)](std::optional<std::vector<std::string>> paths) {
        // Cleared first on every answer, cancel included, so the next request is accepted.
        drop_state(app).attach_picker_open = false;
        if (!paths) {
            diag_log(app, "attach: picker cancelled");
            return;
        }
        deliver_picked(app, surface_label, std::move(*paths));
    };
    window_shell::FileChooserSpec spec{std::string(ATTACH_DIALOG_TITLE), true};
    if (Status shown = app.choose_files(std::move(spec), std::move(chosen)); !shown) {
        // The dialog never opened, so the flag is cleared here; left set, every later request
        // would log "already open".
        open = false;
        diag_log(app, "attach: picker could not open: " + shown.error().message);
    }
}

}  // namespace tavlin::pages
