// Memory of one delivery: a 25 MiB file delivered by the real worker into a
// real web view. Reports the process's peak resident memory during the
// delivery above what it held before, as a multiple of the file's size
// (the delivery's goal is at most 2). The web engine's own process is not
// counted: the page's copy lives there.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "gtk_test_support.hpp"
#include "pages/drop_delivery.hpp"

namespace {

using namespace tavlin;
using namespace std::chrono_literals;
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

// A field of /proc/self/status in KiB; 0 when missing.
long status_kib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with(field + ":")) continue;
        std::istringstream value(line.substr(field.size() + 1));
        long kib = 0;
        value >> kib;
        return kib;
    }
    return 0;
}

// Sets the peak resident size back to the current one.
bool reset_peak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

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

enum class WarmUp : std::uint8_t { None, OneMiB };

void deliver_25_mib_file(benchmark::State& state, WarmUp warm_up) {
    gtk::testing::TemporaryDataDir home;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    if (!gtk_init_check(nullptr, nullptr)) {
        state.SkipWithError("a display is needed (run under Xvfb)");
        return;
    }
    GtkApplication* application = gtk::testing::shared_test_application();
    window_shell::ShellConfig config;
    config.bundle_identifier = g_application_get_application_id(G_APPLICATION(application));
    config.product_name = "Tavlin";
    config.page_api_global = std::string(gtk::testing::TEST_PAGE_API_GLOBAL);
    config.web_extensions_dir = std::string(gtk::testing::TEST_WEB_EXTENSIONS_DIR);
    config.hardware_acceleration = window_shell::HardwareAcceleration::Off;
    gtk::GtkShell shell(application, std::move(config), {});

    window_shell::WindowSpec spec;
    spec.title = "bench";
    spec.inner_size = {1280, 800};
    spec.webview.label = "main";
    if (!shell.build_window(std::move(spec)) || !shell.load_html("main", PAGE, "https://teams.microsoft.com/")) {
        state.SkipWithError("no web view");
        return;
    }
    WebKitWebView* view = shell.webview_widget("main");
    gtk::testing::run_main_loop_until([&] { return !webkit_web_view_is_loading(view); }, 30s);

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

}  // namespace

BENCHMARK_MAIN();
