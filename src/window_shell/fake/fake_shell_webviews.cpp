#include "window_shell/fake/fake_shell.hpp"
#include "window_shell/fake/physical_pixels.hpp"

namespace tavlin::window_shell {

// --- Web views ------------------------------------------------------------------

bool FakeShell::webview_exists(const std::string& label) const {
    std::lock_guard lock(mutex_);
    return webviews_.contains(label);
}

std::vector<std::string> FakeShell::webview_labels() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> labels;
    for (const auto& [label, webview] : webviews_) labels.push_back(label);
    return labels;
}

std::optional<std::string> FakeShell::window_of_webview(const std::string& label) const {
    std::lock_guard lock(mutex_);
    auto found = webviews_.find(label);
    if (found == webviews_.end()) return std::nullopt;
    return found->second.record.window_label;
}

Status FakeShell::evaluate_script(const std::string& label, const std::string& script) {
    std::lock_guard lock(mutex_);
    if (auto status = check_webview("evaluate_script", label); !status) return status;
    webviews_.at(label).record.evaluated_scripts.push_back(script);
    return {};
}

Status FakeShell::reload(const std::string& label) {
    std::lock_guard lock(mutex_);
    if (auto status = check_webview("reload", label); !status) return status;
    ++webviews_.at(label).record.reloads;
    return {};
}

// The engine loads the address; whether the page lets it through is the
// navigation handler's business, which tests exercise with fire_navigation.
Status FakeShell::navigate(const std::string& label, const std::string& url) {
    std::lock_guard lock(mutex_);
    if (auto status = check_webview("navigate", label); !status) return status;
    auto& record = webviews_.at(label).record;
    record.navigations.push_back(url);
    record.url = url;
    return {};
}

Result<std::string> FakeShell::current_url(const std::string& label) const {
    std::lock_guard lock(mutex_);
    if (auto status = check_webview("current_url", label); !status) return status.error();
    return webviews_.at(label).record.url;
}

Result<PhysicalPoint> FakeShell::webview_position(const std::string& label) const {
    std::lock_guard lock(mutex_);
    if (auto status = check_webview("webview_position", label); !status) return status.error();
    const auto& record = webviews_.at(label).record;
    return fake::physical_point(record.position, window_scale(record.window_label));
}

Result<PhysicalSize> FakeShell::webview_size(const std::string& label) const {
    std::lock_guard lock(mutex_);
    if (auto status = check_webview("webview_size", label); !status) return status.error();
    const auto& record = webviews_.at(label).record;
    return fake::physical_size(record.size, window_scale(record.window_label));
}

Status FakeShell::set_webview_position(const std::string& label, LogicalPoint position) {
    std::lock_guard lock(mutex_);
    if (auto status = check_webview("set_webview_position", label); !status) return status;
    webviews_.at(label).record.position = position;
    return {};
}

Status FakeShell::set_webview_size(const std::string& label, LogicalSize size) {
    std::lock_guard lock(mutex_);
    if (auto status = check_webview("set_webview_size", label); !status) return status;
    webviews_.at(label).record.size = size;
    return {};
}

Status FakeShell::show_webview(const std::string& label) {
    std::lock_guard lock(mutex_);
    if (auto status = check_webview("show_webview", label); !status) return status;
    webviews_.at(label).record.visible = true;
    return {};
}

Status FakeShell::hide_webview(const std::string& label) {
    std::lock_guard lock(mutex_);
    if (auto status = check_webview("hide_webview", label); !status) return status;
    webviews_.at(label).record.visible = false;
    return {};
}

Status FakeShell::focus_webview(const std::string& label) {
    std::lock_guard lock(mutex_);
    if (auto status = check_webview("focus_webview", label); !status) return status;
    for (auto& [other, webview] : webviews_) webview.record.focused = other == label;
    return {};
}

}  // namespace tavlin::window_shell
