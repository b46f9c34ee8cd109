/*
 * Turns a page's request for a window into a popup, a hand-off to the browser or a denial, using
 * the same address_stays_inside test as navigation. popup picks the popup's form, title and
 * profile from the opener's profile.
 */
#include "browsing/new_window_decision.hpp"

#include "browsing/navigation_policy.hpp"

namespace tavlin {
namespace {

// Copilot openers get a Teams-form popup with the Teams profile; Slack and SlackFull both get a
// Slack-form popup that keeps the opener's profile.
NewWindowDecision popup(Profile opener_profile) {
    NewWindowDecision decision;
    decision.outcome = NewWindowOutcome::Popup;
    switch (opener_profile) {
        case Profile::Teams:
        case Profile::Copilot:
            decision.popup_kind = PopupKind::Teams;
            decision.popup_title = "Tavlin";
            decision.popup_profile = Profile::Teams;
            break;
        case Profile::Muse:
            decision.popup_kind = PopupKind::Muse;
            decision.popup_title = "Muse";
            decision.popup_profile = Profile::Muse;
            break;
        case Profile::Slack:
        case Profile::SlackFull:
            decision.popup_kind = PopupKind::Slack;
            decision.popup_title = "Slack";
            decision.popup_profile = opener_profile;
            break;
    }
    return decision;
}

}  // namespace

// Only an empty report is replaced; any other text passes through unchanged.
std::string_view requested_address(std::string_view reported) {
    return reported.empty() ? std::string_view("about:blank") : reported;
}

std::string_view popup_label_prefix(PopupKind kind) {
    switch (kind) {
        case PopupKind::Teams:
            return "popup";
        case PopupKind::Muse:
            return "muse-popup";
        case PopupKind::Slack:
            return "slack-popup";
    }
    return "popup";
}

NewWindowDecision decide_new_window(const NewWindowRequest& request) {
    // Text that is not an absolute address is denied and not handed to the
    // browser either: there is nothing sensible to open.
    const std::string_view address = requested_address(request.address);
    const auto url = parse_address(address);
    // An unparseable address returns the default decision, whose outcome is Deny.
    if (!url) return {};
    if (address_stays_inside(request.opener_profile, *url, request.opener_address, request.sign_in_seen))
        return popup(request.opener_profile);
    NewWindowDecision decision;
    decision.outcome = NewWindowOutcome::OpenOutside;
    decision.external_address = std::string(address);
    decision.external_host = address_host(*url);
    // Only Teams and Copilot openers dismiss interstitial windows; service openers leave them as
    // they are.
    decision.dismiss_safelinks_windows_after_callback =
        request.opener_profile == Profile::Teams || request.opener_profile == Profile::Copilot;
    return decision;
}

}  // namespace tavlin
