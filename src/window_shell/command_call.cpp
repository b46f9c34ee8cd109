/*
 * Carries one admitted page call to the command hook and makes sure its answer sink runs at most
 * once. run_admitted_call builds the call on its own stack. It rejects the call as not found when
 * there is no hook or the hook returns false. Anything still unanswered is rejected the same way
 * by the destructor. ArgumentLimits picks each command's byte limit.
 */
#include "window_shell/command_call.hpp"

#include <algorithm>

namespace tavlin::window_shell {

CommandCall::CommandCall(WindowShell& app, std::string name, std::string webview_label,
                         CommandArguments arguments, AnswerSink sink)
    : app_(app),
      name_(std::move(name)),
      webview_label_(std::move(webview_label)),
      arguments_(std::move(arguments)),
      sink_(std::move(sink)) {}

CommandCall::~CommandCall() {
    if (sink_) reject(not_found_text(name_));
}

const nlohmann::json* CommandCall::argument(std::string_view key) const {
    const auto* json = std::get_if<nlohmann::json>(&arguments_);
    if (json == nullptr || !json->is_object()) return nullptr;
    auto found = json->find(key);
    return found == json->end() ? nullptr : &*found;
}

void CommandCall::resolve(nlohmann::json value) {
    if (!sink_) return;
    // The sink is moved out and sink_ is cleared explicitly, since a moved-from std::function need
    // not be empty. Both happen before the sink runs, so any later or reentrant resolve or reject
    // finds nothing to call.
    auto sink = std::move(sink_);
    sink_ = nullptr;
    sink(CommandAnswer{true, std::move(value), {}});
}

void CommandCall::reject(std::string error) {
    if (!sink_) return;
    auto sink = std::move(sink_);
    sink_ = nullptr;
    sink(CommandAnswer{false, nullptr, std::move(error)});
}

std::size_t ArgumentLimits::limit_for(std::string_view command) const {
    const auto found = by_command.find(command);
    const std::size_t limit = found != by_command.end() ? found->second : default_bytes;
    // An entry of 32 MiB still gives 16 MiB here, because MAX_PAGE_PAYLOAD_BYTES caps entries and
    // default_bytes alike.
    return std::min(limit, MAX_PAGE_PAYLOAD_BYTES);
}

std::string not_allowed_text(std::string_view command) {
    return "command " + std::string(command) + " not allowed";
}

std::string not_found_text(std::string_view command) {
    return "command " + std::string(command) + " not found";
}

void run_admitted_call(WindowShell& app, const CommandHook& hook, std::string command_name, std::string webview_label,
                       CommandArguments arguments, AnswerSink sink) {
    CommandCall command(app, std::move(command_name), std::move(webview_label), std::move(arguments),
                        std::move(sink));
    const bool known = hook && hook(command);
    if (!known) command.reject(not_found_text(command.name()));
}

}  // namespace tavlin::window_shell
