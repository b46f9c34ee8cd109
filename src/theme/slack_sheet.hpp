#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "theme/colour.hpp"
#include "theme/colour_mode.hpp"

// The style sheet that repaints the Slack pane: pure functions of a theme
// id and the darkness of the Slack page. Any thread.
namespace tavlin::theme {

struct SlackColours {
    Rgb background;   // conversation background
    Rgb foreground;   // primary text
    Rgb sidebar;      // sidebar and message input
    Rgb header;       // top bar
    Rgb header_text;  // top bar text
    Rgb highlight;    // highlights, mention badge, selected channel
    Rgb link;         // links in messages
    Rgb medium;       // the med foreground variables
    Rgb low;          // the low foreground variables
    bool operator==(const SlackColours&) const = default;
};

// The colours of a theme's sheet, foreground, medium and low already moved
// away from the background; none for "default" and ids outside the
// catalogue.
std::optional<SlackColours> slack_colours(std::string_view theme_id, ColourMode mode);

// The sheet text written from the colours.
std::string slack_sheet_text(const SlackColours& colours);

// The sheet of a theme; empty for "default" and ids outside the catalogue.
std::string slack_sheet(std::string_view theme_id, ColourMode mode);

}  // namespace tavlin::theme
