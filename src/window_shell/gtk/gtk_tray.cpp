/*
 * Shows a status-bar icon through AppIndicator and removes it again. create checks the spec,
 * writes the icon pixels as a PNG file, builds the GTK menu, then makes the indicator from that
 * file's directory and gives it the menu. Each menu entry with an id gets a heap record that its
 * activate signal points at, and on_activate passes that record's event to the handler. The
 * destructor hides the indicator and deletes the icon file.
 */
#include "window_shell/gtk/gtk_tray.hpp"

#include <libayatana-appindicator/app-indicator.h>

#include <system_error>

#include "window_shell/gtk/menu_text.hpp"

namespace tavlin::window_shell::gtk {
namespace {

Status check_icon(const Icon& icon) {
    // Four bytes per pixel, so a 2×3 icon needs 24 bytes. A zero side is refused even though 0
    // bytes would then match.
    const std::size_t expected = std::size_t(icon.width) * icon.height * 4;
    if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != expected)
        return make_error("the tray icon's pixels do not match its size");
    return {};
}

// The indicator's icon name, and its file's name without ".png": named after
// the tray, so that two trays never share a file.
std::string icon_name(const TraySpec& spec) { return spec.id + "-icon"; }

// The first of the directories that takes the icon as a PNG file, or none.
std::optional<std::filesystem::path> write_icon(const Icon& icon, const std::string& name,
                                                const std::vector<std::filesystem::path>& directories) {
    // The pixbuf borrows icon.rgba without copying it and, having no destroy function, never frees
    // it; it lives only for this call. Rows are width*4 bytes, with alpha and 8 bits per channel.
    auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(
        icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, int(icon.width), int(icon.height), int(icon.width) * 4,
        nullptr, nullptr));
    for (const auto& directory : directories) {
        std::error_code ignored;
        // A failure here is not reported; the save below then fails and the next directory is
        // tried.
        std::filesystem::create_directories(directory, ignored);
        const auto path = directory / (name + ".png");
        if (gdk_pixbuf_save(pixbuf.get(), path.c_str(), "png", nullptr, nullptr)) return path;
    }
    return std::nullopt;
}

}  // namespace

Result<std::unique_ptr<TrayIcon>> TrayIcon::create(TraySpec spec,
                                                   const std::vector<std::filesystem::path>& icon_directories,
                                                   ItemHandler on_item) {
    if (spec.id.empty()) return make_error("a tray icon needs an id");
    std::optional<std::filesystem::path> icon_file;
    if (spec.icon) {
        if (auto valid = check_icon(*spec.icon); !valid) return valid.error();
        icon_file = write_icon(*spec.icon, icon_name(spec), icon_directories);
        // The file is only how the indicator takes an image; a tray without
        // one still opens the application.
        if (!icon_file) g_message("the tray icon has no image: no directory took its file");
    }

    std::unique_ptr<TrayIcon> tray(new TrayIcon());
    tray->on_item_ = std::move(on_item);
    // build_menu also fills items_ and first_item_, so it must run before the indicator is set up
    // below.
    tray->menu_ = GObjectPtr<GtkWidget>::retain_sink(tray->build_menu(spec.menu));
    gtk_widget_show_all(tray->menu_.get());

    // Held in a named string so its c_str stays valid through the call below.
    const std::string icon_dir = icon_file ? icon_file->parent_path().string() : std::string();
    // With a file, the indicator looks up icon_name(spec) in that file's directory; without one,
    // it gets an empty icon name.
    tray->indicator_ = GObjectPtr<AppIndicator>::adopt(
        icon_file ? app_indicator_new_with_path(spec.id.c_str(), icon_name(spec).c_str(),
                                                APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                                icon_dir.c_str())
                  : app_indicator_new(spec.id.c_str(), "", APP_INDICATOR_CATEGORY_APPLICATION_STATUS));
    if (!tray->indicator_) return make_error("cannot create the tray icon");
    app_indicator_set_menu(tray->indicator_.get(), GTK_MENU(tray->menu_.get()));
    if (tray->first_item_ != nullptr)
        app_indicator_set_secondary_activate_target(tray->indicator_.get(), tray->first_item_);
    app_indicator_set_status(tray->indicator_.get(), APP_INDICATOR_STATUS_ACTIVE);
    // spec is moved only here, after its id and menu have been read above.
    tray->spec_ = std::move(spec);
    tray->icon_file_ = std::move(icon_file);
    return tray;
}

TrayIcon::~TrayIcon() {
    items_.clear();
    if (indicator_) app_indicator_set_status(indicator_.get(), APP_INDICATOR_STATUS_PASSIVE);
    if (icon_file_) {
        std::error_code ignored;
        std::filesystem::remove(*icon_file_, ignored);
        std::filesystem::remove(icon_file_->parent_path(), ignored);  // only if nothing else is in it
    }
}

GtkWidget* TrayIcon::secondary_activate_target() const {
    return indicator_ ? app_indicator_get_secondary_activate_target(indicator_.get()) : nullptr;
}

GtkWidget* TrayIcon::build_menu(const std::vector<MenuEntry>& entries) {
    GtkWidget* menu = gtk_menu_new();
    for (const auto& entry : entries) {
        GtkWidget* widget = nullptr;
        std::optional<MenuEvent> event;
        if (const auto* item = std::get_if<MenuItem>(&entry)) {
            widget = gtk_menu_item_new_with_mnemonic(gtk_mnemonic_label(item->label).c_str());
            gtk_widget_set_sensitive(widget, item->enabled);
            // Entries without an id are still shown but report nothing.
            if (!item->id.empty()) event = event_of(*item);
            // Only plain items can be the middle-click target, and the first one that build_menu
            // reaches keeps the place.
            if (first_item_ == nullptr) first_item_ = widget;
        } else if (const auto* check = std::get_if<CheckItem>(&entry)) {
            widget = gtk_check_menu_item_new_with_mnemonic(gtk_mnemonic_label(check->label).c_str());
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), check->checked);
            gtk_widget_set_sensitive(widget, check->enabled);
            if (!check->id.empty()) event = event_of(*check);
        } else if (std::holds_alternative<Separator>(entry)) {
            widget = gtk_separator_menu_item_new();
        } else if (const auto* submenu = std::get_if<Submenu>(&entry)) {
            widget = gtk_menu_item_new_with_mnemonic(gtk_mnemonic_label(submenu->title).c_str());
            // The recursive call adds the submenu's records to this same items_.
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), build_menu(submenu->entries));
            gtk_widget_set_sensitive(widget, submenu->enabled);
        }
        // Standard items belong to the menu bar; a tray menu has none.
        if (widget == nullptr) continue;
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
        if (event) {
            // Each record lives on the heap, so the address given to the signal stays fixed as
            // items_ grows.
            auto record = std::make_unique<Item>();
            record->owner = this;
            record->event = std::move(*event);
            record->activate = SignalConnection(widget, "activate", G_CALLBACK(on_activate), record.get());
            items_.push_back(std::move(record));
        }
    }
    return menu;
}

void TrayIcon::on_activate(GtkMenuItem*, gpointer data) {
    auto* item = static_cast<Item*>(data);
    // The handler and event are copied before the call, so the record is not read again if the
    // handler drops the tray.
    auto handler = item->owner->on_item_;
    const MenuEvent event = item->event;
    handler(event);
}

}  // namespace tavlin::window_shell::gtk
