/*
 * Picks, from the scheme alone, where a navigation is decided. The scheme is the text before the
 * first colon, lowered. It is looked up among the schemes a frame loads itself.
 */
#include "window_shell/gtk/navigation_decision.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace tavlin::window_shell::gtk {

DecisionPoint navigation_decision_point(std::string_view uri) {
    // Schemes a frame loads itself: the web, and the page's own content.
    static constexpr std::array<std::string_view, 5> FRAME_SCHEMES = {"http", "https", "about", "data", "blob"};
    const auto colon = uri.find(':');
    // Text with no colon has no scheme and is decided at the action.
    if (colon == std::string_view::npos) return DecisionPoint::Action;
    std::string scheme(uri.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool frame_scheme = std::find(FRAME_SCHEMES.begin(), FRAME_SCHEMES.end(), scheme) != FRAME_SCHEMES.end();
    return frame_scheme ? DecisionPoint::MainFrameResponse : DecisionPoint::Action;
}

}  // namespace tavlin::window_shell::gtk
