#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string_view>

#include "manifest/app_record.hpp"
#include "window_shell/window_shell.hpp"

// The program's entry: the hooks, the application record built on a thread
// of its own, then the window shell's event loop. The pieces that touch the
// system are passed in, so every start-up failure can be tested.
namespace tavlin {

inline constexpr std::size_t RECORD_THREAD_STACK_SIZE = 8388608;  // 8 MiB
inline constexpr char RECORD_THREAD_NAME[] = "tavlin-record";
inline constexpr int STARTUP_FAILURE_STATUS = 101;

using RecordBuilder = std::function<Result<manifest::AppRecord>()>;
// Runs the job on a thread of its own and waits for it to end. The error
// carries the system's error text when the thread cannot be started.
using ThreadStarter = std::function<Status(const std::function<void()>& job)>;
// Builds the application from the record and the hooks and runs its event
// loop, answering the exit status. A failed build is the runner's to report:
// it writes the configuration's build-failure text (shell_config) with the
// error's text to standard error and answers STARTUP_FAILURE_STATUS.
using AppRunner = std::function<int(manifest::AppRecord record, window_shell::AppHooks hooks,
                                    window_shell::RunEventHandler on_run_event)>;

// The window shell's configuration for the record: the record's own part,
// and the texts a failed start writes, which name the product.
window_shell::ShellConfig shell_config(const manifest::AppRecord& record);

// Main thread. The real ThreadStarter: a thread named RECORD_THREAD_NAME
// with a stack of RECORD_THREAD_STACK_SIZE, joined before it returns.
Status run_on_record_thread(const std::function<void()>& job);

// Main thread. Registers the hooks (menu builder, menu-event handler,
// command hook, setup hook, in this order), builds the record on the record
// thread and runs the application. Answers the runner's exit status, or
// STARTUP_FAILURE_STATUS after writing the reason to errors when the record
// thread cannot be started or the record cannot be built.
int run_entry(const RecordBuilder& build_record, const ThreadStarter& start_thread, const AppRunner& run_app,
              std::ostream& errors);

}  // namespace tavlin
