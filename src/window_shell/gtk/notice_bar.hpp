#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "window_shell/gtk/gobject_ptr.hpp"

namespace tavlin::window_shell::gtk {

// A notice standing in a window: the label of the web view it tells of,
// empty for the window's own, and its text.
struct StandingNotice {
    std::string webview;
    std::string text;

    bool operator==(const StandingNotice&) const = default;
};

// Which of the notices standing (the one shown last, last) shows over the
// web view in front: the latest of that web view's own and the window's
// own. A page's notice stands over its page alone, so the user never reads
// of a page they do not see, nor loses clicks on a live one. Pure.
const StandingNotice* notice_for(const std::vector<StandingNotice>& standing, const std::string& front);

// The notice bar along the top of a window's content, and the notices
// standing in the window. Main thread; lives as long as its window's
// record, and its bar, once shown, as long as the window's overlay holds
// it.
class NoticeBar {
public:
    struct Actions {
        // The label of the web view in front in the window now; empty when
        // it holds none.
        std::function<std::string()> front;
        // The notice's Reload button: load the web view's page again.
        std::function<void(const std::string& webview)> reload;
        // The user pressed one of the bar's buttons, which took the
        // keyboard focus.
        std::function<void()> answered;
    };

    NoticeBar(GtkOverlay* overlay, Actions actions);
    NoticeBar(const NoticeBar&) = delete;
    NoticeBar& operator=(const NoticeBar&) = delete;

    // Adds a notice in place of the one that tells of the same web view
    // (empty: the window's own) and shows it when it is for the view in
    // front.
    void add(std::string webview, std::string text);
    // Takes down the web view's notice; false when none stood.
    bool drop(const std::string& webview);
    // Shows the notice for the web view in front now, or hides the bar
    // when none stands for it: after the view in front changed.
    void refresh();
    // Web views added later would lie over the bar.
    void raise();
    // The user's close: the notice shown goes, and the window's own notices
    // it stood over go with it, so the bar stays closed over this page;
    // the notices of other pages stay for when their page is in front.
    void close();
    // The Reload button: loads the page whose notice is shown.
    void reload();

    bool is(const GtkWidget* widget) const { return bar_ && widget == bar_.get(); }
    // The notice spans the top of the content at its natural height for
    // that width.
    static void place(GtkOverlay* overlay, GtkWidget* bar, GdkRectangle* allocation);

private:
    void build_bar();
    static void on_response(GtkInfoBar* bar, gint response, gpointer data);

    GtkOverlay* overlay_;
    Actions actions_;
    std::vector<StandingNotice> standing_;
    // The web view whose notice the bar shows; none while hidden, empty
    // for the window's own.
    std::optional<std::string> shown_;
    GObjectPtr<GtkWidget> bar_;
    GtkWidget* text_ = nullptr;
    GtkWidget* reload_button_ = nullptr;
    SignalConnection response_;
};

}  // namespace tavlin::window_shell::gtk
