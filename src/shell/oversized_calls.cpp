#include "shell/oversized_calls.hpp"

#include <string>

#include "common/diag_log.hpp"

namespace tavlin {

void log_oversized_call(window_shell::WindowShell& app, const window_shell::OversizedCall& call) {
    diag_log(app, "page call refused [" + call.webview_label + "]: " + call.command + " sent " +
                      std::to_string(call.bytes) + " bytes of arguments, over its limit of " +
                      std::to_string(call.limit) + "; its further calls like it are refused without a line");
}

}  // namespace tavlin
