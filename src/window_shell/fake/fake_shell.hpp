#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "window_shell/page_message.hpp"
#include "window_shell/window_shell.hpp"

namespace tavlin::window_shell {

// What exit() throws in the fake, so that a test can observe the status.
struct FakeExit {
    int status = 0;
};

// The in-memory port of the window shell, used by the unit tests. It keeps
// windows and web views by label with their state, answers every query from
// that state, records what the application asked of the pages (scripts,
// navigations, reloads, external addresses, the badge, check marks, the
// tray) and fires events only when a test asks for them. Posted tasks run
// when the test drives the main loop; delayed tasks run on a virtual clock.
//
// The thread-safe operations of the interface (evaluate_script and its
// kin, reload, post, post_delayed, start_worker, open_external, data_dir)
// may be called from any thread; everything else, including the test API
// below, belongs to the thread that built the shell (the test's), which
// plays the main thread. An operation the interface reserves for the main
// thread, called from another, fails the running test.
//
// Workers started with start_worker are the fake's own: its destruction
// asks them to stop and joins them. Tasks that other threads post while
// run_posted runs wait for the next run, as events that arrive during a
// turn of a real main loop wait for the next turn.
class FakeShell : public WindowShell {
public:
    struct Options {
        std::optional<std::filesystem::path> data_dir{};
        std::optional<Icon> window_icon{};
        AdmissionCheck admits{};
        CommandHook on_command{};
        ArgumentLimits argument_limits{};
        OversizedCallReport reports_oversized_call{};
        // What page_calls_unavailable() answers.
        std::optional<std::string> page_calls_unavailable{};
    };

    // No data directory; the admission check admits nothing.
    FakeShell();
    explicit FakeShell(Options options);
    ~FakeShell() override;

    // --- Inspection (test thread) -------------------------------------------
    struct WindowRecord {
        std::string label, title;
        LogicalSize inner_size;
        std::optional<LogicalSize> min_inner_size;
        std::optional<LogicalPoint> position;
        bool visible = true, minimized = false, focused = false;
        double scale_factor = 1.0;
        std::optional<Colour> title_bar_colour;
        std::optional<Appearance> appearance;
        // Every notice shown in the window, in order.
        std::vector<std::string> notices;
        // The notices standing, the one shown last, as (label of the web
        // view told of, text); an empty label for the window's own. A web
        // view's load that commits drops its own (the fake's reloads,
        // navigations and steps in history commit at once); the user's
        // close drops those over the web view in front.
        std::vector<std::pair<std::string, std::string>> standing_notices;
    };
    struct WebViewRecord {
        std::string label, window_label, url, user_agent, init_script;
        FileDropHandling file_drop = FileDropHandling::Shell;
        bool visible = true, focused = false;
        LogicalPoint position;
        LogicalSize size;
        std::vector<std::string> evaluated_scripts;
        // The document shown: a navigation, reload or new address commits
        // the next one.
        std::uint64_t document = 1;
        // Tells web views apart for good.
        std::uint64_t serial = 0;
        // Whether its document is empty: nothing written or built in it.
        bool empty_document = true;
        // Addresses the application asked the web view to load (navigate).
        std::vector<std::string> navigations;
        int reloads = 0;
        // Steps the application took in the web view's history, in order:
        // "back" or "forward".
        std::vector<std::string> history_steps;
    };
    // nullptr when absent. The pointer stays valid until the window or web
    // view is destroyed.
    const WindowRecord* window(const std::string& label) const;
    const WebViewRecord* webview(const std::string& label) const;
    // A copy; any thread.
    std::vector<std::string> evaluated_scripts(const std::string& label) const;
    // The addresses handed to open_external, in order.
    std::vector<std::string> opened_urls() const;
    std::optional<std::int64_t> badge() const;
    int badge_updates() const;
    // The target the application last moved the radio group of the action
    // to; none when it never did.
    std::optional<std::string> menu_choice(const std::string& action) const;
    const std::optional<TraySpec>& tray() const;
    // Labels of the windows destroyed so far, in order.
    std::vector<std::string> destroyed_windows() const;
    // Every message dialog shown so far, in order, and how many still wait
    // for an answer.
    std::vector<MessageDialogSpec> shown_dialogs() const;
    std::size_t open_dialogs() const;
    // How many times the website data was cleared.
    int website_data_clears() const;

    // --- State setters standing in for the user and the engine ---------------
    // The page moved on to another address on its own.
    void set_current_url(const std::string& webview_label, const std::string& url);
    void set_scale_factor(const std::string& window_label, double scale);
    // false simulates a window that stays invisible after show_window.
    void set_window_visible_after_show(const std::string& window_label, bool visible);
    // The user minimized the window; unminimize_window brings it back.
    void set_window_minimized(const std::string& window_label);
    // The focus query answers true for this window only.
    void set_focused_window(const std::string& window_label);
    // Its opener wrote into the web view's document, or built in it.
    void set_document_filled(const std::string& webview_label);

    // --- Events fired on demand ---------------------------------------------
    // Applies the event to the window's state (size, position, focus, scale)
    // and runs the window's event handler. A CloseRequested that the handler
    // does not prevent destroys the window, which fires Destroyed. A file
    // drop on a window whose own web view leaves drops to the engine never
    // reaches the handler.
    void fire_window_event(const std::string& window_label, const WindowEvent& event);
    // Like the user's close button.
    void request_close(const std::string& window_label);
    // The notice the window shows: the latest of those standing that
    // tells of the web view in front or of the window itself; none when
    // none does.
    std::optional<std::string> shown_notice(const std::string& window_label) const;
    // The user closes the window's notice: the one shown goes, with the
    // window's own it stood over; those of web views not in front stay.
    void close_notice(const std::string& window_label);
    // The page of the web view calls window.close(): a close request of
    // the window it fills, when its spec lets the page close it.
    void fire_page_close(const std::string& webview_label);
    // The user answers the oldest open dialog; false when none is open.
    bool answer_dialog(DialogAnswer answer);
    // The navigation handler's answer, true when none is installed. An
    // allowed navigation commits: it becomes the web view's current
    // address, and the address handler hears of it as Committed.
    bool fire_navigation(const std::string& webview_label, const std::string& url,
                         NavigationKind kind = NavigationKind::Other);
    // The web view's address changes as the change says (a Committed one
    // shows a new document), and its address handler hears of it.
    void fire_address_change(const std::string& webview_label, const AddressChange& change);
    // The new-window handler's answer, deny when none is installed. On
    // create, the engine loads the requested address into the new web view.
    NewWindowResponse fire_new_window(const std::string& webview_label, const std::string& url,
                                      WindowFeatures features = {});
    void fire_title(const std::string& webview_label, const std::string& title);
    // Runs the web view's drop handler when the shell handles its drops.
    void fire_webview_file_drop(const std::string& webview_label, const FileDropEvent& event);
    // A page call through the same admission path as the real shell: the
    // window label is that of the window holding the web view, the page
    // address its current address.
    // The arguments go as a message would (JSON text, or a byte body), so
    // they meet the same reading rules too.
    CommandAnswer page_call(const std::string& webview_label, const std::string& command,
                            CommandArguments arguments);
    // A page call as the page's transport delivers it, read by the rules
    // every port shares (shape, size, lone surrogates) before admission.
    CommandAnswer page_message(const std::string& webview_label, const PageMessage& message);

    // --- The open-file dialog (test thread) ---------------------------------
    // The titles of the dialogs opened so far, in order.
    std::vector<std::string> file_chooser_titles() const;
    bool file_chooser_open() const;
    // Closes the open dialog as the user would: with paths, or cancelled
    // (none). Runs its callback; false when no dialog is open.
    bool answer_file_chooser(std::optional<std::vector<std::string>> paths);

    // --- Main loop and virtual clock ----------------------------------------
    // Runs queued tasks, including those they post, until the queue is
    // empty; returns how many ran.
    std::size_t run_posted();
    // Plays the main loop until no worker started with start_worker runs:
    // runs the posted tasks, sleeps until another is posted or a short
    // while has passed, and again. False when a worker still runs after
    // limit (a hung worker).
    bool wait_for_workers(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Runs the tasks already posted, then moves the clock on, running the
    // delayed tasks that fall due in the order of their due time (posting
    // order among equals), each followed by the tasks it posted.
    void advance_clock(std::chrono::milliseconds by);
    std::chrono::milliseconds now() const;

    // --- Failure injection --------------------------------------------------
    // The named operation (the interface's method name, such as
    // "build_window" or "show_window") fails with Error{"injected failure"}
    // for that label ("" for any label) until cleared.
    void inject_failure(const std::string& operation, const std::string& label = "");
    // Every evaluation of a script that starts with prefix fails the same
    // way, with the message given, until cleared.
    void inject_script_failure(const std::string& prefix, const std::string& message = "injected failure");
    // Every evaluation of such a script throws std::runtime_error("injected
    // exception"), until cleared.
    void inject_script_exception(const std::string& prefix);
    // Every evaluation of such a script is handed over but never run: its
    // answer says not run, as a real port's does when the page's web
    // process ends with the script in flight. Until cleared.
    void inject_script_not_run(const std::string& prefix);
    // Every evaluation of such a script runs in the page and throws there:
    // its answer says Threw (not ran, for evaluate_script_then). Until
    // cleared.
    void inject_script_throws_in_page(const std::string& prefix);
    // Every evaluation of such a script is handed over and never answered,
    // as a page stuck in it never answers. Until cleared, which drops the
    // answers held (dropped unanswered, as a shell going drops them).
    void inject_script_unanswered(const std::string& prefix);
    // The web view's web process ends with every such script in flight: it
    // is handed over and answers not run, as does any other whose answer
    // has not come yet, and the document goes with the process: a script
    // meant for that document is told ProcessEnded. Nothing else of a
    // process end is played (no notice, no report). Until cleared.
    void inject_web_process_end(const std::string& prefix);
    void clear_failures();

    // --- WindowShell ----------------------------------------------------------
    Status build_window(WindowSpec spec) override;
    Status add_child_webview(const std::string& window_label, WebViewSpec spec, LogicalPoint position,
                             LogicalSize size) override;
    Status set_window_event_handler(const std::string& label, WindowEventHandler handler) override;
    bool window_exists(const std::string& label) const override;
    std::vector<std::string> webview_window_labels() const override;
    Status show_window(const std::string& label) override;
    Status hide_window(const std::string& label) override;
    Status unminimize_window(const std::string& label) override;
    Status focus_window(const std::string& label) override;
    Status destroy_window(const std::string& label) override;
    Status request_close_window(const std::string& label) override;
    Status set_window_title(const std::string& label, const std::string& title) override;
    Result<bool> window_is_visible(const std::string& label) const override;
    Result<bool> window_is_focused(const std::string& label) const override;
    Result<double> scale_factor(const std::string& label) const override;
    Result<PhysicalSize> inner_size(const std::string& label) const override;
    Status set_title_bar_colour(const std::string& label, Colour colour) override;
    Status show_notice(const std::string& label, const std::string& text) override;
    Status show_webview_notice(const std::string& webview_label, const std::string& text) override;
    Status clear_webview_notice(const std::string& webview_label) override;
    Status set_appearance(const std::string& label, Appearance appearance) override;

    bool webview_exists(const std::string& label) const override;
    Result<std::uint64_t> document_serial(const std::string& label) const override;
    Result<std::uint64_t> webview_serial(const std::string& label) const override;
    Status document_is_empty(const std::string& label, std::function<void(bool empty)> done) override;
    std::vector<std::string> webview_labels() const override;
    std::optional<std::string> window_of_webview(const std::string& label) const override;
    Result<bool> webview_is_on_screen(const std::string& label) const override;
    Status evaluate_script(const std::string& label, const std::string& script) override;
    Status evaluate_script_then(const std::string& label, const std::string& script, EvaluationDone done) override;
    // Records the script at once when the document matches; done is posted.
    Status evaluate_script_in(const std::string& label, std::uint64_t document, const std::string& script,
                              DocumentEvaluationDone done) override;
    Status reload(const std::string& label) override;
    Status navigate(const std::string& label, const std::string& url) override;
    Status go_back(const std::string& label) override;
    Status go_forward(const std::string& label) override;
    Result<std::string> current_url(const std::string& label) const override;
    Result<PhysicalPoint> webview_position(const std::string& label) const override;
    Result<PhysicalSize> webview_size(const std::string& label) const override;
    Status set_webview_position(const std::string& label, LogicalPoint position) override;
    Status set_webview_size(const std::string& label, LogicalSize size) override;
    Status show_webview(const std::string& label) override;
    Status hide_webview(const std::string& label) override;
    Status focus_webview(const std::string& label) override;

    Status post(Task task) override;
    Status post_delayed(std::chrono::milliseconds delay, Task task) override;
    Status start_worker(Worker work) override;
    [[noreturn]] void exit(int status) override;
    std::optional<std::filesystem::path> data_dir() const override;
    std::optional<Icon> default_window_icon() const override;
    Status set_badge(const std::string& window_label, std::optional<std::int64_t> count) override;
    void open_external(const std::string& url) override;
    Status create_tray(TraySpec spec) override;
    Status set_menu_choice(const std::string& action, const std::string& target) override;
    Status choose_files(FileChooserSpec spec, FilesChosen chosen) override;
    Status show_message_dialog(MessageDialogSpec spec, DialogAnswerHandler on_answer) override;
    // Clears at once; on_done is posted, so it runs with the main loop.
    Status clear_website_data(Completion on_done) override;
    std::optional<std::string> page_calls_unavailable() const override { return options_.page_calls_unavailable; }

private:
    struct WindowEntry {
        WindowRecord record;
        WindowEventHandler handler;
        bool visible_after_show = true;
    };
    struct WebViewEntry {
        WebViewRecord record;
        NavigationHandler on_navigation;
        NewWindowHandler on_new_window;
        TitleHandler on_title;
        AddressHandler on_address;
        FileDropHandler on_file_drop;
        bool page_may_close_window = true;
        // How many times its web process ended, and the document that went
        // with it the last time (0 for none).
        std::uint64_t process_ends = 0;
        std::uint64_t process_ended_document = 0;
    };
    // Delayed tasks ordered by due time, then by posting order.
    using DelayedKey = std::pair<std::chrono::milliseconds, std::uint64_t>;

    // Runs change on the labelled record after the checks of operation;
    // takes the lock itself.
    template <class Change>
    Status change_window(const std::string& operation, const std::string& label, Change change) {
        std::lock_guard lock(mutex_);
        if (auto status = check_window(operation, label); !status) return status;
        change(windows_.at(label).record);
        return {};
    }
    template <class Change>
    Status change_webview(const std::string& operation, const std::string& label, Change change) {
        std::lock_guard lock(mutex_);
        if (auto status = check_webview(operation, label); !status) return status;
        change(webviews_.at(label).record);
        return {};
    }
    // What read answers from the labelled record, after the checks of
    // operation; takes the lock itself.
    template <class Read>
    auto read_window(const std::string& operation, const std::string& label, Read read) const
        -> Result<decltype(read(std::declval<const WindowRecord&>()))> {
        std::lock_guard lock(mutex_);
        if (auto status = check_window(operation, label); !status) return status.error();
        return read(windows_.at(label).record);
    }
    template <class Read>
    auto read_webview(const std::string& operation, const std::string& label, Read read) const
        -> Result<decltype(read(std::declval<const WebViewRecord&>()))> {
        std::lock_guard lock(mutex_);
        if (auto status = check_webview(operation, label); !status) return status.error();
        return read(webviews_.at(label).record);
    }

    // Fails the running test when called off the main thread.
    void main_thread_only(const std::string& operation) const;
    // Queues a task; one from another thread while run_posted runs waits
    // for the next run. mutex_ is held.
    void queue_task(Task task);

    // All helpers below expect mutex_ to be held.
    void add_notice(WindowRecord& window, const std::string& webview_label, const std::string& text);
    // A load of the web view committed: its notice goes.
    void drop_webview_notice(const WebViewRecord& webview);
    // The label of the web view in front in the window: the last shown of
    // those added to it, else the window's own.
    std::string front_webview(const std::string& window_label) const;
    // The standing notice the window shows; nullptr when none.
    const std::pair<std::string, std::string>* notice_shown(const std::string& window_label) const;
    bool label_in_use(const std::string& label) const;
    bool injected(const std::string& operation, const std::string& label) const;
    // How a script handed over ends in the page (inject_script_not_run,
    // inject_script_throws_in_page). Under mutex_.
    EvaluationOutcome script_end(const std::string& script) const;
    // Queues the answer to a script handed over to the web view: none for
    // one injected unanswered (its done is held), not run for one whose web
    // process ends before the answer is told. mutex_ is held.
    void queue_answer(const std::string& label, const std::string& script, EvaluationOutcome outcome,
                      DocumentEvaluationDone done);
    Status check(const std::string& operation, const std::string& label) const;
    Status check_window(const std::string& operation, const std::string& label) const;
    Status check_webview(const std::string& operation, const std::string& label) const;
    // check_webview, and the script's own injected failure.
    Status check_evaluation(const std::string& operation, const std::string& label, const std::string& script) const;
    WebViewEntry make_webview(WebViewSpec& spec, const std::string& window_label, LogicalPoint position,
                              LogicalSize size) const;
    void apply_window_event(WindowEntry& window, const WindowEvent& event);
    double window_scale(const std::string& window_label) const;

    // Removes the window and its web views; returns its handler, to be run
    // with Destroyed once the lock is released.
    WindowEventHandler remove_window(const std::string& label);
    void run_window_handler(const WindowEventHandler& handler, const WindowEvent& event);
    std::optional<Task> take_posted();
    std::optional<Task> take_due(std::chrono::milliseconds until);

    Options options_;
    const std::thread::id main_thread_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    // Told of every task queued, for wait_for_workers.
    std::condition_variable queued_;
    bool running_posted_ = false;
    std::deque<Task> arriving_;
    std::map<std::string, WindowEntry> windows_;
    std::map<std::string, WebViewEntry> webviews_;
    std::vector<std::string> destroyed_;
    std::vector<std::string> opened_urls_;
    std::optional<std::int64_t> badge_;
    int badge_updates_ = 0;
    std::map<std::string, std::string> menu_choices_;  // target by action
    std::optional<TraySpec> tray_;
    std::vector<MessageDialogSpec> dialogs_;
    std::deque<DialogAnswerHandler> open_dialogs_;
    int website_data_clears_ = 0;
    std::set<std::pair<std::string, std::string>> failures_;
    std::vector<std::pair<std::string, std::string>> failing_scripts_;  // (prefix, message)
    std::vector<std::string> throwing_scripts_;
    std::vector<std::string> unrun_scripts_;
    std::vector<std::string> raising_scripts_;
    std::vector<std::string> unanswered_scripts_;
    std::vector<std::string> process_ending_scripts_;
    // The answers of the scripts injected unanswered, never told.
    std::vector<DocumentEvaluationDone> held_answers_;
    std::vector<std::string> chooser_titles_;
    std::optional<FilesChosen> open_chooser_;
    std::deque<Task> posted_;
    std::map<DelayedKey, Task> delayed_;
    std::uint64_t delayed_sequence_ = 0;
    // The serial of the web view made last.
    mutable std::uint64_t webview_serials_ = 0;
    std::chrono::milliseconds now_{0};
    // Last, so it goes first: the workers end while the state they use is
    // still there.
    WorkerGroup workers_;
};

}  // namespace tavlin::window_shell
