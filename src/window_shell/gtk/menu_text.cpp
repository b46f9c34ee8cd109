/*
 * Turns menu text from the shell's own notation into GTK's. Mnemonic labels are rewritten one
 * character at a time. Accelerators are split at each "+": every part before the last must be a
 * known modifier, and the last part must be a key that GTK can name. Both functions are pure and
 * share the NamedPart tables, which are searched with a linear lookup.
 */
#include "window_shell/gtk/menu_text.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace tavlin::window_shell::gtk {
namespace {

// One row of a translation table: the spelling the shell accepts and the text GTK expects for it.
struct NamedPart {
    std::string_view name;
    std::string_view gtk;
};

constexpr std::array<NamedPart, 5> MODIFIERS = {{
    {"Primary", "<Primary>"}, {"Ctrl", "<Control>"}, {"Control", "<Control>"}, {"Shift", "<Shift>"}, {"Alt", "<Alt>"},
}};

// Keys that are written as a character but named otherwise in GTK.
constexpr std::array<NamedPart, 14> KEY_NAMES = {{
    {"[", "bracketleft"}, {"]", "bracketright"}, {",", "comma"},    {".", "period"},
    {"=", "equal"},       {"-", "minus"},        {"/", "slash"},    {";", "semicolon"},
    {"'", "apostrophe"},  {"`", "grave"},        {"\\", "backslash"}, {"Plus", "plus"},
    {"Space", "space"},   {"Esc", "Escape"},
}};

// Returns the first row whose name matches exactly, so matching is case-sensitive: "ctrl" is not
// found, only "Ctrl".
template <std::size_t N>
std::optional<std::string_view> lookup(const std::array<NamedPart, N>& table, std::string_view name) {
    for (const auto& part : table)
        if (part.name == name) return part.gtk;
    return std::nullopt;
}

std::optional<std::string> gtk_key(std::string_view key) {
    // The named table is checked first, so "," becomes "comma" before the single-character rule
    // below could see it.
    if (auto named = lookup(KEY_NAMES, key)) return std::string(*named);
    // A single letter or digit is lowered, so "R" becomes "r", which is how GTK names the
    // unshifted key.
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])) != 0)
        return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(key[0]))));
    // Function keys and named keys such as "Left" keep their GTK names.
    if (!key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0;
        }))
        return std::string(key);
    // An empty key, or a longer one holding anything but letters and digits (for example "Page
    // Up"), fails the whole accelerator.
    return std::nullopt;
}

}  // namespace

// Example: "Save && &Quit_now" becomes "Save & _Quit__now". A lone "&" at the very end has no
// character to mark, so it is dropped.
std::string gtk_mnemonic_label(std::string_view label) {
    std::string text;
    text.reserve(label.size());
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char c = label[i];
        if (c == '&') {
            if (i + 1 < label.size() && label[i + 1] == '&') {
                text += '&';
                ++i;
            } else if (i + 1 < label.size()) {
                text += '_';
            }
        } else if (c == '_') {
            text += "__";
        } else {
            text += c;
        }
    }
    return text;
}

// Example: "Primary+Shift+R" collects "<Primary><Shift>" and then appends "r". "Ctrl++" fails,
// because the part after the second "+" is empty and is not a modifier. "F5" has no "+" and passes
// through unchanged.
std::optional<std::string> gtk_accelerator(std::string_view accelerator) {
    std::string modifiers;
    std::string_view rest = accelerator;
    while (true) {
        // The key may itself be "+" only as the word "Plus", so every "+"
        // before the last part separates a modifier.
        const auto plus = rest.find('+');
        if (plus == std::string_view::npos) break;
        auto modifier = lookup(MODIFIERS, rest.substr(0, plus));
        // One unknown modifier refuses the whole accelerator rather than dropping only that part.
        if (!modifier) return std::nullopt;
        modifiers += *modifier;
        rest.remove_prefix(plus + 1);
    }
    auto key = gtk_key(rest);
    if (!key) return std::nullopt;
    return modifiers + *key;
}

}  // namespace tavlin::window_shell::gtk
