#include "browsing/navigation_decision.hpp"

#include "browsing/browsing_state.hpp"
#include "browsing/child_page.hpp"
#include "browsing/navigation_policy.hpp"
#include "browsing/safelinks.hpp"

namespace tavlin {
namespace {

NavigationDecision load(const boost::urls::url_view& url) {
    NavigationDecision decision;
    decision.outcome = NavigationOutcome::Load;
    decision.forget_safelinks_pair = is_safelinks_address(url);
    return decision;
}

NavigationDecision open_outside(std::string_view address) {
    NavigationDecision decision;
    decision.outcome = NavigationOutcome::OpenOutside;
    decision.external_address = std::string(address);
    return decision;
}

// A current address that is missing or does not parse counts as off the
// interstitial and off the signed-in service.
std::optional<boost::urls::url> parse_current(const NavigationRequest& request) {
    if (!request.current_address) return std::nullopt;
    return parse_address(*request.current_address);
}

// Teams and Copilot web views: what stays inside loads; everything else
// goes to the browser, and an interstitial it leaves is dismissed.
NavigationDecision decide_in_app(const NavigationRequest& request, const boost::urls::url_view& url) {
    if (address_stays_inside(request.profile, url, request.current_address, request.sign_in_seen)) return load(url);
    NavigationDecision decision = open_outside(request.address);
    const auto current = parse_current(request);
    decision.dismiss_safelinks_after_callback = current && is_safelinks_address(*current);
    return decision;
}

// Muse and Slack web views: what stays inside loads; everything else goes
// to the browser.
NavigationDecision decide_for_service(const NavigationRequest& request, const boost::urls::url_view& url) {
    const SignedInState signed_in =
        request.taken_signed_in.value_or(SignedInState{request.current_address, request.sign_in_seen});
    NavigationDecision decision = address_stays_inside(request.profile, url, signed_in.address, signed_in.sign_in_seen)
                                      ? load(url)
                                      : open_outside(request.address);
    // Recorded whatever the outcome, so that a sign-in handed to the
    // browser still counts.
    const std::string host = address_host(url);
    decision.record_sign_in_seen = !host.empty() && auth_host_matches(host);
    return decision;
}

}  // namespace

NavigationDecision decide_navigation(const NavigationRequest& request) {
    // Text that is not an absolute address is refused and not handed to the
    // browser either: there is nothing sensible to open.
    const auto url = parse_address(request.address);
    NavigationDecision decision;
    if (url)
        decision = request.profile == Profile::Teams || request.profile == Profile::Copilot
                       ? decide_in_app(request, *url)
                       : decide_for_service(request, *url);
    const bool blank_child = request.child_holds_page.has_value() && !*request.child_holds_page;
    const bool refused_blank = !decision.loads() && blank_child;
    decision.close_window_after_callback = refused_blank && !window_shell::is_users_own(request.kind);
    decision.close_empty_window_after_callback = refused_blank && window_shell::is_users_own(request.kind);
    return decision;
}

bool carry_out_navigation(window_shell::WindowShell& app, const std::string& label,
                          const NavigationDecision& decision) {
    if (decision.record_sign_in_seen) navigation_records(app).sign_in_seen.insert(label);
    if (decision.forget_safelinks_pair) forget_safelinks_dismissal(app, label);
    if (decision.outcome == NavigationOutcome::OpenOutside) open_external(app, decision.external_address);
    if (decision.dismiss_safelinks_after_callback) dismiss_safelinks_deferred(app, label);
    // Closed the way the user closes it; by then a page may have committed
    // in it after all.
    if (decision.close_window_after_callback)
        (void)app.post([&app, label] {
            if (!child_holds_page(app, label)) (void)app.request_close_window(label);
        });
    if (decision.close_empty_window_after_callback)
        (void)app.post([&app, label] {
            if (child_holds_page(app, label)) return;
            (void)app.document_is_empty(label, [&app, label](bool empty) {
                if (empty && !child_holds_page(app, label)) (void)app.request_close_window(label);
            });
        });
    return decision.loads();
}

}  // namespace tavlin
