// The open-file dialog of the GTK shell, answered as a user would.
#include <gtest/gtest.h>

#include <fstream>

#include "gtk_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin::window_shell::gtk::testing {
namespace {

// Scans every toplevel window and keeps the visible file chooser whose title matches exactly; when
// several match, the last one wins. Only the list is freed, because GTK does not reference the
// windows in it.
GtkWidget* open_dialog_titled(const std::string& title) {
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next) {
        auto* window = GTK_WIDGET(item->data);
        const char* text = gtk_window_get_title(GTK_WINDOW(window));
        if (GTK_IS_FILE_CHOOSER(window) && gtk_widget_get_visible(window) && text != nullptr && title == text)
            found = window;
    }
    g_list_free(toplevels);
    return found;
}

class GtkFileChooserTest : public GtkShellTest {};

TEST_F(GtkFileChooserTest, a_cancelled_dialog_answers_none) {
    // The outer optional is set once the callback has run. An empty inner optional means the
    // dialog was cancelled.
    std::optional<std::optional<std::vector<std::string>>> answer;
    ASSERT_TRUE(shell().choose_files({"Attach File", true}, [&](auto paths) { answer = std::move(paths); }).ok());
    GtkWidget* dialog = nullptr;
    ASSERT_TRUE(run_until([&] { return (dialog = open_dialog_titled("Attach File")) != nullptr; }));
    EXPECT_TRUE(gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(dialog)));
    // The dialog is expected to have no transient parent.
    EXPECT_FALSE(gtk_window_get_transient_for(GTK_WINDOW(dialog)));

    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(run_until([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->has_value());
}

TEST_F(GtkFileChooserTest, chosen_files_arrive_as_paths) {
    // A real file on disk, so the chooser has something to select.
    scratch_.emplace();
    const auto file = scratch_->path() / "notes.txt";
    std::ofstream(file) << "hello";
    std::optional<std::optional<std::vector<std::string>>> answer;
    ASSERT_TRUE(shell().choose_files({"Attach File", true}, [&](auto paths) { answer = std::move(paths); }).ok());
    GtkWidget* dialog = nullptr;
    ASSERT_TRUE(run_until([&] { return (dialog = open_dialog_titled("Attach File")) != nullptr; }));

    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_select_filename(chooser, file.c_str());
    // Accepts only once the chooser reports a selection, so the response does not race the
    // selection.
    ASSERT_TRUE(run_until([&] {
        GSList* names = gtk_file_chooser_get_filenames(chooser);
        const bool selected = names != nullptr;
        g_slist_free_full(names, g_free);
        return selected;
    }));
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    ASSERT_TRUE(run_until([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    // The answer holds exactly the selected file's full path.
    EXPECT_EQ(**answer, std::vector<std::string>{file.string()});
}

// The fake allows one open chooser at a time: a second request fails while the first is open. An
// answer is delivered only once, and later answers report false without calling back.
TEST(FakeFileChooser, keeps_one_dialog_and_answers_it_once) {
    FakeShell shell;
    std::vector<std::optional<std::vector<std::string>>> answers;
    ASSERT_TRUE(shell.choose_files({"Attach File", true}, [&](auto paths) { answers.push_back(paths); }).ok());
    EXPECT_FALSE(shell.choose_files({"Other", true}, [&](auto paths) { answers.push_back(paths); }).ok());
    EXPECT_EQ(shell.file_chooser_titles(), std::vector<std::string>{"Attach File"});

    EXPECT_TRUE(shell.answer_file_chooser(std::vector<std::string>{"/tmp/a", "/tmp/b"}));
    EXPECT_FALSE(shell.answer_file_chooser(std::nullopt));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (std::vector<std::string>{"/tmp/a", "/tmp/b"}));
}

}  // namespace
}  // namespace tavlin::window_shell::gtk::testing
