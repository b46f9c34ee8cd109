#pragma once

#include <string_view>

// The rule texts every holiday theme appends after its variant sheets:
// templates for append_filled, whose slots take the colours the holiday's
// record gives them (theme_payload.cpp).
namespace tavlin::theme {

// After the light variant. Slots: focus (the focus stroke, the accessible
// stroke and its selected state), accessible_hover.
extern const std::string_view HOLIDAY_LIGHT_RULES;

// After the dark variant: the header rule, then the brand and link
// colours and the focus and accessible strokes. Slots: header, link (the
// brand foreground and the link in its rest, pressed and selected states),
// link_hover, focus (the focus stroke and the accessible stroke),
// accessible_hover, accessible_selected.
extern const std::string_view HOLIDAY_DARK_RULES;

}  // namespace tavlin::theme
