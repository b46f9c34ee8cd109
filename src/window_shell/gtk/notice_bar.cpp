#include "window_shell/gtk/notice_bar.hpp"

#include <algorithm>
#include <utility>

namespace tavlin::window_shell::gtk {
namespace {

// The Reload button's answer, beside GTK's own for the close button.
constexpr gint RESPONSE_RELOAD = 1;

bool stands_over(const StandingNotice& notice, const std::string& front) {
    return notice.webview.empty() || notice.webview == front;
}

}  // namespace

const StandingNotice* notice_for(const std::vector<StandingNotice>& standing, const std::string& front) {
    const auto found = std::find_if(standing.rbegin(), standing.rend(),
                                    [&](const StandingNotice& notice) { return stands_over(notice, front); });
    return found != standing.rend() ? &*found : nullptr;
}

NoticeBar::NoticeBar(GtkOverlay* overlay, Actions actions) : overlay_(overlay), actions_(std::move(actions)) {}

void NoticeBar::add(std::string webview, std::string text) {
    std::erase_if(standing_, [&](const StandingNotice& notice) { return notice.webview == webview; });
    standing_.push_back({std::move(webview), std::move(text)});
    refresh();
}

bool NoticeBar::drop(const std::string& webview) {
    if (std::erase_if(standing_, [&](const StandingNotice& notice) { return notice.webview == webview; }) == 0)
        return false;
    refresh();
    return true;
}

void NoticeBar::close() {
    const std::string front = actions_.front ? actions_.front() : std::string();
    std::erase_if(standing_, [&](const StandingNotice& notice) { return stands_over(notice, front); });
    refresh();
}

void NoticeBar::reload() {
    if (!shown_ || shown_->empty() || !actions_.reload) return;
    const std::string webview = *shown_;  // the reload may change what is shown
    actions_.reload(webview);
}

// An info bar over the top of the content, as tall as its text needs: the
// page under it keeps the focus and its input.
void NoticeBar::refresh() {
    const StandingNotice* notice = notice_for(standing_, actions_.front ? actions_.front() : std::string());
    if (notice == nullptr) {
        shown_.reset();
        if (bar_) gtk_widget_hide(bar_.get());
        return;
    }
    if (!bar_) build_bar();
    shown_ = notice->webview;
    gtk_label_set_text(GTK_LABEL(text_), notice->text.c_str());
    // Only a page's notice has a page to load; the window's own tell of
    // the application.
    gtk_widget_set_visible(reload_button_, !notice->webview.empty());
    raise();
    gtk_widget_show(bar_.get());
}

void NoticeBar::raise() {
    if (bar_) gtk_overlay_reorder_overlay(overlay_, bar_.get(), -1);
}

void NoticeBar::build_bar() {
    GtkWidget* bar = gtk_info_bar_new();
    gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_WARNING);
    reload_button_ = gtk_info_bar_add_button(GTK_INFO_BAR(bar), "Reload", RESPONSE_RELOAD);
    gtk_info_bar_set_show_close_button(GTK_INFO_BAR(bar), TRUE);
    gtk_widget_set_valign(bar, GTK_ALIGN_START);
    GtkWidget* line = gtk_label_new(nullptr);
    gtk_label_set_line_wrap(GTK_LABEL(line), TRUE);
    gtk_label_set_xalign(GTK_LABEL(line), 0);
    gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), line);
    bar_ = GObjectPtr<GtkWidget>::retain_sink(bar);
    text_ = line;
    response_ = SignalConnection(bar, "response", G_CALLBACK(on_response), this);
    gtk_overlay_add_overlay(overlay_, bar);
    gtk_widget_show_all(bar);
}

void NoticeBar::on_response(GtkInfoBar*, gint response, gpointer data) {
    auto* self = static_cast<NoticeBar*>(data);
    // The handlers may reach the window's records; the bar is read first.
    auto answered = self->actions_.answered;
    if (response == RESPONSE_RELOAD)
        self->reload();
    else
        self->close();
    if (answered) answered();
}

// GTK would give the bar the height its text needs at its narrowest, many
// lines of a wrapped text, and the overlay's input window of that height
// would take the page's clicks.
void NoticeBar::place(GtkOverlay* overlay, GtkWidget* bar, GdkRectangle* allocation) {
    int minimum_width = 0;
    gtk_widget_get_preferred_width(bar, &minimum_width, nullptr);
    allocation->x = 0;
    allocation->y = 0;
    allocation->width = std::max(gtk_widget_get_allocated_width(GTK_WIDGET(overlay)), minimum_width);
    int natural_height = 0;
    gtk_widget_get_preferred_height_for_width(bar, allocation->width, nullptr, &natural_height);
    allocation->height = natural_height;
}

}  // namespace tavlin::window_shell::gtk
