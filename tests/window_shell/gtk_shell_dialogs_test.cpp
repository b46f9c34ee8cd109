// The message dialog of the GTK shell: what it shows, and which answers
// count as OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gtk_test_support.hpp"

namespace tavlin::window_shell::gtk::testing {
namespace {

using GtkShellDialogs = GtkShellTest;

MessageDialogSpec warning() {
    // The fields are, in order, the level, the primary text and the secondary text, which the
    // shown dialog checks against its "text" and "secondary-text".
    return MessageDialogSpec{DialogLevel::Warning, "Reset Cache — signs you out everywhere",
                             "This clears ALL saved site data. Continue?"};
}

std::string text_property(GtkWidget* widget, const char* name) {
    // g_object_get hands back a newly allocated copy of a string property, which g_autofree frees.
    // An unset property gives null, returned here as "".
    g_autofree char* text = nullptr;
    g_object_get(widget, name, &text, nullptr);
    return text != nullptr ? text : "";
}

TEST_F(GtkShellDialogs, shows_a_modal_warning_with_ok_as_the_default_and_keeps_the_loop_running) {
    std::vector<DialogAnswer> answers;
    // show_message_dialog returns at once. The answer comes later, through the callback, from a
    // main-loop turn.
    ASSERT_TRUE(shell().show_message_dialog(warning(), [&](DialogAnswer answer) { answers.push_back(answer); }).ok());
    GtkWidget* dialog = message_dialog_widget(shell());
    ASSERT_NE(dialog, nullptr);

    // Posted work still runs while the dialog waits.
    bool ran = false;
    // The dialog does not run a loop of its own that blocks the shell: work posted after it opened
    // still runs, and no answer has arrived yet.
    ASSERT_TRUE(shell().post([&] { ran = true; }).ok());
    EXPECT_TRUE(run_until([&] { return ran; }));
    EXPECT_TRUE(answers.empty());

    EXPECT_TRUE(gtk_widget_get_visible(dialog));
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
    // The dialog is modal but not attached to any window.
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), nullptr);
    GtkMessageType type = GTK_MESSAGE_OTHER;
    g_object_get(dialog, "message-type", &type, nullptr);
    EXPECT_EQ(type, GTK_MESSAGE_WARNING);
    EXPECT_EQ(text_property(dialog, "text"), "Reset Cache — signs you out everywhere");
    EXPECT_EQ(text_property(dialog, "secondary-text"), "This clears ALL saved site data. Continue?");
    GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    GtkWidget* cancel = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    // Being the default widget is what lets Enter choose OK.
    EXPECT_TRUE(gtk_widget_has_default(ok));

    // The OK button itself, clicked.
    gtk_button_clicked(GTK_BUTTON(ok));
    // The answer is delivered on a later loop turn, so the test turns the loop until the callback
    // has run.
    ASSERT_TRUE(run_until([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<DialogAnswer>{DialogAnswer::Ok});
    // After answering, the shell no longer holds the dialog.
    EXPECT_EQ(message_dialog_widget(shell()), nullptr);
}

TEST_F(GtkShellDialogs, escape_closing_and_cancel_all_answer_cancel) {
    // Every response other than OK counts as Cancel, including the delete event and the NONE code
    // some dismissals produce. SCOPED_TRACE tags any failure with the response code being tried.
    const std::vector<gint> dismissals = {GTK_RESPONSE_DELETE_EVENT, GTK_RESPONSE_CANCEL, GTK_RESPONSE_CLOSE,
                                          GTK_RESPONSE_NONE};
    for (const gint response : dismissals) {
        SCOPED_TRACE(response);
        std::vector<DialogAnswer> answers;
        ASSERT_TRUE(shell().show_message_dialog(warning(), [&](DialogAnswer answer) { answers.push_back(answer); }).ok());
        // Each pass opens a fresh dialog, so the widget is looked up again after the previous one
        // has answered.
        gtk_dialog_response(GTK_DIALOG(message_dialog_widget(shell())), response);
        ASSERT_TRUE(run_until([&] { return !answers.empty(); }));
        EXPECT_EQ(answers, std::vector<DialogAnswer>{DialogAnswer::Cancel});
    }

    // Closing the dialog's window the way the window manager does.
    std::vector<DialogAnswer> answers;
    ASSERT_TRUE(shell().show_message_dialog(warning(), [&](DialogAnswer answer) { answers.push_back(answer); }).ok());
    // gtk_window_close sends the delete event a window manager would. GtkDialog turns that into a
    // DELETE_EVENT response, which must also answer Cancel.
    gtk_window_close(GTK_WINDOW(message_dialog_widget(shell())));
    ASSERT_TRUE(run_until([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<DialogAnswer>{DialogAnswer::Cancel});
}

TEST_F(GtkShellDialogs, a_dialog_still_open_when_the_shell_ends_answers_nothing) {
    int answers = 0;
    ASSERT_TRUE(shell().show_message_dialog(warning(), [&](DialogAnswer) { ++answers; }).ok());
    // A weak reference is used because the raw pointer would dangle once the shell lets the dialog
    // go. g_weak_ref_get returns null once the widget is finalized.
    GWeakRef dialog;
    g_weak_ref_init(&dialog, message_dialog_widget(shell()));
    shell_.reset();
    // Turning the loop afterwards gives a late answer the chance to arrive, so the zero count
    // afterwards means the callback really was never called.
    run_for(std::chrono::milliseconds(100));
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(g_weak_ref_get(&dialog), nullptr);
    // A GWeakRef on the stack must be cleared before it goes out of scope.
    g_weak_ref_clear(&dialog);
}

}  // namespace
}  // namespace tavlin::window_shell::gtk::testing
