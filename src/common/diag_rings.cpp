/*
 * Hands out the shell's single DiagRings, obtained from its state registry.
 */
#include "common/diag_rings.hpp"

namespace tavlin {

DiagRings& diag_rings(const window_shell::WindowShell& app) { return app.states().obtain<DiagRings>(); }

}  // namespace tavlin
