// A bare WebKitGTK window: one GtkWindow holding one WebKitWebView that
// loads the address given on the command line, nothing else. It is the
// yardstick dev/idle-cpu.sh holds Tavlin's idle CPU against, so it leaves
// every engine setting, the hardware-acceleration policy included, at
// WebKit's default, as Tavlin does outside its tests.
//
//   bare_webview URL

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

#include "window_shell/gtk/gobject_ptr.hpp"

namespace {

using tavlin::window_shell::gtk::GObjectPtr;
using tavlin::window_shell::gtk::SignalConnection;

void quit_loop(GtkWidget*, gpointer) { gtk_main_quit(); }

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s URL\n", argv[0]);
        return 2;
    }

    auto window = GObjectPtr<GtkWidget>::retain_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(GTK_WINDOW(window.get()), 1200, 800);
    auto view = GObjectPtr<GtkWidget>::retain_sink(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(window.get()), view.get());
    SignalConnection on_destroy(window.get(), "destroy", G_CALLBACK(quit_loop), nullptr);

    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view.get()), argv[1]);
    gtk_widget_show_all(window.get());
    gtk_main();
    return 0;
}
