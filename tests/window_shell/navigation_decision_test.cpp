/*
 * Checks which of two points decides a navigation, chosen by the address's scheme.
 */
#include "window_shell/gtk/navigation_decision.hpp"

#include <gtest/gtest.h>

namespace tavlin::window_shell::gtk {
namespace {

// http and https in any letter case, and about, data and blob addresses, wait for the main frame's
// response; mailto, tel, file, other custom schemes and text without a scheme are decided at the
// navigation action.
TEST(NavigationDecision, decides_web_addresses_at_the_main_frame_response_and_others_at_the_action) {
    const std::pair<const char*, DecisionPoint> cases[] = {
        {"https://teams.microsoft.com/", DecisionPoint::MainFrameResponse},
        {"http://example.com/", DecisionPoint::MainFrameResponse},
        {"HTTPS://example.com/", DecisionPoint::MainFrameResponse},
        {"about:blank", DecisionPoint::MainFrameResponse},
        {"about:srcdoc", DecisionPoint::MainFrameResponse},
        {"data:text/html,x", DecisionPoint::MainFrameResponse},
        {"blob:https://teams.microsoft.com/1", DecisionPoint::MainFrameResponse},
        {"mailto:someone@example.com", DecisionPoint::Action},
        {"tel:+15551234", DecisionPoint::Action},
        {"msteams:/l/chat", DecisionPoint::Action},
        {"file:///etc/passwd", DecisionPoint::Action},
        {"no-scheme-at-all", DecisionPoint::Action},
    };
    // The address is shown on failure, so the case that broke can be found among the many that
    // share one check.
    for (const auto& [uri, expected] : cases) EXPECT_EQ(navigation_decision_point(uri), expected) << uri;
}

}  // namespace
}  // namespace tavlin::window_shell::gtk
