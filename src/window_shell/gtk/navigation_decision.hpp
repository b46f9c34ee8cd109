#pragma once

#include <cstdint>
#include <string_view>

namespace tavlin::window_shell::gtk {

// Where the navigation callback decides an address. The engine does not say
// at a navigation action which frame it targets, so web and page-local
// addresses wait for the main frame's response, where it does say; an
// address of any other scheme (mailto:, tel:, ...) never produces a response
// and never loads in a frame, so it is decided at the action.
enum class DecisionPoint : std::uint8_t { Action, MainFrameResponse };

// Pure.
DecisionPoint navigation_decision_point(std::string_view uri);

}  // namespace tavlin::window_shell::gtk
