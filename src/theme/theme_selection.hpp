#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/app_state.hpp"
#include "theme/text_stash.hpp"
#include "window_shell/window_shell.hpp"

// The user's theme pick and the two commands of the Theme page script.
namespace tavlin::theme {

// "{id} ({n}B payload)": the last pick and the size of its payload.
extern TextStash THEME_PICK_STASH;
// "{id} ({n}B)": the payload last handed to the page on its request.
extern TextStash CURRENT_PAYLOAD_STASH;
// "{n}B": the style size the page reported after its last apply.
extern TextStash DIAG_THEME_ACK;

// Applies a theme pick: stores and saves the id, moves the Theme menu's
// check mark, repaints the Teams page, the title bars and the Slack pane.
// The id is not validated. Main thread (the menu handler).
void set_theme(window_shell::WindowShell& app, std::string_view theme_id);

// Page command: the payload of the current theme. Main thread.
std::string tavlin_get_theme_css(ThemeState& state);

// Page command: the page applied a payload of that many bytes. Main thread.
void tavlin_theme_applied(std::int64_t css_bytes);

}  // namespace tavlin::theme
