#pragma once

#include <chrono>
#include <cstdint>
#include <stop_token>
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
    // The document the target showed when the files were dropped; nothing
    // goes into another one.
    std::uint64_t document = 0;
};

// How long a delivery waits for the page's answer to one push or the
// finish: a main loop that has not run one for this long is stuck, and the
// delivery gives up rather than pile more text onto it.
inline constexpr std::chrono::seconds DROP_ANSWER_PATIENCE{120};

// One delivery, on the calling thread (a worker): takes its share of the
// memory that deliveries in flight may hold together (waiting its turn),
// reads the files, installs the page's collector and drives begin, the
// pushes and finish through the shell's evaluation bound to the request's
// document, waiting for each push to end in the page before the next, so
// at most one push is in flight and each file is freed after its last push.
// Every way it ends writes a line, except a stop (the shell going): a
// finish that got no answer within patience, or that threw in the page,
// leaves the files "not confirmed" (the page may have them). Never on the
// main thread: it waits for the main loop.
void run_delivery(window_shell::WindowShell& app, DeliveryRequest request, std::stop_token stop = {},
                  std::chrono::seconds patience = DROP_ANSWER_PATIENCE);

// Hands the files to a delivery worker owned by the shell and returns at
// once; nothing happens when the target web view is missing. Where no
// script can reach a page (page_calls_unavailable), the files are logged as
// not delivered. A worker that cannot be started is logged and that
// delivery dropped. Main thread.
void bridge_drop(window_shell::WindowShell& app, std::string target, std::vector<std::string> paths,
                 std::string source, double x, double y);

}  // namespace tavlin::pages
