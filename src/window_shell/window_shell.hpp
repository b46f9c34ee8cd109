#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window_shell/command_call.hpp"
#include "window_shell/events.hpp"
#include "window_shell/geometry.hpp"
#include "window_shell/menu.hpp"
#include "window_shell/result.hpp"
#include "window_shell/state_registry.hpp"
#include "window_shell/worker_group.hpp"

namespace tavlin::window_shell {

// Windows and web views are addressed by label at every use; no widget
// pointer crosses an event or a thread. A window and the web view it was
// built with share one label; more web views (side panes) may be added to
// a window under labels of their own.

// The engine's own handling of dropped files can be left to the page
// (Engine) or taken by the shell, which reports drops as events (Shell).
enum class FileDropHandling : std::uint8_t { Shell, Engine };

// What the engine prepared for a window that a page asked for: a position
// and inner size the page requested, and the engine's request itself,
// opaque to the application, from which the new web view must be built.
struct WindowFeatures {
    std::optional<LogicalPoint> position;
    std::optional<LogicalSize> inner_size;
    std::shared_ptr<void> engine_request;
};

struct NewWindowResponse {
    enum class Kind : std::uint8_t { Create, Deny };
    Kind kind = Kind::Deny;
    std::string label;  // Create: the label of the window built with the features

    static NewWindowResponse create(std::string label) { return {Kind::Create, std::move(label)}; }
    static NewWindowResponse deny() { return {}; }
};

// Who started a main-frame navigation, as far as the engine can tell. Only
// a link the user clicked, or a form the user submitted, in the page is the
// user's own action; a page's script clicking a link or submitting a form
// without the user's gesture is not. A server's redirect keeps the kind of
// the navigation it redirects. The load of the page a window was built for
// is its opener's doing, not a user's action in that window: the engine
// reports it with no gesture of the user's.
enum class NavigationKind : std::uint8_t {
    UserLinkClick,
    UserFormSubmission,
    // A server redirected a navigation under way that was not the user's.
    Redirect,
    // A script, a step in history, a reload, the application's own load,
    // or anything the engine does not say.
    Other,
};
inline bool is_users_own(NavigationKind kind) {
    return kind == NavigationKind::UserLinkClick || kind == NavigationKind::UserFormSubmission;
}

// true loads the address, false refuses it. Called for main-frame
// navigations only, on the main thread.
using NavigationHandler = std::function<bool(const std::string& url, NavigationKind kind)>;
using NewWindowHandler = std::function<NewWindowResponse(const std::string& url, WindowFeatures features)>;
using TitleHandler = std::function<void(const std::string& title)>;
// What a web view reports of the address of the document its main frame
// shows, on the main thread.
struct AddressChange {
    enum class Kind : std::uint8_t {
        // A load committed a new document at the address.
        Committed,
        // The document shown took the address without a load: a page that
        // writes into a blank window it opened gives the window's document
        // its own address, a page that pushes a history entry the entry's.
        Rewritten,
    };
    Kind kind = Kind::Committed;
    std::string address;

    bool operator==(const AddressChange&) const = default;
};
using AddressHandler = std::function<void(const AddressChange& change)>;
using Task = std::function<void()>;
// Told on the main thread whether the engine ran an evaluated script to its
// end: false when the script threw or the web view went away first.
using EvaluationDone = std::function<void(bool ran)>;
// How a script meant for one document ended: it ran there to its end; it
// ran there and threw; it was not run (the web view, its web process or the
// shell went first); or nothing was sent, because the web view had moved
// on to another document, or because that document went with the web
// view's web process.
enum class EvaluationOutcome : std::uint8_t { Ran, Threw, Failed, OtherDocument, ProcessEnded };
using DocumentEvaluationDone = std::function<void(EvaluationOutcome outcome)>;

// The desktop's own dialog for opening files.
struct FileChooserSpec {
    std::string title;
    bool multiple = true;
};
// The chosen paths in the dialog's order, or none when the user cancelled.
using FilesChosen = std::function<void(std::optional<std::vector<std::string>> paths)>;

struct WebViewSpec {
    std::string label;
    std::string url;
    std::string user_agent;
    // Runs at the start of every page load, in the main frame only.
    std::string init_script;
    NavigationHandler on_navigation;
    NewWindowHandler on_new_window;
    TitleHandler on_title;
    AddressHandler on_address;
    FileDropHandling file_drop = FileDropHandling::Shell;
    // Drops on a web view added to a window (a side pane). Drops on a
    // window's own web view arrive as window events instead.
    FileDropHandler on_file_drop;
    // Whether the page may close the window it fills (window.close()): the
    // window then hears CloseRequested as from the user's close button.
    // Off, the page's close is ignored.
    bool page_may_close_window = true;
};

struct WindowSpec {
    std::string title;
    LogicalSize inner_size;
    std::optional<LogicalSize> min_inner_size;
    std::optional<LogicalPoint> position;
    WebViewSpec webview;  // its label is the window's label
    // Set when the window answers a page's new-window request.
    std::optional<WindowFeatures> features;
};

// A message dialog with an OK and a Cancel button, OK the default. Only OK
// answers Ok: Cancel, Escape and closing the dialog answer Cancel.
enum class DialogLevel : std::uint8_t { Info, Warning };
enum class DialogAnswer : std::uint8_t { Ok, Cancel };
struct MessageDialogSpec {
    DialogLevel level = DialogLevel::Info;
    std::string title;    // the main text
    std::string message;  // the informative text under it
};
using DialogAnswerHandler = std::function<void(DialogAnswer)>;
// The outcome of an asynchronous operation.
using Completion = std::function<void(Status)>;

struct TraySpec {
    std::string id;
    std::optional<Icon> icon;
    std::vector<MenuEntry> menu;
    // Whether a left click opens the menu, and what hears of clicks on the
    // icon itself, where the port can tell: the GTK port's indicator opens
    // its menu on any click and reports none; its middle click chooses the
    // menu's first item.
    bool menu_on_left_click = false;
    TrayEventHandler on_event;
};

// The four hooks the application gives the shell, and the build-time
// settings the shell is built from.
struct AppHooks {
    std::function<Result<MenuBar>(class WindowShell&)> build_menu;
    std::function<void(class WindowShell&, const MenuEvent&)> on_menu;
    CommandHook on_command;
    std::function<Status(class WindowShell&)> setup;
};

// Why a web view's web process ended under its page.
enum class WebProcessEnd : std::uint8_t { Crashed, MemoryLimit, EndedByApplication };
// Told on the main thread each time a web view's web process ends, with
// the web view's label.
using WebProcessEndReport =
    std::function<void(class WindowShell& app, const std::string& webview_label, WebProcessEnd why)>;
// Told on the main thread with a web view's label when the engine finds
// that its web process does not answer (answers false), and when it
// answers again (true). "Answers again" is told only after "does not
// answer", and not once the process has ended since: a new process is no
// hung one that came back.
using WebProcessResponsivenessReport =
    std::function<void(class WindowShell& app, const std::string& webview_label, bool answers)>;

// Whether a page at the address may use the camera and microphone. Any
// thread.
using MediaPermissionCheck = std::function<bool(std::string_view page_url)>;

// Compositing on the GPU is the engine's own choice; it is switched off only
// where there is no GPU to use (test runs on a virtual display).
enum class HardwareAcceleration : std::uint8_t { EngineDefault, Off };

struct ShellConfig {
    std::string bundle_identifier;
    std::string product_name;
    // What a failed start writes to standard error, before ": " and the
    // error's text: the build (the menu builder) failed, or the setup hook.
    std::string build_failure_text;
    std::string setup_failure_text;
    // The program that open_external starts with the address.
    std::string external_opener = "xdg-open";
    std::optional<Icon> window_icon;
    AdmissionCheck admits;
    // What each admitted command's arguments may weigh; a call past its
    // limit is refused at once, and the first such call of each command
    // from each web view is reported.
    ArgumentLimits argument_limits;
    OversizedCallReport reports_oversized_call;
    WebProcessEndReport reports_web_process_end;
    WebProcessResponsivenessReport reports_web_process_responsiveness;
    // The global through which every page reaches the invoke function.
    std::string page_api_global;
    // None grants no page the camera or microphone.
    MediaPermissionCheck grants_media;
    HardwareAcceleration hardware_acceleration = HardwareAcceleration::EngineDefault;
    // Where the port's engine extensions lie; none: found relative to the
    // running program (tests name the build's own directory).
    std::optional<std::filesystem::path> web_extensions_dir;
    // None: the desktop's own proxy settings. Test runs name a proxy that
    // refuses every connection, so that no page they open reaches the
    // network; the loopback addresses stay direct.
    std::optional<std::string> network_proxy;
};

// The window-shell interface. Unless a function says otherwise it must be
// called on the main thread; a worker thread uses only the operations
// marked "any thread".
class WindowShell {
public:
    virtual ~WindowShell() = default;

    // --- Windows -----------------------------------------------------------
    // Builds a visible window holding one web view. Refused while the label
    // is in use by a window or web view. A window built with features
    // answers a page's new-window request: the engine loads the page into
    // it, and it takes the page's requested inner size and position (a
    // position only where the desktop lets an application place its
    // windows) when the engine is ready to show it. A page that closes its
    // own window (window.close()) asks it to close the way the user's close
    // button does, CloseRequested first, unless its web view's spec says
    // the page may not.
    virtual Status build_window(WindowSpec spec) = 0;
    // Adds a web view to an existing window at a position and size given in
    // logical pixels of the window's content area.
    virtual Status add_child_webview(const std::string& window_label, WebViewSpec spec,
                                     LogicalPoint position, LogicalSize size) = 0;
    virtual Status set_window_event_handler(const std::string& label, WindowEventHandler handler) = 0;
    virtual bool window_exists(const std::string& label) const = 0;
    // Windows whose web views all carry the window's own label.
    virtual std::vector<std::string> webview_window_labels() const = 0;

    virtual Status show_window(const std::string& label) = 0;
    virtual Status hide_window(const std::string& label) = 0;
    virtual Status unminimize_window(const std::string& label) = 0;
    virtual Status focus_window(const std::string& label) = 0;
    // Destroys at once: the label is free when this returns.
    virtual Status destroy_window(const std::string& label) = 0;
    // Asks the window to close the way the user's close button does: the
    // window's event handler receives CloseRequested first.
    virtual Status request_close_window(const std::string& label) = 0;
    virtual Status set_window_title(const std::string& label, const std::string& title) = 0;
    // The window's own visible flag.
    virtual Result<bool> window_is_visible(const std::string& label) const = 0;
    virtual Result<bool> window_is_focused(const std::string& label) const = 0;
    virtual Result<double> scale_factor(const std::string& label) const = 0;
    virtual Result<PhysicalSize> inner_size(const std::string& label) const = 0;
    virtual Status set_title_bar_colour(const std::string& label, Colour colour) = 0;
    // Shows one line of text along the top of the window's content until
    // the user closes it, whichever web view is in front; the window stays
    // usable meanwhile. A later notice is shown in place of the one shown,
    // and replaces the window's own notice shown before. The user's close
    // takes down the notice shown and the window's own it stood over.
    virtual Status show_notice(const std::string& label, const std::string& text) = 0;
    // Shows a notice about one web view in the window that holds it, as
    // show_notice does, but only while that web view is the one in front
    // there (see webview_is_on_screen): the notices of pages not in front
    // stand until theirs is. It carries a button that reloads the web view
    // as reload does. It stands until the user closes it or a load of that
    // web view commits a page (a load that fails leaves it standing); the
    // notice it was shown in place of then comes back, unless the user
    // closed it. It replaces the web view's own notice shown before.
    virtual Status show_webview_notice(const std::string& webview_label, const std::string& text) = 0;
    // Takes down the notice about the web view, if one stands; the notice
    // it was shown in place of comes back.
    virtual Status clear_webview_notice(const std::string& webview_label) = 0;
    virtual Status set_appearance(const std::string& label, Appearance appearance) = 0;

    // --- Web views ---------------------------------------------------------
    virtual bool webview_exists(const std::string& label) const = 0;
    // Tells a web view's documents apart: a number that changes each time
    // the web view commits a new document (a navigation, a reload, a step in
    // its history), and when its web process ends, which takes the document
    // with it.
    virtual Result<std::uint64_t> document_serial(const std::string& label) const = 0;
    // Tells web views apart for good: a number no other web view of the
    // shell has had, whatever its label.
    virtual Result<std::uint64_t> webview_serial(const std::string& label) const = 0;
    // Tells done, once, on the main thread after the current event, whether
    // the web view shows an empty document: the engine's bare html, head and
    // body and nothing else, nothing written or built in it. Judged where
    // the page's scripts can neither see the question nor change the answer;
    // false when it cannot be told (the web view went first).
    virtual Status document_is_empty(const std::string& label, std::function<void(bool empty)> done) = 0;
    virtual std::vector<std::string> webview_labels() const = 0;
    virtual std::optional<std::string> window_of_webview(const std::string& label) const = 0;
    // Whether the user can see the web view's page now: its window is shown
    // and not minimized, and the web view is the one in front in it (the
    // last shown of the web views added to the window, else the window's
    // own).
    virtual Result<bool> webview_is_on_screen(const std::string& label) const = 0;
    // A web view whose web process ended (a crash, the system ending it for
    // memory) has no page until its next load starts, and shows the
    // window's background, not what lies under it, until a load commits a
    // page: a script for it is not run, and one in flight when the process ended answers "not run".
    // A reload, a step in history or a navigation brings it back in a new
    // web process.
    //
    // Any thread. Hands the script to the web view on the main thread, in
    // the order issued; fire and forget. The script runs in the top frame
    // of the page shown, as the page's own code: it carries no user gesture
    // that page code it reaches could use. An error when the port cannot
    // run scripts in pages that way at all (the page_calls_unavailable
    // case): it then runs none; and while the web view has no web process.
    virtual Status evaluate_script(const std::string& label, const std::string& script) = 0;
    // Any thread; ordered with evaluate_script. done runs once, on the main
    // thread, after the engine has finished the script, and only when the
    // script could be handed over (an ok status). A caller that waits for
    // done before sending the next script keeps one script in flight.
    virtual Status evaluate_script_then(const std::string& label, const std::string& script,
                                        EvaluationDone done) = 0;
    // Any thread; ordered with evaluate_script. Like evaluate_script_then,
    // but when its turn comes on the main thread the script is handed to
    // the page only while the web view still shows the document numbered
    // document (document_serial); otherwise nothing is sent and done is
    // told ProcessEnded when that document went with the web process, else
    // OtherDocument.
    virtual Status evaluate_script_in(const std::string& label, std::uint64_t document, const std::string& script,
                                      DocumentEvaluationDone done) = 0;
    // Any thread, like evaluate_script. After the web process ended it
    // loads the page the web view last showed (a page that failed to load
    // is none), or, where it showed none yet, the address it was last
    // asked to load. While the web process does not answer, it ends that
    // process (with it the pages of the web views that share it) and
    // loads the page again.
    virtual Status reload(const std::string& label) = 0;
    // Steps the web view's own history one entry back or forward, as a
    // browser's Back and Forward buttons do: nothing runs in the page to
    // ask for it. Nothing happens where there is no entry that way.
    virtual Status go_back(const std::string& label) = 0;
    virtual Status go_forward(const std::string& label) = 0;
    virtual Status navigate(const std::string& label, const std::string& url) = 0;
    virtual Result<std::string> current_url(const std::string& label) const = 0;
    virtual Result<PhysicalPoint> webview_position(const std::string& label) const = 0;
    virtual Result<PhysicalSize> webview_size(const std::string& label) const = 0;
    virtual Status set_webview_position(const std::string& label, LogicalPoint position) = 0;
    virtual Status set_webview_size(const std::string& label, LogicalSize size) = 0;
    virtual Status show_webview(const std::string& label) = 0;
    virtual Status hide_webview(const std::string& label) = 0;
    virtual Status focus_webview(const std::string& label) = 0;

    // --- Application -------------------------------------------------------
    // Any thread: runs the task on the main thread after the current event,
    // in posting order, before any delayed task. A task still waiting when
    // the shell is destroyed is dropped, never run.
    virtual Status post(Task task) = 0;
    // Any thread: runs the task on the main thread once the delay has passed.
    // Delayed tasks run in the order they fall due (posting order among
    // equals), however late the loop gets to them; each one's posted tasks
    // run before the next. Dropped like post's when the shell goes.
    virtual Status post_delayed(std::chrono::milliseconds delay, Task task) = 0;
    // Any thread: runs the work on a thread the shell owns. When the shell
    // goes it asks every such worker to stop (the token), drops the tasks
    // they wait for, and joins them before anything else is torn down, so
    // no worker outlives it. A worker must end soon once asked: its waits
    // wake on the token. An error when no thread can be had.
    virtual Status start_worker(Worker work) = 0;
    // Ends the process with the status.
    [[noreturn]] virtual void exit(int status) = 0;
    // Any thread. None when neither XDG_DATA_HOME nor HOME is usable.
    virtual std::optional<std::filesystem::path> data_dir() const = 0;
    virtual std::optional<Icon> default_window_icon() const = 0;
    // The application's launcher badge, set through a window; none removes it.
    virtual Status set_badge(const std::string& window_label, std::optional<std::int64_t> count) = 0;
    // Any thread. Hands the address to the desktop's default handler
    // without waiting.
    virtual void open_external(const std::string& url) = 0;
    virtual Status create_tray(TraySpec spec) = 0;
    // Shows an application-modal message dialog without a parent window and
    // returns at once; the main loop keeps running. The handler runs once,
    // on the main thread, with the user's answer.
    virtual Status show_message_dialog(MessageDialogSpec spec, DialogAnswerHandler on_answer) = 0;
    // Clears all website data of the store every web view shares (cookies,
    // local storage, caches) and returns at once. on_done runs once, on the
    // main thread after the current event, with the outcome; when the call
    // itself fails it is not run.
    virtual Status clear_website_data(Completion on_done) = 0;
    // Moves the mark of a radio group, the menu bar's check items that
    // share the action, to its item with the target: that item is ticked and
    // every other one of the group unticked. Fails when no item of the
    // installed menu bar has that action and target. Main thread.
    virtual Status set_menu_choice(const std::string& action, const std::string& target) = 0;
    // Opens the open-file dialog, attached to no window, and returns at
    // once; chosen runs on the main thread when the user closes it.
    virtual Status choose_files(FileChooserSpec spec, FilesChosen chosen) = 0;

    // None when pages can call the application through the page API;
    // otherwise why they cannot (a missing engine extension), known from
    // the shell's construction on. Pages then get no page API at all.
    virtual std::optional<std::string> page_calls_unavailable() const = 0;

    // Any thread.
    StateRegistry& states() { return states_; }
    const StateRegistry& states() const { return states_; }

private:
    StateRegistry states_;
};

}  // namespace tavlin::window_shell
