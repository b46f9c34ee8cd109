#include "browsing/child_windows.hpp"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "browsing/browsing_state.hpp"
#include "browsing/child_page.hpp"
#include "browsing/navigation_policy.hpp"
#include "browsing/new_window_decision.hpp"
#include "browsing/safelinks.hpp"
#include "browsing/web_view_profiles.hpp"
#include "common/diag_log.hpp"
#include "common/labels.hpp"
#include "common/log_text.hpp"
#include "common/white_space.hpp"
#include "manifest/services.hpp"
#include "pages/drop_routing.hpp"
#include "theme/chrome.hpp"

namespace tavlin {
namespace {

using window_shell::NewWindowResponse;
using window_shell::WindowShell;

constexpr std::string_view POPUP_BLANK = "about:blank";

std::string whole_address(const boost::urls::url_view& url) { return std::string(url.buffer()); }

// Registers the child unless its label is there already, with its
// opener's signed-in state as read now; the number of live children
// afterwards.
std::size_t register_popup(WindowShell& app, const std::string& label, const std::string& opener,
                           SignedInReading opener_signed_in) {
    const std::uint64_t opener_webview = app.webview_serial(opener).value_or(0);
    PopupRegistry& popups = popup_registry(app);
    std::lock_guard lock(popups.mutex);
    auto& entries = popups.set.entries;
    const bool known = std::any_of(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == label; });
    if (!known) {
        entries.emplace_back(label, opener);
        popups.with_a_page.erase(label);
        popups.opener_signed_in[label] = std::move(opener_signed_in);
        popups.opener_webview[label] = opener_webview;
    }
    return entries.size();
}

// Keeps the child's mark of holding a page up to date with what its web
// view reports (child_page.hpp); a child no longer registered is let be.
void note_address_change(WindowShell& app, const std::string& label, const window_shell::AddressChange& change) {
    PopupRegistry& popups = popup_registry(app);
    std::lock_guard lock(popups.mutex);
    const auto& entries = popups.set.entries;
    if (std::none_of(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == label; }))
        return;
    if (holds_page_after(popups.with_a_page.contains(label), change)) popups.with_a_page.insert(label);
}

// A live child that holds no page yet: its opener, its opener's web view,
// and its opener's signed-in state as read when it was built.
struct BlankChild {
    std::string opener;
    std::uint64_t opener_webview = 0;
    SignedInReading opener_signed_in;
};

std::optional<BlankChild> blank_child(WindowShell& app, const std::string& label) {
    PopupRegistry& popups = popup_registry(app);
    std::lock_guard lock(popups.mutex);
    if (popups.with_a_page.contains(label)) return std::nullopt;
    const auto& entries = popups.set.entries;
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == label; });
    if (found == entries.end()) return std::nullopt;
    const auto reading = popups.opener_signed_in.find(label);
    const auto webview = popups.opener_webview.find(label);
    return BlankChild{found->second, webview != popups.opener_webview.end() ? webview->second : 0,
                      reading != popups.opener_signed_in.end() ? reading->second : SignedInReading{}};
}

// The signed-in state the web view of the label has when it has none of
// its own: a child that holds no page takes its opener's, and so on up a
// chain of blank children, read now while the opener's web view is there,
// and as read when the child was built once that web view is gone, whatever
// took its label since. None: its own counts.
// Each opener was there before its child, so the chain ends.
std::optional<SignedInReading> taken_signed_in(WindowShell& app, const std::string& label) {
    std::optional<BlankChild> child = blank_child(app, label);
    if (!child) return std::nullopt;
    std::size_t children = 0;
    {
        PopupRegistry& popups = popup_registry(app);
        std::lock_guard lock(popups.mutex);
        children = popups.set.entries.size();
    }
    for (std::size_t step = 0; step < children; ++step) {
        if (child->opener_webview == 0 || app.webview_serial(child->opener).value_or(0) != child->opener_webview)
            return child->opener_signed_in;
        std::optional<BlankChild> next = blank_child(app, child->opener);
        if (!next) return read_signed_in(app, child->opener);
        child = std::move(next);
    }
    return child->opener_signed_in;
}

// The signed-in state the web view of the label counts as having now.
SignedInReading effective_signed_in(WindowShell& app, const std::string& label) {
    std::optional<SignedInReading> taken = taken_signed_in(app, label);
    return taken ? std::move(*taken) : read_signed_in(app, label);
}

std::string next_popup_label(WindowShell& app, std::string_view prefix) {
    const std::uint64_t number = popup_registry(app).next_number.fetch_add(1, std::memory_order_seq_cst);
    return std::string(prefix) + "-" + std::to_string(number);
}

NewWindowResponse build_popup(WindowShell& app, const std::string& label, const std::string& opener,
                              std::string_view title, const boost::urls::url_view& url,
                              window_shell::WindowFeatures features, Profile profile) {
    auto built = build_child_window(app, label, opener, std::string(title), POPUP_SIZE, url, std::move(features),
                                    profile);
    return built ? NewWindowResponse::create(std::move(built).value()) : NewWindowResponse::deny();
}

// Carries the decision out for a request from the opener; reported is the
// address as the engine reported it.
NewWindowResponse carry_out_new_window(WindowShell& app, const std::string& opener, const std::string& reported,
                                       const NewWindowDecision& decision, window_shell::WindowFeatures features) {
    switch (decision.outcome) {
        case NewWindowOutcome::Popup: {
            // A popup decision is made only for an address that parses.
            const std::string_view requested = requested_address(reported);
            const auto url = parse_address(requested);
            if (!url) return NewWindowResponse::deny();
            const std::string label = next_popup_label(app, popup_label_prefix(decision.popup_kind));
            return build_popup(app, label, opener, decision.popup_title, *url, std::move(features),
                               decision.popup_profile);
        }
        case NewWindowOutcome::OpenOutside:
            diag_log(app, "new-window externalized: from=" + opener + " host=" + logged_host(decision.external_host));
            open_external(app, decision.external_address);
            if (decision.dismiss_safelinks_windows_after_callback) {
                for (const std::string& window : app.webview_window_labels())
                    if (webview_on_safelinks(app, window)) dismiss_safelinks_deferred(app, window);
            }
            return NewWindowResponse::deny();
        case NewWindowOutcome::Deny:
            break;
    }
    return NewWindowResponse::deny();
}

void open_named_window(WindowShell& app, const std::string& label, std::string_view title,
                       window_shell::LogicalSize size, std::string_view address, Profile profile) {
    if (app.window_exists(label)) {
        (void)app.show_window(label);
        (void)app.focus_window(label);
        return;
    }
    // The fixed service addresses always parse.
    const auto url = parse_address(address);
    if (url && build_child_window(app, label, std::string(MAIN_LABEL), std::string(title), size, *url,
                                  std::nullopt, profile))
        (void)app.focus_window(label);
    theme::apply_chrome(app);
}

}  // namespace

Result<std::string> build_child_window(WindowShell& app, const std::string& label, const std::string& opener,
                                       const std::string& title, window_shell::LogicalSize size,
                                       const boost::urls::url_view& url,
                                       std::optional<window_shell::WindowFeatures> features, Profile profile) {
    // For a popup, the host of the page it was asked for, although it is
    // built on "about:blank".
    const std::string host = address_host(url);
    window_shell::WindowSpec spec;
    spec.title = title;
    spec.inner_size = size;
    spec.webview = web_view_spec(label, features ? std::string(POPUP_BLANK) : whole_address(url), profile);
    spec.webview.on_navigation = [&app, label, profile](const std::string& requested,
                                                         window_shell::NavigationKind kind) {
        return handle_child_navigation(app, label, profile, requested, kind);
    };
    spec.webview.on_new_window = [&app, label, profile](const std::string& requested,
                                                        window_shell::WindowFeatures requested_features) {
        return profile_new_window(app, label, profile, requested, std::move(requested_features));
    };
    spec.webview.on_title = [&app, label](const std::string& page_title) {
        handle_child_title(app, label, page_title);
    };
    spec.webview.on_address = [&app, label](const window_shell::AddressChange& change) {
        note_address_change(app, label, change);
    };
    // The shell takes dropped files for the drop bridge; the Muse popups
    // leave them to the engine, whose page takes them itself.
    const bool bridged = profile != Profile::Muse;
    spec.webview.file_drop = bridged ? window_shell::FileDropHandling::Shell : window_shell::FileDropHandling::Engine;
    spec.features = std::move(features);

    if (Status built = app.build_window(std::move(spec)); !built) {
        diag_log(app, "child window create FAILED: " + label + ": " + built.error().message);
        return built.error();
    }
    diag_log(app, "child window created: " + label + " profile=" + std::string(profile_log_name(profile)) +
                      " host=" + logged_host(host));
    const std::size_t live = register_popup(app, label, opener, effective_signed_in(app, opener));
    diag_log(app, "popup registered: " + label + " opener=" + opener + " live children=" + std::to_string(live));
    log_bridge_registration(app, label, profile);
    (void)app.set_window_event_handler(label, [&app, label, bridged](const window_shell::WindowEvent& event) {
        if (const auto* drop = std::get_if<window_shell::window_event::FileDrop>(&event)) {
            if (bridged) pages::bridge_child_window_drop(app, label, drop->drop);
            return;
        }
        handle_child_window_event(app, label, event);
    });
    return label;
}

NewWindowResponse profile_new_window(WindowShell& app, const std::string& opener, Profile opener_profile,
                                     const std::string& url, window_shell::WindowFeatures features) {
    // The opener's address counts only for whether it is signed in, which a
    // blank child takes from its own opener.
    const SignedInReading opener_signed_in = effective_signed_in(app, opener);
    NewWindowRequest request;
    request.opener_profile = opener_profile;
    request.address = url;
    if (opener_signed_in.address) request.opener_address = *opener_signed_in.address;
    request.sign_in_seen = opener_signed_in.sign_in_seen;
    return carry_out_new_window(app, opener, url, decide_new_window(request), std::move(features));
}

void open_copilot_window(WindowShell& app) {
    open_named_window(app, std::string(COPILOT_LABEL), "Copilot", COPILOT_WINDOW_SIZE, services::COPILOT_URL,
                      Profile::Copilot);
}

void open_slack_full_window(WindowShell& app) {
    open_named_window(app, std::string(SLACK_FULL_LABEL), "Slack", SLACK_FULL_WINDOW_SIZE,
                      services::SLACK_CLIENT_URL, Profile::SlackFull);
}

bool handle_child_navigation(WindowShell& app, const std::string& label, Profile profile, const std::string& url,
                             window_shell::NavigationKind kind) {
    // A blank popup that a signed-in page sends outside goes to the browser,
    // as the page's own link would. Refused before it holds a page, by a
    // script or a redirect, it would stay open and blank (a "Loading..."
    // window sent outside, a Safe Links service that forwards by HTTP
    // redirect): it closes the way the user closes it. A link the user
    // clicked in it leaves it with what it shows.
    if (child_navigation_allowed(app, label, profile, url, kind, child_holds_page(app, label),
                                 taken_signed_in(app, label)))
        return true;
    const auto address = parse_address(url);
    diag_log(app, "child nav denied: " + label +
                      " host=" + logged_host(address ? address_host(*address) : std::string()));
    return false;
}

void handle_child_title(WindowShell& app, const std::string& label, const std::string& title) {
    // A blank title keeps the last one; a real one is shown as the page
    // wrote it.
    if (trim_white_space_front(title).empty()) return;
    (void)app.set_window_title(label, title);
}

void handle_child_window_event(WindowShell& app, const std::string& label, const window_shell::WindowEvent& event) {
    namespace we = window_shell::window_event;
    if (std::holds_alternative<we::CloseRequested>(event)) {
        diag_log(app, "child window close requested: " + label);
        schedule_child_close_cleanup(app, label);
    } else if (std::holds_alternative<we::Destroyed>(event)) {
        diag_log(app, "child window destroyed: " + label);
        schedule_child_close_cleanup(app, label);
    }
}

void schedule_child_close_cleanup(WindowShell& app, const std::string& label) {
    std::string opener;
    std::size_t left = 0;
    {
        PopupRegistry& popups = popup_registry(app);
        std::lock_guard lock(popups.mutex);
        auto& entries = popups.set.entries;
        auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == label; });
        if (found == entries.end()) return;
        opener = found->second;
        entries.erase(found);
        popups.with_a_page.erase(label);
        popups.opener_signed_in.erase(label);
        popups.opener_webview.erase(label);
        left = entries.size();
    }
    forget_safelinks_dismissal(app, label);
    diag_log(app, "popup cleanup queued: " + label + " (opener=" + opener + ", live children=" +
                      std::to_string(left) + ")");
    (void)app.post([&app, label, opener, left] { resync_after_child_death(app, label, opener, left); });
}

void resync_after_child_death(WindowShell& app, const std::string& label, const std::string& opener,
                              std::size_t live_children) {
    diag_log(app, "popup resync: " + label + " gone; opener=" + opener +
                      " live children=" + std::to_string(live_children));
    if (!webview_on_safelinks(app, opener)) return;
    diag_log(app, "popup resync: opener " + opener + " still on safelinks -> dismiss");
    dismiss_safelinks(app, opener);
}

}  // namespace tavlin
