#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window_shell/gtk/gobject_ptr.hpp"
#include "window_shell/result.hpp"
#include "window_shell/window_shell.hpp"

typedef struct _AppIndicator AppIndicator;

namespace tavlin::window_shell::gtk {

// The status-bar icon: an AppIndicator with the given menu. AppIndicator
// reports no clicks on the icon itself, so TraySpec::on_event is never
// called; the first plain item of the menu is what a middle click (the
// indicator's secondary activation) chooses. Main thread.
class TrayIcon {
public:
    using ItemHandler = std::function<void(const std::string& menu_id)>;

    // The icon image is written as a PNG file into icon_directory, since
    // indicators take icons by file.
    static Result<std::unique_ptr<TrayIcon>> create(TraySpec spec, const std::filesystem::path& icon_directory,
                                                    ItemHandler on_item);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    const std::string& id() const { return spec_.id; }
    GtkWidget* menu_widget() const { return menu_.get(); }

private:
    struct Item {
        TrayIcon* owner = nullptr;
        std::string menu_id;
        SignalConnection activate;
    };

    TrayIcon() = default;
    GtkWidget* build_menu(const std::vector<MenuEntry>& entries);
    static void on_activate(GtkMenuItem*, gpointer data);

    ItemHandler on_item_;
    TraySpec spec_;
    GObjectPtr<GtkWidget> menu_;
    GObjectPtr<AppIndicator> indicator_;
    GtkWidget* first_item_ = nullptr;
    std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace tavlin::window_shell::gtk
