/*
 * Holds the pure decisions and script texts of the drop protocol, plus the shared duplicate check.
 * resolve_drop_target wraps drop_target_for with a log line. drop_claim compares a key from
 * drop_key with the one stored in DropDedupe, under its mutex. drop_bridge_mime maps an extension
 * through a fixed table. The call builders produce the begin, push, abort and finish JavaScript
 * texts; push encodes its chunk with the same base64 routine as base64_encode.
 */
#include "pages/drop_bridge.hpp"

#include <array>
#include <chrono>
#include <cmath>

#include "common/ascii_text.hpp"
#include "common/diag_log.hpp"
#include "common/labels.hpp"
#include "common/log_text.hpp"
#include "common/white_space.hpp"
#include "pages/drop_files.hpp"
#include "pages/number_text.hpp"

namespace tavlin::pages {
namespace {

struct MimeRow {
    std::string_view extension;
    std::string_view type;
};

// Scanned in order by drop_bridge_mime against a lower-cased extension, so a row must be lower
// case to ever match.
constexpr std::array<MimeRow, 24> MIME_TABLE = {{
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"heic", "image/heic"},
    {"svg", "image/svg+xml"},
    {"pdf", "application/pdf"},
    {"txt", "text/plain"},
    {"log", "text/plain"},
    {"md", "text/markdown"},
    {"json", "application/json"},
    {"csv", "text/csv"},
    {"zip", "application/zip"},
    {"doc", "application/msword"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xls", "application/vnd.ms-excel"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"ppt", "application/vnd.ms-powerpoint"},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"mp4", "video/mp4"},
    {"mov", "video/quicktime"},
}};

constexpr std::string_view OCTET_STREAM = "application/octet-stream";
// Separates paths within a key, so ["a","b"] and ["ab"] give different keys.
constexpr std::string_view KEY_SEPARATOR = "\x01";

std::uint64_t wall_clock_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // A clock before the epoch reads 0 instead of wrapping in the unsigned cast.
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

// The page can use 0 where the point is not a finite number.
std::string coordinate_text(double value) { return std::isfinite(value) ? shortest_decimal(value) : "0"; }

}  // namespace

std::optional<std::string> drop_target_for(double x, double inset, std::string_view active_view) {
    // A NaN x is not left of the inset and goes by the view.
    if (x < inset) return std::string(MAIN_LABEL);
    // With inset 72, x 40 goes to main even in "muse", while x 300 in "muse" gives none, which the
    // log line calls consumed.
    if (active_view == "muse") return std::nullopt;
    if (active_view == "slack") return std::string(PANE_SLACK_LABEL);
    return std::string(MAIN_LABEL);
}

std::optional<std::string> resolve_drop_target(window_shell::WindowShell& app, std::string_view source, double x,
                                               double y, std::string_view active_view, double inset) {
    auto target = drop_target_for(x, inset, active_view);
    std::string line = "drop-resolve [";
    line.append(source);
    line.append("]: active_view=");
    // The view is a page's text: it stays on its line.
    line += logged_name(active_view);
    line += " at (" + whole_number_text(x) + "," + whole_number_text(y) + ") inset=" + whole_number_text(inset) +
            " -> " + (target ? *target : std::string("none (consumed)"));
    diag_log(app, line);
    return target;
}

std::string drop_key(const std::vector<std::string>& paths) {
    std::string key;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) key.append(KEY_SEPARATOR);
        key += utf8_lossy(paths[i]);
    }
    return key;
}

bool drop_claim(DropDedupe& dedupe, const std::vector<std::string>& paths, std::uint64_t now_ms) {
    const std::string key = drop_key(paths);
    std::lock_guard lock(dedupe.mutex);
    const std::uint64_t since = now_ms >= dedupe.time_ms ? now_ms - dedupe.time_ms : 0;
    // Example: the same paths claimed at 1000 and again at 2999 give since 1999, within the
    // window, so the second is refused; at 3000 it is accepted.
    if (dedupe.key == key && since <= DROP_DUPLICATE_WINDOW_MS) return false;
    // Only an accepted claim updates the record, and a different key replaces the stored one, so
    // only the latest accepted drop is remembered.
    dedupe.time_ms = now_ms;
    dedupe.key = key;
    return true;
}

bool drop_claim(window_shell::WindowShell& app, const std::vector<std::string>& paths) {
    return drop_claim(drop_state(app).dedupe, paths, wall_clock_ms());
}

std::string drop_bridge_mime(std::string_view path) {
    // Only '/' separates components, so a backslash stays part of the name.
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    // dot == 0 catches names such as ".bashrc"; a trailing dot leaves an empty extension, which
    // matches no row.
    if (dot == std::string_view::npos || dot == 0) return std::string(OCTET_STREAM);
    const std::string_view raw_extension = name.substr(dot + 1);
    // Extension bytes that are not valid UTF-8 go to the default without being lowered.
    if (!is_valid_utf8(raw_extension)) return std::string(OCTET_STREAM);
    // Only ASCII letters change case, so "PNG" becomes "png" and matches its row.
    const std::string extension = ascii_lower(raw_extension);
    for (const MimeRow& row : MIME_TABLE)
        if (row.extension == extension) return std::string(row.type);
    return std::string(OCTET_STREAM);
}

namespace {

// Appends the encoding, so a push call is built in one allocation.
void append_base64(std::string& text, std::string_view bytes) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t i = 0;
    // Each 3 bytes become four 6-bit indexes: 0x4D 0x61 0x6E give 19, 22, 5, 46, that is "TWFu".
    for (; i + 3 <= bytes.size(); i += 3) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        const auto c = static_cast<unsigned char>(bytes[i + 2]);
        text += ALPHABET[a >> 2];
        text += ALPHABET[((a & 0x03) << 4) | (b >> 4)];
        text += ALPHABET[((b & 0x0f) << 2) | (c >> 6)];
        text += ALPHABET[c & 0x3f];
    }
    // With one byte left the output is two characters and "=="; with two, three characters and
    // "="; the absent byte b counts as 0.
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = rest == 2 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        text += ALPHABET[a >> 2];
        text += ALPHABET[((a & 0x03) << 4) | (b >> 4)];
        text += rest == 2 ? ALPHABET[(b & 0x0f) << 2] : '=';
        text += '=';
    }
}

// Rounds up to whole 4-character groups: 4 bytes give (4 + 2) / 3 × 4 = 8, the padded length.
std::size_t base64_length(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

}  // namespace

std::string base64_encode(std::string_view bytes) {
    std::string text;
    text.reserve(base64_length(bytes.size()));
    append_base64(text, bytes);
    return text;
}

std::string drop_begin_call(std::uint64_t token, std::string_view descriptions_json) {
    // The guard makes begin do nothing in a page without the collector; push, abort and finish
    // carry no such guard.
    std::string call = "window.__tavlinDropBridge && window.__tavlinDropBridge.begin(" + std::to_string(token) + ", ";
    // Spliced in unescaped, so descriptions_json must already be a valid JavaScript expression.
    call.append(descriptions_json);
    call += ");";
    return call;
}

std::string drop_push_call(std::uint64_t token, std::size_t file_index, std::string_view chunk) {
    // Base64 needs no escaping inside a string literal.
    const std::string head =
        "window.__tavlinDropBridge.push(" + std::to_string(token) + ", " + std::to_string(file_index) + ", \"";
    std::string call;
    // The 3 covers the closing quote, parenthesis and semicolon.
    call.reserve(head.size() + base64_length(chunk.size()) + 3);
    call += head;
    append_base64(call, chunk);
    call += "\");";
    return call;
}

std::string drop_abort_call(std::uint64_t token) {
    // Drops the page's session for this token.
    return "window.__tavlinDropBridge.abort(" + std::to_string(token) + ");";
}

std::string drop_finish_call(std::uint64_t token, double x, double y) {
    // A NaN or infinite coordinate is written as 0.
    return "window.__tavlinDropBridge.finish(" + std::to_string(token) + ", " + coordinate_text(x) + ", " +
           coordinate_text(y) + ");";
}

}  // namespace tavlin::pages
