#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace tavlin::window_shell {

class WindowShell;

// What a page sent as the arguments of one call: a JSON value, or a raw
// byte body.
using RawBody = std::vector<std::uint8_t>;
using CommandArguments = std::variant<nlohmann::json, RawBody>;

// The page's promise: resolved with a JSON value or rejected with a text.
struct CommandAnswer {
    bool resolved = false;
    nlohmann::json value;  // when resolved
    std::string error;     // when rejected
};
using AnswerSink = std::function<void(CommandAnswer)>;

// One admitted page call, handed to the command hook on the main thread.
// It is answered exactly once: a call dropped unanswered rejects itself.
class CommandCall {
public:
    CommandCall(WindowShell& app, std::string name, std::string webview_label,
                CommandArguments arguments, AnswerSink sink);
    CommandCall(const CommandCall&) = delete;
    CommandCall& operator=(const CommandCall&) = delete;
    ~CommandCall();

    const std::string& name() const { return name_; }
    // The label of the web view whose page made the call.
    const std::string& webview_label() const { return webview_label_; }
    WindowShell& app() const { return app_; }

    // The value under key, or nullptr when absent or when the arguments are
    // not a JSON object.
    const nlohmann::json* argument(std::string_view key) const;
    bool has_raw_body() const { return std::holds_alternative<RawBody>(arguments_); }

    void resolve(nlohmann::json value);
    void reject(std::string error);
    bool answered() const { return !sink_; }

private:
    WindowShell& app_;
    std::string name_;
    std::string webview_label_;
    CommandArguments arguments_;
    AnswerSink sink_;
};

// The command hook: true when it knew the name (the call is then answered);
// false leaves the answer to the window shell ("not found").
using CommandHook = std::function<bool(CommandCall&)>;

// Admission: may this command be called from a page at page_url shown in
// the window labelled window_label?
using AdmissionCheck =
    std::function<bool(std::string_view command, std::string_view window_label, std::string_view page_url)>;

// What one page call's arguments may weigh in any case: their JSON text,
// or the byte body.
inline constexpr std::size_t MAX_PAGE_PAYLOAD_BYTES = 16 * 1024 * 1024;

// What each command's arguments may weigh (their JSON text, or the byte
// body), checked once a call is admitted and before anything copies or
// parses them; a command without an entry may send default_bytes. No limit
// goes past MAX_PAGE_PAYLOAD_BYTES.
struct ArgumentLimits {
    std::size_t default_bytes = MAX_PAGE_PAYLOAD_BYTES;
    std::map<std::string, std::size_t, std::less<>> by_command;

    std::size_t limit_for(std::string_view command) const;
};

// An admitted call refused for the weight of its arguments.
struct OversizedCall {
    std::string webview_label;
    std::string command;
    std::size_t bytes = 0;
    std::size_t limit = 0;
};
// Told of the first such call of each command from each web view, so that
// a page repeating it costs one report. Main thread.
using OversizedCallReport = std::function<void(WindowShell& app, const OversizedCall& call)>;

// Hands an admitted page call to the hook, and answers "... not found"
// when the hook does not know the name.
void run_admitted_call(WindowShell& app, const CommandHook& hook, std::string command, std::string webview_label,
                       CommandArguments arguments, AnswerSink sink);

std::string not_allowed_text(std::string_view command);
std::string not_found_text(std::string_view command);

}  // namespace tavlin::window_shell
