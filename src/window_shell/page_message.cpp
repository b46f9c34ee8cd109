#include "window_shell/page_message.hpp"

#include <atomic>
#include <mutex>
#include <set>
#include <utility>

#include "window_shell/size_text.hpp"
#include "window_shell/window_shell.hpp"

namespace tavlin::window_shell {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The UTF-16 unit of a "\uXXXX" escape at the front of text, or -1.
long escaped_unit(std::string_view text) {
    if (text.size() < 6 || text[0] != '\\' || text[1] != 'u') return -1;
    long unit = 0;
    for (std::size_t i = 2; i < 6; ++i) {
        const int digit = hex_digit(text[i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool is_high(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A surrogate encoded on its own as three bytes (ED A0..BF 80..BF), as an
// engine that writes its strings unchecked would. A cut sequence is not
// one: the byte after it belongs to the text.
bool raw_surrogate_at(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    return at + 2 < text.size() && byte(0) == 0xED && byte(1) >= 0xA0 && byte(1) <= 0xBF && byte(2) >= 0x80 &&
           byte(2) <= 0xBF;
}

// Whether the JSON text may hold a surrogate: a byte that begins the
// three-byte form of one, or an escape "\\u" followed by d or D. False means
// mend_lone_surrogates would give the text back unchanged. Each byte value
// is looked for on its own (memchr), at memory speed: a page may send many
// calls a turn.
bool might_hold_lone_surrogates(std::string_view json) {
    if (json.find('\xED') != std::string_view::npos) return true;
    // Past a backslash the escaped character, a backslash included, is no
    // escape of its own.
    for (std::size_t at = json.find('\\'); at != std::string_view::npos; at = json.find('\\', at + 2)) {
        if (at + 2 < json.size() && json[at + 1] == 'u' && (json[at + 2] == 'd' || json[at + 2] == 'D')) return true;
    }
    return false;
}

std::atomic<std::uint64_t> bodies_read{0};

// Why the command name of a message is refused, or none.
std::optional<std::string> name_rejection(const PageMessage& message) {
    if (!message.command) return std::string("malformed page call: the command name is not a string");
    if (message.command->size() > MAX_COMMAND_NAME_BYTES)
        return std::string("malformed page call: the command name is too long");
    return std::nullopt;
}

// The commands each web view has been told off for sending too much, so a
// page that repeats an oversized call is reported once.
struct OversizedCallsReported {
    std::mutex mutex;
    std::set<std::pair<std::string, std::string>, std::less<>> seen;

    bool first(const std::string& webview_label, const std::string& command) {
        std::lock_guard lock(mutex);
        return seen.emplace(webview_label, command).second;
    }
};

std::string not_json_text(std::string_view command) {
    return "malformed page call: the arguments of " + std::string(command) + " are not JSON";
}

}  // namespace

std::string mend_lone_surrogates(std::string_view json) {
    std::string mended;
    mended.reserve(json.size());
    std::size_t at = 0;
    while (at < json.size()) {
        if (json[at] == '\\' && at + 1 < json.size()) {
            const long unit = escaped_unit(json.substr(at));
            if (unit < 0) {
                mended.append(json.substr(at, 2));  // any other escape, "\\" included
                at += 2;
                continue;
            }
            if (is_high(unit) && is_low(escaped_unit(json.substr(at + 6)))) {
                mended.append(json.substr(at, 12));
                at += 12;
                continue;
            }
            mended.append(is_high(unit) || is_low(unit) ? std::string_view("\\ufffd") : json.substr(at, 6));
            at += 6;
            continue;
        }
        if (raw_surrogate_at(json, at)) {
            mended.append("\xEF\xBF\xBD");
            at += 3;
            continue;
        }
        mended += json[at];
        ++at;
    }
    return mended;
}

std::uint64_t page_call_bodies_read() { return bodies_read.load(std::memory_order_relaxed); }

std::optional<std::string> payload_rejection(std::string_view command, std::size_t payload_bytes) {
    if (payload_bytes <= MAX_PAGE_PAYLOAD_BYTES) return std::nullopt;
    return oversized_text(command, MAX_PAGE_PAYLOAD_BYTES);
}

std::string oversized_text(std::string_view command, std::size_t limit) {
    return "command " + std::string(command) + " refused: its arguments exceed " + size_text(limit);
}

std::variant<ReadPageMessage, std::string> read_page_message(const PageMessage& message) {
    if (auto malformed = name_rejection(message)) return *malformed;
    const std::string& command = *message.command;
    if (message.withheld_body_bytes) return oversized_text(command, MAX_PAGE_PAYLOAD_BYTES);
    if (auto refused = payload_rejection(command, message.body.size())) return *refused;
    bodies_read.fetch_add(1, std::memory_order_relaxed);
    switch (message.body_kind) {
        case PageMessage::Body::Bytes:
            return ReadPageMessage{command, RawBody(message.body.begin(), message.body.end())};
        case PageMessage::Body::Unreadable:
            return not_json_text(command);
        case PageMessage::Body::Json:
            break;
    }
    // Most calls hold no surrogate to mend: those are read where they lie,
    // without a copy (a page may send many calls a turn).
    const std::string_view body = message.body;
    auto parsed = might_hold_lone_surrogates(body)
                      ? nlohmann::json::parse(mend_lone_surrogates(body), nullptr, false)
                      : nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (parsed.is_discarded()) return not_json_text(command);
    return ReadPageMessage{command, std::move(parsed)};
}

void dispatch_page_message(WindowShell& app, const PageCallRules& rules, const std::string& webview_label,
                           const std::string& window_label, const std::string& page_url,
                           const PageMessage& message, AnswerSink sink) {
    const auto& admits = rules.admits;
    if (auto malformed = name_rejection(message)) {
        sink(CommandAnswer{false, nullptr, std::move(*malformed)});
        return;
    }
    // A call the page may not make costs no copy, mend or parse of what
    // it carries.
    if (!admits || !admits(*message.command, window_label, page_url)) {
        sink(CommandAnswer{false, nullptr, not_allowed_text(*message.command)});
        return;
    }
    // Nor does one whose arguments weigh more than its command needs: the
    // size is all that is looked at.
    const std::size_t limit = rules.limits.limit_for(*message.command);
    const std::uint64_t bytes = message.withheld_body_bytes.value_or(message.body.size());
    if (message.withheld_body_bytes || bytes > limit) {
        if (rules.reports_oversized &&
            app.states().obtain<OversizedCallsReported>().first(webview_label, *message.command))
            rules.reports_oversized(app, OversizedCall{webview_label, *message.command,
                                                       static_cast<std::size_t>(bytes), limit});
        sink(CommandAnswer{false, nullptr, oversized_text(*message.command, limit)});
        return;
    }
    auto read = read_page_message(message);
    if (auto* rejection = std::get_if<std::string>(&read)) {
        sink(CommandAnswer{false, nullptr, std::move(*rejection)});
        return;
    }
    auto& call = std::get<ReadPageMessage>(read);
    run_admitted_call(app, rules.hook, std::move(call.command), webview_label, std::move(call.arguments),
                      std::move(sink));
}

}  // namespace tavlin::window_shell
