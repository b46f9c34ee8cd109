#include "shell/oversized_calls.hpp"

#include <string>

#include "common/diag_log.hpp"
#include "common/log_text.hpp"

namespace tavlin {

void log_oversized_call(window_shell::WindowShell& app, const window_shell::OversizedCall& call) {
    // The command name is the page's text, even though only granted names
    // get this far.
    diag_log(app, "page call refused [" + call.webview_label + "]: " + log_escaped(call.command) + " sent " +
                      std::to_string(call.bytes) + " bytes of arguments, over its limit of " +
                      std::to_string(call.limit) + "; its further calls like it are refused without a line");
}

}  // namespace tavlin
