#pragma once

#include "common/diag_log.hpp"
#include "window_shell/window_shell.hpp"

namespace tavlin {

// The in-memory rings the pane-diagnose report reads back: the main
// window's life (built, hidden, shown, rebuilt) and the colour-mode reports
// of the pages, each newest last.
struct DiagRings {
    DiagRing lifecycle;
    DiagRing mode_reports;
};

// The shell's rings, made on first use and kept by its state registry for
// the shell's life. Any thread.
DiagRings& diag_rings(const window_shell::WindowShell& app);

}  // namespace tavlin
