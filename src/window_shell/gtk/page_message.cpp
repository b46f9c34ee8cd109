#include "window_shell/gtk/page_message.hpp"

#include <sys/random.h>

#include <array>
#include <cctype>
#include <cstdint>

#include <boost/url/parse.hpp>

#include "manifest/services.hpp"
#include "page_api_script.hpp"
#include "window_shell/command_call.hpp"

namespace tavlin::window_shell::gtk {
namespace {

void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

}  // namespace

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
        secret += HEX[byte >> 4];
        secret += HEX[byte & 0x0f];
    }
    return secret;
}

bool secrets_equal(std::string_view expected, std::string_view given) {
    if (expected.size() != given.size() || expected.empty()) return false;
    unsigned difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected[i]) ^ static_cast<unsigned char>(given[i]);
    return difference == 0;
}

bool same_page_origin(std::string_view calling_page, std::string_view current_page) {
    auto calling = boost::urls::parse_uri(calling_page);
    auto current = boost::urls::parse_uri(current_page);
    if (!calling || !current) return false;
    if (!calling->has_authority() || !current->has_authority()) return calling_page == current_page;
    auto lower = [](std::string text) {
        for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    return lower(std::string(calling->scheme())) == lower(std::string(current->scheme())) &&
           lower(std::string(calling->encoded_host())) == lower(std::string(current->encoded_host())) &&
           calling->port() == current->port();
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
    if (payload_bytes <= MAX_PAGE_PAYLOAD_BYTES) return std::nullopt;
    return "command " + std::string(command) + " refused: its arguments exceed 16 MiB";
}

std::string page_api_script(std::string_view secret) {
    std::string script(page_api);
    replace_all(script, "@TAVLIN_SECRET@", secret);
    replace_all(script, "@TAVLIN_HANDLER@", PAGE_API_HANDLER);
    replace_all(script, "@TAVLIN_GLOBAL@", services::PAGE_API_GLOBAL);
    return script;
}

}  // namespace tavlin::window_shell::gtk
