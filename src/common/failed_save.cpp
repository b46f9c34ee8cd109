/*
 * Reports a failed save to the diagnostics log; only when the log drops the line does standard
 * error name the file's escaped path, once a run per file.
 */
#include "common/failed_save.hpp"

#include <iostream>
#include <mutex>
#include <set>
#include <string>

#include "common/diag_log.hpp"
#include "common/log_text.hpp"

namespace tavlin {
namespace {

// The files whose failed saves standard error has told this run.
struct FailedSavesSaid {
    std::mutex mutex;
    std::set<std::filesystem::path> files;
};

bool first_time_said(const window_shell::WindowShell& app, const std::filesystem::path& file) {
    FailedSavesSaid& said = app.states().obtain<FailedSavesSaid>();
    std::lock_guard lock(said.mutex);
    // The insert's second is false for a path already told, which silences repeats.
    return said.files.insert(file).second;
}

}  // namespace

void report_failed_save(const window_shell::WindowShell& app, const std::filesystem::path& file) {
    report_failed_save(app, file, "could not save " + file.filename().string());
}

void report_failed_save(const window_shell::WindowShell& app, const std::filesystem::path& file,
                        std::string_view log_line) {
    // Short-circuit: the told-set is consulted, and grown, only when the log dropped the line.
    if (diag_log_written(app, log_line) || !first_time_said(app, file)) return;
    std::cerr << "tavlin: could not save " << log_escaped(file.string()) << std::endl;
}

}  // namespace tavlin
