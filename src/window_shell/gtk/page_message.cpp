/*
 * Holds the pure checks and text work behind page calls. They mend lone surrogates in JSON, make
 * and compare the per-page secret, find origins, and match a calling page against the pages now
 * shown. They also give rejection texts and fill the page API script's placeholders.
 * page_message_rejection checks in a fixed order: shape first, then the command name, its length,
 * the secret and the origin. A wrong secret and a wrong origin give the same text.
 */
#include "window_shell/gtk/page_message.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "address/address.hpp"
#include "page_api_script.hpp"
#include "window_shell/command_call.hpp"

namespace tavlin::window_shell::gtk {
namespace {

// The search resumes after the inserted value, so a value that contains the placeholder is not
// expanded again.
void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

// "about:blank", "data:…": a scheme of letters, digits, "+", "-" and "."
// that begins with a letter, then a colon, and no authority.
bool is_hostless_address(std::string_view page) {
    const auto colon = page.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(page[0])))
        return false;
    if (page.substr(colon + 1, 2) == "//") return false;
    return std::all_of(page.begin(), page.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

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
    // "at + 2 < size" makes sure all three bytes exist before any of them is read.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    return at + 2 < text.size() && byte(0) == 0xED && byte(1) >= 0xA0 && byte(1) <= 0xBF && byte(2) >= 0x80 &&
           byte(2) <= 0xBF;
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
            // When no escape follows, escaped_unit gives -1, which is_low rejects, so a high unit
            // alone falls through and is replaced.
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
            // Three raw bytes are swapped for the three bytes of U+FFFD in UTF-8.
            mended.append("\xEF\xBF\xBD");
            at += 3;
            continue;
        }
        mended += json[at];
        ++at;
    }
    return mended;
}

// Sixteen random bytes become 32 lowercase hex characters.
std::string new_page_secret() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        // getrandom only fails when interrupted before the pool is ready;
        // a secret must never fall back to a guessable value, so try again.
        if (got > 0) filled += static_cast<std::size_t>(got);
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string secret;
    for (auto byte : bytes) {
        // The high half of each byte is written first, so the byte 0x3a becomes "3a".
        secret += HEX[byte >> 4];
        secret += HEX[byte & 0x0f];
    }
    return secret;
}

// All bytes are compared without stopping at the first difference. An empty expected secret never
// matches, even an empty given one.
bool secrets_equal(std::string_view expected, std::string_view given) {
    if (expected.size() != given.size() || expected.empty()) return false;
    unsigned difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected[i]) ^ static_cast<unsigned char>(given[i]);
    return difference == 0;
}

std::optional<PageOrigin> page_origin(std::string_view page) {
    const auto front = parse_address_front(page);
    // The user information is no part of the origin.
    if (!front || !front->has_authority() || front->encoded_host_and_port().empty()) return std::nullopt;
    auto lower = [](std::string_view text) {
        std::string lowered(text);
        for (auto& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lowered;
    };
    return PageOrigin{lower(front->scheme()), lower(front->encoded_host_and_port())};
}

bool same_page_origin(std::string_view calling_page, std::string_view current_page) {
    const auto calling = page_origin(calling_page);
    const auto current = page_origin(current_page);
    // When neither address has an origin, only the same hostless address on both sides matches,
    // such as "about:blank" with "about:blank".
    if (!calling && !current) return is_hostless_address(calling_page) && calling_page == current_page;
    if (!calling || !current) return false;
    return calling->scheme == current->scheme && calling->host_and_port == current->host_and_port;
}

std::optional<std::size_t> page_call_sender(std::string_view calling_page,
                                            const std::vector<std::string>& current_pages) {
    if (current_pages.size() == 1) return 0;
    // Returns the only index that fits. A second fit gives none, so a tie is never resolved by
    // order.
    auto single = [&](auto fits) -> std::optional<std::size_t> {
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < current_pages.size(); ++i) {
            if (!fits(current_pages[i])) continue;
            if (found) return std::nullopt;
            found = i;
        }
        return found;
    };
    const auto exact = [&](const std::string& current) { return current == calling_page; };
    const auto same_origin = [&](const std::string& current) { return same_page_origin(calling_page, current); };
    if (std::any_of(current_pages.begin(), current_pages.end(), exact)) return single(exact);
    return single(same_origin);
}

std::optional<std::string> page_message_rejection(const PageMessageFields& message,
                                                  std::string_view expected_secret,
                                                  std::string_view current_page) {
    if (!message.is_object) return "malformed page call: not an object";
    if (!message.command) return "malformed page call: the command name is not a string";
    if (message.command->size() > MAX_COMMAND_NAME_BYTES) return "malformed page call: the command name is too long";
    if (!message.secret || !secrets_equal(expected_secret, *message.secret))
        return not_allowed_text(*message.command);
    if (!message.page || !same_page_origin(*message.page, current_page)) return not_allowed_text(*message.command);
    return std::nullopt;
}

std::optional<std::string> payload_rejection(std::string_view command, std::size_t payload_bytes) {
    // A payload of exactly the limit passes. Only a larger one is refused.
    if (payload_bytes <= MAX_PAGE_PAYLOAD_BYTES) return std::nullopt;
    return "command " + std::string(command) + " refused: its arguments exceed 16 MiB";
}

// Each placeholder is replaced at every place it occurs in the script text, in the order shown.
std::string page_api_script(std::string_view secret, std::string_view global) {
    std::string script(page_api);
    replace_all(script, "@TAVLIN_SECRET@", secret);
    replace_all(script, "@TAVLIN_HANDLER@", PAGE_API_HANDLER);
    replace_all(script, "@TAVLIN_GLOBAL@", global);
    return script;
}

}  // namespace tavlin::window_shell::gtk
