// The WindowShell contract cases, run against the GTK backend in real
// WebKitGTK.
#include <nlohmann/json.hpp>

#include "gtk_test_support.hpp"
#include "window_shell_contract.hpp"

namespace tavlin::window_shell::contract {
namespace {

using namespace std::chrono_literals;
using gtk::testing::call_in_page;
using gtk::testing::run_main_loop_for;
using gtk::testing::run_main_loop_until;

// Drives the real main loop. Every shell gets a data directory of its own.
class GtkDriver : public ShellDriver {
public:
    // XDG_DATA_HOME points at this driver's temporary directory before the shell is built, so its
    // web data lands there. A failed gtk_init_check is reported as a failure, but construction
    // goes on. The bundle identifier is taken from the shared test application.
    GtkDriver() {
        setenv("XDG_DATA_HOME", data_home_.path().c_str(), 1);
        if (!gtk_init_check(nullptr, nullptr)) ADD_FAILURE() << "a display is needed (run under Xvfb)";
        GtkApplication* application = gtk::testing::shared_test_application();
        ShellConfig config;
        config.bundle_identifier = g_application_get_application_id(G_APPLICATION(application));
        config.page_api_global = std::string(gtk::testing::TEST_PAGE_API_GLOBAL);
        config.web_extensions_dir = std::string(gtk::testing::TEST_WEB_EXTENSIONS_DIR);
        config.hardware_acceleration = HardwareAcceleration::Off;
        config.network_proxy = std::string(gtk::testing::TEST_NETWORK_PROXY);
        // The check reads admits_ each time it is called, so set_page_call_handling can replace it
        // later. While no check is set, every call is refused.
        config.admits = [this](std::string_view command, std::string_view window, std::string_view url) {
            return admits_ && admits_(command, window, url);
        };
        AppHooks hooks;
        // Returns false while no hook has been set.
        hooks.on_command = [this](CommandCall& call) { return hook_ && hook_(call); };
        shell_ = std::make_unique<gtk::GtkShell>(application, std::move(config), std::move(hooks));
    }
    // Members are destroyed after this body runs, and data_home_ goes before the lambdas' targets.
    // Resetting the shell first and then running the loop for 50 ms lets its teardown run while
    // its data directory still exists.
    ~GtkDriver() override {
        shell_.reset();
        run_main_loop_for(50ms);
    }

    WindowShell& shell() override { return *shell_; }

    // Queued work is done once the loop has nothing left to dispatch and no
    // web view is still loading its page.
    void run_pending() override {
        // Drains every pending event without blocking, then checks each web view's loading state.
        // run_main_loop_until retries this for up to 30 s.
        const auto settled = [&] {
            while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
            for (const auto& label : shell_->webview_labels())
                if (webkit_web_view_is_loading(webview_widget(*shell_, label))) return false;
            return true;
        };
        if (!run_main_loop_until(settled, 30s)) ADD_FAILURE() << "the shell did not settle";
    }

    void let_time_pass(std::chrono::milliseconds duration) override {
        run_main_loop_for(duration);
        // destroy_shell may already have reset shell_, and then there is nothing to settle.
        if (shell_) run_pending();
    }

    void destroy_shell() override { shell_.reset(); }

    std::vector<std::string> marks_in_page(const std::string& webview_label) override {
        WebKitWebView* view = webview_widget(*shell_, webview_label);
        if (view == nullptr) return {};
        // An undefined marks global reads as an empty array. The JSON result is parsed into a
        // vector of strings.
        const auto result = call_in_page(view, "return " + std::string(MARKS_GLOBAL) + " || [];", 30s);
        if (!result.ok) {
            ADD_FAILURE() << "cannot read the marks: " << result.error;
            return {};
        }
        return nlohmann::json::parse(result.json).get<std::vector<std::string>>();
    }

    // As the user's click on a button of the dialog.
    bool answer_dialog(DialogAnswer answer) override {
        GtkWidget* dialog = message_dialog_widget(*shell_);
        if (dialog == nullptr) return false;
        // Ok maps to GTK_RESPONSE_OK, and any other answer maps to GTK_RESPONSE_CANCEL.
        gtk_dialog_response(GTK_DIALOG(dialog), answer == DialogAnswer::Ok ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
        return true;
    }

    void set_page_call_handling(AdmissionCheck admits, CommandHook hook) override {
        admits_ = std::move(admits);
        hook_ = std::move(hook);
    }

    // The page's own script calls the page API.
    std::optional<std::string> shown_notice(const std::string& window_label) override {
        return gtk::shown_notice(*shell_, window_label);
    }
    void close_notice(const std::string& window_label) override {
        // Responds with GTK_RESPONSE_CLOSE, as the bar's close button would. It does nothing when
        // the window shows no notice.
        if (GtkWidget* bar = gtk::notice_widget(*shell_, window_label))
            gtk_info_bar_response(GTK_INFO_BAR(bar), GTK_RESPONSE_CLOSE);
    }
    std::string call_from_page(const std::string& webview_label, const PageCallSpec& call) override {
        WebKitWebView* view = webview_widget(*shell_, webview_label);
        if (view == nullptr) return "no web view labelled " + webview_label;
        // Without a command name, the number 5 is sent in its place. Arguments are either JSON
        // text parsed inside the page or a zero-filled Uint8Array of zero_bytes bytes.
        const std::string command = call.command ? nlohmann::json(*call.command).dump() : "5";
        const std::string args = call.json ? "JSON.parse(" + nlohmann::json(*call.json).dump() + ")"
                                           : "new Uint8Array(" + std::to_string(call.zero_bytes) + ")";
        // The try/catch turns a rejection into {error}, using the error's message when it has one
        // and String(e) otherwise.
        const auto result = call_in_page(view,
                                         "try { return {value: await window." +
                                             std::string(gtk::testing::TEST_PAGE_API_GLOBAL) + ".core.invoke(" +
                                             command + ", " + args +
                                             ")}; } catch (e) { return {error: e && e.message !== undefined ? "
                                             "e.message : String(e)}; }",
                                         60s);
        if (!result.ok) return "script failed: " + result.error;
        const auto settled = nlohmann::json::parse(result.json);
        if (settled.contains("error")) return "rejected " + settled["error"].get<std::string>();
        // The answer reads "resolved <json>", "rejected <message>" or "script failed: ...". A
        // result with no value key reads "resolved undefined".
        return "resolved " + (settled.contains("value") ? settled["value"].dump() : std::string("undefined"));
    }

private:
    AdmissionCheck admits_;
    CommandHook hook_;
    gtk::testing::TemporaryDataDir data_home_;
    std::unique_ptr<gtk::GtkShell> shell_;
};

// A single backend named "gtk", whose factory builds a fresh driver for each contract case.
INSTANTIATE_TEST_SUITE_P(Gtk, WindowShellContract,
                         ::testing::Values(ShellBackend{"gtk", [] { return std::make_unique<GtkDriver>(); }}),
                         backend_name);

}  // namespace
}  // namespace tavlin::window_shell::contract
