/*
 * Delivers simulated window, navigation, title, file-drop and page-message events to the handlers
 * registered on the fake shell's windows and web views. Each fire_ method looks up its target and
 * copies its handler under mutex_, updating recorded state while still locked. It then calls the
 * handler after releasing the lock, so handlers may call back into the shell. Unknown labels are
 * ignored or answered with a denial or an error. A close request destroys the window afterwards
 * unless the handler prevents it.
 */
#include <memory>

#include "window_shell/fake/fake_shell.hpp"

namespace tavlin::window_shell {

namespace {

// Merges several lambdas into one visitor for std::visit, so each event alternative picks its own
// call operator.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

}  // namespace

// The window's state follows what the user or the window manager did, so
// that queries made inside the handler already see it.
void FakeShell::apply_window_event(WindowEntry& window, const WindowEvent& event) {
    auto& record = window.record;
    std::visit(Overloaded{
                   [&](const window_event::Resized& resized) {
                       // Event sizes arrive in physical pixels, and dividing by the scale factor
                       // stores logical ones. For example, a width of 1600 at scale 2 gives an
                       // inner width of 800.
                       record.inner_size = {resized.size.width / record.scale_factor,
                                            resized.size.height / record.scale_factor};
                       // The window's own web view fills its content area.
                       webviews_.at(record.label).record.size = record.inner_size;
                   },
                   [&](const window_event::Moved& moved) {
                       record.position = LogicalPoint{moved.position.x / record.scale_factor,
                                                      moved.position.y / record.scale_factor};
                   },
                   [&](const window_event::Focused& focused) {
                       if (focused.focused) {
                           // Gaining focus clears it on every other window, so at most one window
                           // is focused. Losing focus touches only this window.
                           for (auto& [label, other] : windows_) other.record.focused = label == record.label;
                       } else {
                           record.focused = false;
                       }
                   },
                   [&](const window_event::ScaleFactorChanged& changed) {
                       // Only the factor changes. Stored logical sizes and positions stay, so
                       // their physical answers scale with it.
                       record.scale_factor = changed.scale_factor;
                   },
                   [](const auto&) {},
               },
               event);
}

void FakeShell::run_window_handler(const WindowEventHandler& handler, const WindowEvent& event) {
    if (handler) handler(event);
}

void FakeShell::fire_window_event(const std::string& window_label, const WindowEvent& event) {
    WindowEventHandler handler;
    {
        std::lock_guard lock(mutex_);
        auto found = windows_.find(window_label);
        if (found == windows_.end()) return;
        // A window whose own web view leaves drops to the engine gets none.
        if (std::holds_alternative<window_event::FileDrop>(event) &&
            webviews_.at(window_label).record.file_drop == FileDropHandling::Engine) {
            return;
        }
        apply_window_event(found->second, event);
        // The handler is copied so it can run after the lock is released.
        handler = found->second.handler;
    }

    // Every event other than a close request goes straight to the handler.
    const auto* close = std::get_if<window_event::CloseRequested>(&event);
    if (close == nullptr) {
        run_window_handler(handler, event);
        return;
    }
    // The flag is shared with the wrapper handed to the handler, so a prevent call made inside the
    // handler is seen here once it returns. The caller's own prevent callback, if any, is still
    // forwarded.
    auto prevented = std::make_shared<bool>(false);
    auto caller_prevent = close->prevent;
    run_window_handler(handler, window_event::CloseRequested{[prevented, caller_prevent] {
                           *prevented = true;
                           if (caller_prevent) caller_prevent();
                       }});
    // The handler may have destroyed the window itself; that is not an error.
    if (!*prevented && window_exists(window_label)) (void)destroy_window(window_label);
}

void FakeShell::request_close(const std::string& window_label) {
    // With an empty prevent callback no outside party is told, and only the window's handler can
    // keep the window open.
    fire_window_event(window_label, window_event::CloseRequested{});
}

void FakeShell::fire_page_close(const std::string& webview_label) {
    std::string window_label;
    {
        std::lock_guard lock(mutex_);
        auto found = webviews_.find(webview_label);
        if (found == webviews_.end() || !found->second.page_may_close_window) return;
        window_label = found->second.record.window_label;
    }
    // Only a page in the window's own web view, whose label equals the window's, may close the
    // window, and only when page_may_close_window is set.
    if (window_label == webview_label) fire_window_event(window_label, window_event::CloseRequested{});
}

bool FakeShell::fire_navigation(const std::string& webview_label, const std::string& url, NavigationKind kind) {
    NavigationHandler handler;
    {
        std::lock_guard lock(mutex_);
        auto found = webviews_.find(webview_label);
        if (found == webviews_.end()) return false;
        handler = found->second.on_navigation;
    }
    // With no handler every navigation is allowed. An allowed one is committed through
    // fire_address_change, which starts a new document.
    const bool allowed = !handler || handler(url, kind);
    if (allowed) fire_address_change(webview_label, AddressChange{AddressChange::Kind::Committed, url});
    return allowed;
}

void FakeShell::fire_address_change(const std::string& webview_label, const AddressChange& change) {
    AddressHandler handler;
    {
        std::lock_guard lock(mutex_);
        auto found = webviews_.find(webview_label);
        if (found == webviews_.end()) return;
        found->second.record.url = change.address;
        if (change.kind == AddressChange::Kind::Committed) {
            // A committed change starts a new document, so its serial rises and the web view's
            // notice is dropped. A rewritten address keeps the document.
            ++found->second.record.document;
            drop_webview_notice(found->second.record);
        }
        // A load commits the document at its address; a rewritten address is
        // the opener's, which wrote into the document.
        found->second.record.empty_document =
            change.kind == AddressChange::Kind::Committed && change.address.starts_with("about:blank");
        handler = found->second.on_address;
    }
    if (handler) handler(change);
}

NewWindowResponse FakeShell::fire_new_window(const std::string& webview_label, const std::string& url,
                                             WindowFeatures features) {
    NewWindowHandler handler;
    {
        std::lock_guard lock(mutex_);
        auto found = webviews_.find(webview_label);
        if (found == webviews_.end()) return NewWindowResponse::deny();
        handler = found->second.on_new_window;
    }
    // Without a handler new windows are denied. On Create, the web view named by response.label
    // gets the requested url as its current address.
    if (!handler) return NewWindowResponse::deny();
    NewWindowResponse response = handler(url, std::move(features));
    if (response.kind == NewWindowResponse::Kind::Create) set_current_url(response.label, url);
    return response;
}

void FakeShell::fire_title(const std::string& webview_label, const std::string& title) {
    TitleHandler handler;
    {
        std::lock_guard lock(mutex_);
        auto found = webviews_.find(webview_label);
        if (found == webviews_.end()) return;
        handler = found->second.on_title;
    }
    if (handler) handler(title);
}

void FakeShell::fire_webview_file_drop(const std::string& webview_label, const FileDropEvent& event) {
    FileDropHandler handler;
    {
        std::lock_guard lock(mutex_);
        auto found = webviews_.find(webview_label);
        // Drops left to the engine never reach the page's handler, matching the window-level check
        // in fire_window_event.
        if (found == webviews_.end() || found->second.record.file_drop == FileDropHandling::Engine) return;
        handler = found->second.on_file_drop;
    }
    if (handler) handler(event);
}

CommandAnswer FakeShell::page_call(const std::string& webview_label, const std::string& command,
                                   CommandArguments arguments) {
    PageMessage message;
    message.command = command;
    std::string body;
    if (const auto* bytes = std::get_if<RawBody>(&arguments)) {
        message.body_kind = PageMessage::Body::Bytes;
        body.assign(bytes->begin(), bytes->end());
    } else {
        // JSON is dumped compactly without ASCII escaping, and invalid UTF-8 is replaced rather
        // than throwing. Raw bodies above are copied byte for byte and marked as bytes.
        body = std::get<nlohmann::json>(arguments).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    message.body = body;
    return page_message(webview_label, message);
}

CommandAnswer FakeShell::page_message(const std::string& webview_label, const PageMessage& message) {
    std::string window_label;
    std::string page_url;
    {
        std::lock_guard lock(mutex_);
        auto found = webviews_.find(webview_label);
        if (found == webviews_.end()) return CommandAnswer{false, nullptr, "no web view labelled " + webview_label};
        window_label = found->second.record.window_label;
        page_url = found->second.record.url;
    }
    // answer is captured by reference and read as soon as dispatch returns. Only a reply given
    // during that call is returned; otherwise this default "unanswered" error comes back.
    CommandAnswer answer{false, nullptr, "unanswered"};
    const PageCallRules rules{options_.admits, options_.argument_limits, options_.reports_oversized_call,
                              options_.on_command};
    dispatch_page_message(*this, rules, webview_label, window_label, page_url, message,
                          [&answer](CommandAnswer given) { answer = std::move(given); });
    return answer;
}

}  // namespace tavlin::window_shell
