#include "pages/drop_delivery.hpp"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/diag_log.hpp"
#include "pages/drop_bridge.hpp"
#include "page_scripts.hpp"
#include "pages/drop_files.hpp"
#include "pages/number_text.hpp"
#include "pages/pages_state.hpp"

namespace tavlin::pages {
namespace {

using window_shell::WindowShell;

// A main loop that has not run one push for this long is stuck; the
// delivery gives up rather than pile more text onto it.
constexpr auto PUSH_PATIENCE = std::chrono::seconds(120);

// Tells the waiting worker that an evaluation has ended, also when the
// shell drops the callback without calling it (its last copy going away
// signals).
class EvaluationEnd {
public:
    void signal() {
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, PUSH_PATIENCE, [this] { return ended_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
};

struct Signaller {
    std::shared_ptr<EvaluationEnd> end;
    ~Signaller() { end->signal(); }
};

// Evaluates and waits until the page has run it; false when it could not
// be handed over or never ended.
bool evaluate_and_wait(WindowShell& app, const std::string& label, const std::string& script) {
    auto end = std::make_shared<EvaluationEnd>();
    auto signaller = std::make_shared<Signaller>(Signaller{end});
    {
        const bool handed = app.evaluate_script_then(label, script, [signaller](bool) {}).ok();
        signaller.reset();
        if (!handed) return false;
    }
    return end->wait();
}

std::string bracket(const std::string& target) { return "drop-bridge [" + target + "]"; }

}  // namespace

void run_delivery(WindowShell& app, DeliveryRequest request) {
    if (!app.webview_exists(request.target)) return;

    std::vector<DropFile> files;
    std::size_t skipped = 0;
    std::uint64_t total = 0;
    for (const std::string& path : request.paths) {
        const std::uint64_t budget = std::min(LARGEST_DROP_FILE, LARGEST_DELIVERY - total);
        auto file = read_drop_file(path, budget);
        if (!file) {
            ++skipped;
            continue;
        }
        total += file->bytes.size();
        files.push_back(std::move(*file));
    }
    const std::string head = bracket(request.target);
    if (files.empty()) {
        diag_log(app, head + ": nothing deliverable (" + std::to_string(skipped) + " skipped)");
        return;
    }

    const std::uint64_t token = drop_state(app).next_token.fetch_add(1, std::memory_order_relaxed);
    (void)app.evaluate_script(request.target, std::string(scripts::DropBridgeScript));
    std::vector<DropFileDescription> descriptions;
    descriptions.reserve(files.size());
    for (const DropFile& file : files) descriptions.push_back(file.description);
    if (!app.evaluate_script(request.target, drop_begin_call(token, descriptions_json(descriptions)))) {
        diag_log(app, head + ": begin eval failed");
        return;
    }
    for (std::size_t index = 0; index < files.size(); ++index) {
        const std::string_view bytes = files[index].bytes;
        for (std::size_t at = 0; at < bytes.size(); at += DROP_PUSH_CHUNK) {
            const auto chunk = bytes.substr(at, DROP_PUSH_CHUNK);
            if (!evaluate_and_wait(app, request.target, drop_push_call(token, index, chunk))) {
                (void)app.evaluate_script(request.target, drop_abort_call(token));
                diag_log(app, head + ": push eval failed at file " + std::to_string(index));
                return;
            }
        }
        std::string().swap(files[index].bytes);
    }
    const bool finished =
        app.evaluate_script_then(request.target, drop_finish_call(token, request.x, request.y), {}).ok();
    if (!finished) diag_log(app, head + ": finish eval failed");
    diag_log(app, head + " via " + request.source + ": delivered " + std::to_string(files.size()) + " file(s), " +
                      std::to_string(total) + " bytes at (" + whole_number_text(request.x) + "," +
                      whole_number_text(request.y) + "); " + std::to_string(skipped) + " skipped");
}

void start_detached_thread(std::function<void()> work) { std::thread(std::move(work)).detach(); }

void bridge_drop(WindowShell& app, std::string target, std::vector<std::string> paths, std::string source, double x,
                 double y, const WorkerStarter& start) {
    const std::string head = bracket(target);
    DeliveryRequest request{std::move(target), std::move(paths), std::move(source), x, y};
    try {
        start([&app, request = std::move(request)]() mutable { run_delivery(app, std::move(request)); });
    } catch (const std::system_error& error) {
        diag_log(app, head + ": worker could not start (" + error.what() + ") - delivery dropped");
    }
}

}  // namespace tavlin::pages
