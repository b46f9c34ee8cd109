// A bare WebKitGTK window: one GtkWindow holding one WebKitWebView that
// loads the address given on the command line, nothing else. It is the
// yardstick dev/idle-profile.sh holds Tavlin's idle cost against, so it
// leaves every engine setting, the hardware-acceleration policy included,
// at WebKit's default, as Tavlin does outside its tests.
//
// With --parts-floor it also does the periodic work any build of Tavlin
// must do on an idle Teams page: every 3 s it evaluates the title poll's
// text in the page, whose report function reads the title, and the page
// keeps one 1,500 ms timer. The page call a report makes is left out: this
// window has no page API.
//
//   bare_webview [--parts-floor] URL

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

#include "shell/startup.hpp"
#include "window_shell/gtk/gobject_ptr.hpp"

namespace {

using tavlin::window_shell::gtk::GObjectPtr;
using tavlin::window_shell::gtk::SignalConnection;

constexpr const char* FLOOR_PAGE_SCRIPT =
    "window.__tavlinReportTitle = function () { return document.title || ''; };"
    "setInterval(function () {}, 1500);";

void quit_loop(GtkWidget*, gpointer) { gtk_main_quit(); }

gboolean poll_title(gpointer view) {
    // The application's own poll text and period.
    const std::string_view poll = tavlin::TITLE_POLL_SCRIPT;
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), poll.data(), gssize(poll.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    return G_SOURCE_CONTINUE;
}

void add_floor_script(WebKitWebView* view) {
    WebKitUserScript* script =
        webkit_user_script_new(FLOOR_PAGE_SCRIPT, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
    webkit_user_script_unref(script);
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    const bool parts_floor = argc == 3 && std::strcmp(argv[1], "--parts-floor") == 0;
    if (argc != 2 && !parts_floor) {
        std::fprintf(stderr, "usage: %s [--parts-floor] URL\n", argv[0]);
        return 2;
    }
    const char* url = argv[argc - 1];

    auto window = GObjectPtr<GtkWidget>::retain_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(GTK_WINDOW(window.get()), 1200, 800);
    auto view = GObjectPtr<GtkWidget>::retain_sink(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(window.get()), view.get());
    SignalConnection on_destroy(window.get(), "destroy", G_CALLBACK(quit_loop), nullptr);

    if (parts_floor) {
        add_floor_script(WEBKIT_WEB_VIEW(view.get()));
        g_timeout_add(guint(tavlin::TITLE_POLL_PERIOD.count()), poll_title, view.get());
    }
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view.get()), url);
    gtk_widget_show_all(window.get());
    gtk_main();
    return 0;
}
