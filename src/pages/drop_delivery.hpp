#pragma once

#include <functional>
#include <string>
#include <vector>

#include "window_shell/window_shell.hpp"

// The delivery of dropped or attached files into one web view's page.
namespace tavlin::pages {

struct DeliveryRequest {
    std::string target;  // the web view's label
    std::vector<std::string> paths;
    std::string source;  // where the files come from, for the log lines
    // The drop point in logical pixels of the target page.
    double x = 0;
    double y = 0;
};

// One delivery, on the calling thread (a worker): reads the files, installs
// the page's collector and drives begin, the pushes and finish through the
// shell's ordered evaluation, waiting for each push to finish in the page
// before the next, so at most one push is in flight and each file is freed
// after its last push. Ends silently when the web view is missing. Never
// on the main thread: it waits for the main loop.
void run_delivery(window_shell::WindowShell& app, DeliveryRequest request);

// Starts the work on a new thread; throws std::system_error when the system
// refuses one.
using WorkerStarter = std::function<void(std::function<void()> work)>;
void start_detached_thread(std::function<void()> work);

// Hands the files to a delivery worker and returns at once. A worker that
// cannot be started is logged and that delivery dropped. Any thread.
void bridge_drop(window_shell::WindowShell& app, std::string target, std::vector<std::string> paths,
                 std::string source, double x, double y, const WorkerStarter& start = start_detached_thread);

}  // namespace tavlin::pages
