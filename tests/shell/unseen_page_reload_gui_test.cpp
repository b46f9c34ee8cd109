// Teams hidden in the tray when its web process ends, in real WebKitGTK with
// the application's own report of the end: the page loads again by itself,
// once within the guard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/web_process_ends.hpp"
#include "started_application.hpp"

namespace tavlin {
namespace {

using namespace std::chrono_literals;
using window_shell::gtk::SignalConnection;
using window_shell::gtk::webview_widget;
using window_shell::gtk::window_widget;

class UnseenPageReloadGui : public testing::StartedApplicationTest {
protected:
    void SetUp() override {
        StartedApplicationTest::SetUp();
        on_process_end_ = report_web_process_end;
        load_page("main", "<html><body><p>teams</p></body></html>", "https://teams.microsoft.com/");
        loads_ = SignalConnection(webview_widget(shell(), "main"), "load-changed",
                                  G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
                                      if (event != WEBKIT_LOAD_STARTED) return;
                                      const char* uri = webkit_web_view_get_uri(view);
                                      static_cast<std::vector<std::string>*>(data)->push_back(uri ? uri : "");
                                  }),
                                  &load_starts_);
    }

    // Ends main's web process and waits until the shell has told of it.
    void end_mains_process() {
        const auto told = process_ends_.size();
        webkit_web_view_terminate_web_process(webview_widget(shell(), "main"));
        ASSERT_TRUE(run_until([&] { return process_ends_.size() > told; }));
    }

    std::vector<std::string> load_starts_;
    SignalConnection loads_;
};

TEST_F(UnseenPageReloadGui, teams_hidden_in_the_tray_loads_again_by_itself_once_within_five_minutes) {
    ASSERT_TRUE(shell().request_close_window("main").ok());
    ASSERT_TRUE(run_until([&] { return !gtk_widget_get_visible(window_widget(shell(), "main")); }))
        << "the close button did not hide main";

    end_mains_process();
    ASSERT_TRUE(run_until([&] { return !load_starts_.empty(); }, 10s)) << "Teams did not load again by itself";
    EXPECT_EQ(load_starts_, std::vector<std::string>{"https://teams.microsoft.com/"});

    // The page is gone again soon after: it waits for the user.
    load_page("main", "<html><body><p>teams</p></body></html>", "https://teams.microsoft.com/");
    load_starts_.clear();
    end_mains_process();
    run_for(1s);
    EXPECT_TRUE(load_starts_.empty()) << "Teams loaded again by itself a second time within five minutes";
}

// On screen, the page waits for the user's Resync or Reload.
TEST_F(UnseenPageReloadGui, teams_on_screen_waits_for_the_user) {
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(window_widget(shell(), "main")); }));
    end_mains_process();
    run_for(1s);
    EXPECT_TRUE(load_starts_.empty());
}

}  // namespace
}  // namespace tavlin
