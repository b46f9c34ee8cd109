/*
 * Starts the application by building the application record on a dedicated thread that is joined
 * before anything else runs; a failure there ends with status 101 and a reason on the error
 * stream. The hooks and the run-event handler share an ApplicationSlot, which the setup hook fills
 * with the application pointer so that run events can reach it. shell_config derives the shell's
 * argument limits from the same command table the command hook dispatches against.
 */
#include "shell/entry.hpp"

#include <pthread.h>

#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>

#include "shell/app_menu.hpp"
#include "shell/command_dispatcher.hpp"
#include "shell/command_table.hpp"
#include "shell/menu_events.hpp"
#include "shell/oversized_calls.hpp"
#include "shell/web_process_ends.hpp"
#include "shell/startup.hpp"

namespace tavlin {

namespace {

// Owns a pthread attribute object and destroys it only when pthread_attr_init succeeded.
class ThreadAttributes {
public:
    ThreadAttributes() { initialised_ = pthread_attr_init(&attr_) == 0; }
    ~ThreadAttributes() {
        if (initialised_) pthread_attr_destroy(&attr_);
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;

    bool initialised() const { return initialised_; }
    pthread_attr_t* get() { return &attr_; }

private:
    pthread_attr_t attr_{};
    bool initialised_ = false;
};

// job points at the std::function on run_on_record_thread's stack; it stays alive because that
// function joins this thread before returning.
void* run_record_job(void* job) {
    pthread_setname_np(pthread_self(), RECORD_THREAD_NAME);
    (*static_cast<std::function<void()>*>(job))();
    return nullptr;
}

// For an error code n, the message ends in "(os error n)", after the system's own text for n.
Error system_error_text(int code) {
    return make_error(std::system_category().message(code) + " (os error " + std::to_string(code) + ")");
}

// The run events carry no application handle, and none exists before the
// shell has built the application; the setup hook, which runs before any
// run event, hands it over.
struct ApplicationSlot {
    window_shell::WindowShell* app = nullptr;
};

window_shell::AppHooks app_hooks(const std::shared_ptr<ApplicationSlot>& slot) {
    window_shell::AppHooks hooks;
    hooks.build_menu = [](window_shell::WindowShell& app) { return build_menu(app); };
    hooks.on_menu = [](window_shell::WindowShell& app, const window_shell::MenuEvent& event) {
        handle_menu(app, event);
    };
    hooks.on_command = [](window_shell::CommandCall& call) { return handle_command(call); };
    // The pointer is stored before setup_app runs, so it is set whatever setup answers.
    hooks.setup = [slot](window_shell::WindowShell& app) {
        slot->app = &app;
        return setup_app(app);
    };
    return hooks;
}

}  // namespace

// A product named "Tavlin" gives "error while building Tavlin" and "error while setting up
// Tavlin".
window_shell::ShellConfig shell_config(const manifest::AppRecord& record) {
    window_shell::ShellConfig config = manifest::to_shell_config(record);
    const std::string product(record.identity.product_name);
    config.build_failure_text = "error while building " + product;
    config.setup_failure_text = "error while setting up " + product;
    config.argument_limits = argument_limits(command_table());
    config.reports_oversized_call = log_oversized_call;
    config.reports_web_process_end = report_web_process_end;
    config.reports_web_process_responsiveness = report_web_process_responsiveness;
    return config;
}

Status run_on_record_thread(const std::function<void()>& job) {
    // The thread receives a raw pointer, which targets this local copy, and the join below keeps
    // the copy alive for the thread's whole life.
    std::function<void()> thread_job = job;
    ThreadAttributes attributes;
    // This wrapper gets no code from attribute initialisation, so ENOMEM is reported for it; a
    // failed stack-size setting skips pthread_create and is reported with its own code.
    if (!attributes.initialised()) return system_error_text(ENOMEM);
    int code = pthread_attr_setstacksize(attributes.get(), RECORD_THREAD_STACK_SIZE);
    pthread_t thread{};
    if (code == 0) code = pthread_create(&thread, attributes.get(), &run_record_job, &thread_job);
    if (code != 0) return system_error_text(code);
    pthread_join(thread, nullptr);
    return {};
}

int run_entry(const RecordBuilder& build_record, const ThreadStarter& start_thread, const AppRunner& run_app,
              std::ostream& errors) {
    auto slot = std::make_shared<ApplicationSlot>();
    window_shell::AppHooks hooks = app_hooks(slot);

    // Stays empty only when the builder throws something other than a std::exception.
    std::optional<Result<manifest::AppRecord>> record;
    const Status started = start_thread([&] {
        try {
            record.emplace(build_record());
        } catch (const std::exception& failure) {
            record.emplace(make_error(failure.what()));
        } catch (...) {
            // Anything else thrown on the record thread would end the
            // process through std::terminate, with no line and no 101.
            record.reset();
        }
    });
    if (!started) {
        errors << "unable to create thread with 8MiB stack: " << started.error().message << '\n';
        return STARTUP_FAILURE_STATUS;
    }
    // An empty record gets just the generic line; an error record gets its message first.
    if (!record || !record->ok()) {
        if (record) errors << "application record: " << record->error().message << '\n';
        errors << "the generated application record failed during its creation\n";
        return STARTUP_FAILURE_STATUS;
    }

    // Run events that arrive before the setup hook has filled the slot are dropped.
    auto on_run_event = [slot](window_shell::RunEvent event) {
        if (slot->app != nullptr) handle_run_event(*slot->app, event);
    };
    return run_app(std::move(*record).value(), std::move(hooks), on_run_event);
}

}  // namespace tavlin
