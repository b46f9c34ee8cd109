#pragma once

#include <string>

#include <gtest/gtest.h>

#include "window_shell/fake/fake_shell.hpp"

namespace tavlin::testing {

// Builds a window in the fake shell whose one web view, under the same
// label, currently shows the address.
inline void open_webview_window(window_shell::FakeShell& app, const std::string& label, const std::string& url) {
    window_shell::WindowSpec spec;
    spec.title = label;
    spec.inner_size = {800, 600};
    spec.webview.label = label;
    spec.webview.url = url;
    ASSERT_TRUE(app.build_window(std::move(spec)).ok()) << label;
    app.set_current_url(label, url);
}

}  // namespace tavlin::testing
