// Memory of deliveries by the real worker into a real web view.
// deliver_25_mib_file: one 25 MiB file; reports this process's peak
// resident memory during the delivery above what it held before, as a
// multiple of the file's size (the delivery's goal is at most 2).
// deliver_4x25_mib_into_slow_page: four 25 MiB files into a page that takes
// 30 ms per push; reports the extra peak of both this process and the web
// engine's web process, in MiB (the web process's goal is at most 50 MiB:
// with one push in flight the page never has more than one chunk's text
// waiting).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "gtk_test_support.hpp"
#include "process_memory.hpp"
#include "pages/drop_delivery.hpp"

namespace {

using namespace tavlin;
using namespace std::chrono_literals;
using tavlin::testing::reset_peak;
using tavlin::testing::status_kib;
namespace gtk = window_shell::gtk;

constexpr std::size_t FILE_SIZE = 26'214'400;

const std::string PAGE = R"(<!doctype html><html><body style="margin:0">
<div style="position:fixed;left:0;top:0;width:100%;height:100%"></div>
<script>
window.__delivered = [];
document.addEventListener('drop', function (e) {
  var files = e.dataTransfer.files;
  window.__delivered.push(files.length ? files[0].size : -1);
});
</script></body></html>)";

// Delivers a file and runs the main loop until the page has had one more
// drop than before.
bool deliver(gtk::GtkShell& shell, WebKitWebView* view, const std::filesystem::path& file, int& delivered) {
    pages::bridge_drop(shell, "main", {file.string()}, "bench", 10, 10);
    const bool arrived = gtk::testing::run_main_loop_until(
        [&] {
            auto result = gtk::testing::call_in_page(view, "return window.__delivered.length;", 30s);
            return result.ok && result.json == std::to_string(delivered + 1);
        },
        120s);
    if (arrived) ++delivered;
    return arrived;
}

// The web process the engine started for this process's web view: the
// child named WebKitWebProcess; empty when none is found.
std::string web_process_pid() {
    const std::string self = std::to_string(::getpid());
    std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc) return {};
    while (const dirent* entry = ::readdir(proc.get())) {
        const std::string pid = entry->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        const auto open = line.find('(');
        if (close == std::string::npos || open == std::string::npos) continue;
        const std::string name = line.substr(open + 1, close - open - 1);
        std::istringstream rest(line.substr(close + 2));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == self && name.starts_with("WebKitWebProc")) return pid;
    }
    return {};
}

// The largest resident size of a process seen while it runs, sampled on a
// thread of its own every 2 ms: a fallback where the peak cannot be reset.
class RssSampler {
public:
    explicit RssSampler(std::string pid) : pid_(std::move(pid)), thread_([this] { sample(); }) {}
    ~RssSampler() { stop(); }
    long stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
        return peak_;
    }

private:
    void sample() {
        while (running_) {
            peak_ = std::max(peak_.load(), status_kib("VmRSS", pid_));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::string pid_;
    std::atomic<bool> running_{true};
    std::atomic<long> peak_{0};
    std::thread thread_;
};

// Every push takes the page 30 ms: the collector's push is wrapped as the
// delivery installs it.
const std::string SLOW_PAGE = R"(<!doctype html><html><body style="margin:0">
<div style="position:fixed;left:0;top:0;width:100%;height:100%"></div>
<script>
window.__delivered = [];
document.addEventListener('drop', function (e) {
  var files = e.dataTransfer.files, sizes = [];
  for (var i = 0; i < files.length; i++) sizes.push(files[i].size);
  window.__delivered.push(sizes);
});
var bridge;
Object.defineProperty(window, '__tavlinDropBridge', {
  configurable: true,
  get: function () { return bridge; },
  set: function (value) {
    var push = value.push;
    value.push = function () {
      var start = performance.now();
      while (performance.now() - start < 30) {}
      return push.apply(this, arguments);
    };
    bridge = value;
  }
});
</script></body></html>)";

// The page under the Teams address in a shell of its own; none (and the
// benchmark skipped) without a display or a web view.
std::optional<gtk::testing::MeasurePage> open_bench_page(benchmark::State& state,
                                                         const gtk::testing::TemporaryDataDir& home,
                                                         const std::string& html) {
    auto opened = gtk::testing::open_measure_page(home, html, "https://teams.microsoft.com/");
    if (auto* reason = std::get_if<std::string>(&opened)) {
        state.SkipWithError(reason->c_str());
        return std::nullopt;
    }
    return std::move(std::get<gtk::testing::MeasurePage>(opened));
}

enum class WarmUp : std::uint8_t { None, OneMiB };

void deliver_25_mib_file(benchmark::State& state, WarmUp warm_up) {
    gtk::testing::TemporaryDataDir home;
    auto page = open_bench_page(state, home, PAGE);
    if (!page) return;
    gtk::GtkShell& shell = *page->shell;
    WebKitWebView* view = page->view;

    const auto file = home.path() / "big.bin";
    {
        std::ofstream out(file, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + 7);
        for (std::size_t written = 0; written < FILE_SIZE; written += block.size()) out << block;
    }

    int delivered = 0;
    if (warm_up == WarmUp::OneMiB) {
        const auto small = home.path() / "small.bin";
        std::ofstream(small, std::ios::binary) << std::string(1 << 20, 'x');
        if (!deliver(shell, view, small, delivered)) {
            state.SkipWithError("the warm-up file did not arrive");
            return;
        }
    }

    // The first delivery pays for what later ones find in place (the
    // worker's allocator arena, the engine's message buffers), so it is
    // the worst case; memory a delivery frees but the allocator keeps makes
    // later ones look smaller.
    double worst = 0;
    double first = 0;
    int measured = 0;
    for (auto _ : state) {
        // Whatever the engine still does after the page load is not the
        // delivery's.
        state.PauseTiming();
        gtk::testing::run_main_loop_for(500ms);
        state.ResumeTiming();
        if (!reset_peak()) {
            state.SkipWithError("the peak resident size cannot be reset here");
            return;
        }
        const long before = status_kib("VmRSS");
        if (!deliver(shell, view, file, delivered)) {
            state.SkipWithError("the file did not arrive");
            return;
        }
        const long peak = status_kib("VmHWM");
        const double extra = static_cast<double>(peak - before) * 1024.0 / FILE_SIZE;
        if (++measured == 1) first = extra;
        worst = std::max(worst, extra);
    }
    const auto sizes = gtk::testing::call_in_page(view, "return window.__delivered;", 30s);
    if (sizes.json.find(std::to_string(FILE_SIZE)) == std::string::npos) state.SkipWithError("a wrong size arrived");
    state.counters["peak_extra_over_size"] = worst;
    state.counters["first_delivery"] = first;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(FILE_SIZE));
}
// Cold: the first delivery of the process. Warm: after one 1 MiB delivery,
// which separates the one-time costs from those of the delivery itself.
// Run each on its own (--benchmark_filter=cold or =warm): a run after
// another finds its memory in place.
BENCHMARK_CAPTURE(deliver_25_mib_file, cold, WarmUp::None)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(deliver_25_mib_file, warm, WarmUp::OneMiB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void deliver_4x25_mib_into_slow_page(benchmark::State& state) {
    gtk::testing::TemporaryDataDir home;
    auto page = open_bench_page(state, home, SLOW_PAGE);
    if (!page) return;
    gtk::GtkShell& shell = *page->shell;
    WebKitWebView* view = page->view;
    const std::string web = web_process_pid();
    if (web.empty()) {
        state.SkipWithError("the web process was not found");
        return;
    }

    std::vector<std::string> paths;
    for (int n = 0; n < 4; ++n) {
        const auto file = home.path() / ("big" + std::to_string(n) + ".bin");
        std::ofstream out(file, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + 7 + n);
        for (std::size_t written = 0; written < FILE_SIZE; written += block.size()) out << block;
        paths.push_back(file.string());
    }

    double ui_worst = 0;
    double web_worst = 0;
    int delivered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gtk::testing::run_main_loop_for(1000ms);
        state.ResumeTiming();
        if (!reset_peak()) {
            state.SkipWithError("the peak resident size cannot be reset here");
            return;
        }
        const bool web_peak_resets = reset_peak(web);
        const long ui_before = status_kib("VmRSS");
        const long web_before = status_kib("VmRSS", web);
        RssSampler web_samples(web);
        pages::bridge_drop(shell, "main", paths, "bench", 10, 10);
        const bool arrived = gtk::testing::run_main_loop_until(
            [&] {
                auto result = gtk::testing::call_in_page(view, "return window.__delivered.length;", 30s);
                return result.ok && result.json == std::to_string(delivered + 1);
            },
            300s);
        const long web_sampled = web_samples.stop();
        if (!arrived) {
            state.SkipWithError("the files did not arrive");
            return;
        }
        ++delivered;
        const long ui_peak = status_kib("VmHWM");
        const long web_peak = web_peak_resets ? std::max(web_sampled, status_kib("VmHWM", web)) : web_sampled;
        ui_worst = std::max(ui_worst, static_cast<double>(ui_peak - ui_before) / 1024.0);
        web_worst = std::max(web_worst, static_cast<double>(web_peak - web_before) / 1024.0);
    }
    const auto sizes = gtk::testing::call_in_page(view, "return window.__delivered;", 30s);
    const std::string expected = std::to_string(FILE_SIZE);
    if (sizes.json.find("[" + expected + "," + expected + "," + expected + "," + expected + "]") == std::string::npos)
        state.SkipWithError("a wrong size arrived");
    state.counters["ui_extra_mib"] = ui_worst;
    state.counters["web_extra_mib"] = web_worst;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4 * static_cast<std::int64_t>(FILE_SIZE));
}
// Run on its own too (--benchmark_filter=slow).
BENCHMARK(deliver_4x25_mib_into_slow_page)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
