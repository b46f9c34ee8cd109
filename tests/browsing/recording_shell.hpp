#pragma once

#include <string>
#include <vector>

#include "window_shell/fake/fake_shell.hpp"

namespace tavlin::testing {

// A fake shell that also writes down, in order, every placement and sizing
// of a web view, as "{label} position x,y" and "{label} size wxh" (logical
// pixels, whole numbers), so that tests can see what was laid out when.
class RecordingShell : public window_shell::FakeShell {
public:
    using FakeShell::FakeShell;

    Status set_webview_position(const std::string& label, window_shell::LogicalPoint position) override {
        placements.push_back(label + " position " + whole(position.x) + "," + whole(position.y));
        return FakeShell::set_webview_position(label, position);
    }
    Status set_webview_size(const std::string& label, window_shell::LogicalSize size) override {
        placements.push_back(label + " size " + whole(size.width) + "x" + whole(size.height));
        return FakeShell::set_webview_size(label, size);
    }

    std::vector<std::string> placements;

private:
    static std::string whole(double value) { return std::to_string(static_cast<long long>(value)); }
};

}  // namespace tavlin::testing
