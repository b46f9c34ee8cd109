#include "shell/web_process_ends.hpp"

#include "common/diag_log.hpp"

namespace tavlin {

namespace {

const char* reason_text(window_shell::WebProcessEnd why) {
    switch (why) {
        case window_shell::WebProcessEnd::Crashed: return "crashed";
        case window_shell::WebProcessEnd::MemoryLimit: return "memory limit";
        case window_shell::WebProcessEnd::EndedByApplication: return "ended by the application";
    }
    return "crashed";
}

}  // namespace

void log_web_process_end(window_shell::WindowShell& app, const std::string& webview_label,
                         window_shell::WebProcessEnd why) {
    diag_log(app, "web process ended [" + webview_label + "]: " + reason_text(why));
}

}  // namespace tavlin
