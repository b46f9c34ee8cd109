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
    using ItemHandler = std::function<void(const MenuEvent&)>;

    // Indicators take their image by file: the icon is written as a PNG
    // file into the first of icon_directories that takes it, and removed
    // with the tray. When none does, the tray has no image. Refused: no id,
    // or an icon whose pixels do not match its size.
    static Result<std::unique_ptr<TrayIcon>> create(TraySpec spec,
                                                    const std::vector<std::filesystem::path>& icon_directories,
                                                    ItemHandler on_item);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    const std::string& id() const { return spec_.id; }
    GtkWidget* menu_widget() const { return menu_.get(); }
    // The menu item a middle click on the icon chooses; null for none.
    GtkWidget* secondary_activate_target() const;
    // The file the indicator takes its image from; none without an image.
    const std::optional<std::filesystem::path>& icon_file() const { return icon_file_; }

private:
    struct Item {
        TrayIcon* owner = nullptr;
        MenuEvent event;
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
    std::optional<std::filesystem::path> icon_file_;
    std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace tavlin::window_shell::gtk
