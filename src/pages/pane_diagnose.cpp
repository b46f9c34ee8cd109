#include "pages/pane_diagnose.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "common/diag_log.hpp"
#include "common/diag_rings.hpp"
#include "common/labels.hpp"
#include "common/stored_file.hpp"
#include "common/text_cut.hpp"
#include "common/white_space.hpp"
#include "pages/number_text.hpp"
#include "pages/pages_state.hpp"

namespace tavlin::pages {
namespace {

constexpr std::size_t RECENT_PAINTS = 8;
constexpr std::size_t DUMP_EXCERPT = 900;

std::string joined(const std::vector<std::string>& lines, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text.append(separator);
        text += lines[i];
    }
    return text;
}

std::string pane_piece(window_shell::WindowShell& app, std::string_view label, double scale) {
    const std::string name(label);
    if (!app.webview_exists(name)) return "; " + name + ": not created";
    const auto size = app.webview_size(name);
    const auto position = app.webview_position(name);
    const std::string size_text =
        size.ok() ? rounded_text(size.value().width / scale) + "x" + rounded_text(size.value().height / scale) : "?";
    const std::string position_text =
        position.ok() ? rounded_text(position.value().x / scale) + "," + rounded_text(position.value().y / scale)
                      : "?";
    return "; " + name + ": " + size_text + " at " + position_text;
}

// A line that the theme's own "chrome paint" or "set_theme" line began:
// its message starts with the word, right after the "[seconds] " the log
// puts before every line. Page text in the log is escaped and never starts
// a line, nor follows that prefix, so a report that holds the words does
// not count.
bool is_paint_line(std::string_view line) {
    if (!line.starts_with('[')) return false;
    line.remove_prefix(1);
    const std::size_t digits = line.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos) return false;
    line.remove_prefix(digits);
    if (!line.starts_with("] ")) return false;
    line.remove_prefix(2);
    return line.starts_with("chrome paint") || line.starts_with("set_theme");
}

std::size_t paint_line_count(std::string_view text) {
    std::size_t count = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (is_paint_line(text.substr(0, end))) ++count;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return count;
}

// The end of the log that holds its last RECENT_PAINTS paint lines, whole
// lines only; the whole log when it has fewer. It is read backwards a block
// at a time, never more than the log's size limit: the log may be large,
// and may even be no regular file. None when it cannot be read.
std::optional<std::string> log_tail(const std::filesystem::path& log) {
    constexpr std::size_t BLOCK = 16'384;
    const RegularFileOpen opened = open_regular_file(log, O_RDONLY);
    if (!opened.file) return std::nullopt;
    const int fd = opened.file.get();
    std::uintmax_t offset = opened.size;
    std::string tail;
    std::string_view whole_lines;
    while (offset > 0 && tail.size() < DIAG_TRIM_ABOVE_BYTES) {
        const auto take = static_cast<std::size_t>(std::min<std::uintmax_t>({BLOCK, offset, DIAG_TRIM_ABOVE_BYTES - tail.size()}));
        std::string block(take, '\0');
        const ssize_t got = ::pread(fd, block.data(), take, static_cast<off_t>(offset - take));
        if (got != static_cast<ssize_t>(take)) return std::nullopt;
        offset -= take;
        tail.insert(0, block);
        // Before the start of the file, the first line read may be the end
        // of a longer one.
        const auto first_end = tail.find('\n');
        whole_lines = offset == 0 ? std::string_view(tail)
                      : first_end == std::string::npos ? std::string_view()
                                                       : std::string_view(tail).substr(first_end + 1);
        if (paint_line_count(whole_lines) >= RECENT_PAINTS) break;
    }
    if (offset == 0) return tail;
    return std::string(whole_lines);
}

std::string recent_paints(window_shell::WindowShell& app) {
    const auto dir = app.data_dir();
    if (!dir) return {};
    const auto text = log_tail(*dir / DIAG_LOG_FILE);
    if (!text) return {};
    const std::string lines = recent_paint_lines(*text);
    return lines.empty() ? std::string() : " || recent paints: " + lines;
}

std::string dump_piece(const TextStash& stash, std::string_view name) {
    const auto dump = stash.get();
    if (!dump) return {};
    return " || " + std::string(name) + ": " + std::string(cut_characters(*dump, DUMP_EXCERPT));
}

}  // namespace

std::string recent_paint_lines(std::string_view log) {
    std::vector<std::string> kept;
    while (!log.empty()) {
        const auto end = log.find('\n');
        std::string_view line = log.substr(0, end);
        log.remove_prefix(end == std::string_view::npos ? log.size() : end + 1);
        // Only a carriage return that ends a line before its line feed goes.
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        // Each line is judged alone: a byte that is not UTF-8 (the cut at
        // the log's trim, another program's write) costs its line only.
        if (is_paint_line(line) && is_valid_utf8(line)) kept.emplace_back(line);
    }
    if (kept.size() > RECENT_PAINTS) kept.erase(kept.begin(), kept.end() - RECENT_PAINTS);
    return joined(kept, " ;; ");
}

std::string tavlin_pane_diagnose(window_shell::WindowShell& app, double inset, const ThemeStashes& theme) {
    const std::string main(MAIN_LABEL);
    const bool has_main = app.window_exists(main);
    const double scale = has_main ? app.scale_factor(main).value_or(1.0) : 1.0;

    std::string report;
    if (has_main) {
        if (auto size = app.inner_size(main); size.ok())
            report += "window: " + rounded_text(size.value().width / scale) + "x" +
                      rounded_text(size.value().height / scale) + " logical @" + shortest_decimal(scale) + "x";
    }
    report += "; rail inset: " + rounded_text(inset);
    report += pane_piece(app, PANE_MUSE_LABEL, scale);
    report += pane_piece(app, PANE_SLACK_LABEL, scale);

    report += " || theme pick: " + theme.pick.value_or("none yet");
    report += "; chrome paint: " + theme.chrome_paint.value_or("never painted");
    report += "; page ack: " + theme.page_ack.value_or("none");
    report += "; current payload: " + theme.current_payload.value_or("unknown");
    const DiagRings& rings = diag_rings(app);
    report += "; mode reports: " + joined(rings.mode_reports.lines(), ",");
    report += "; lifecycle: " + joined(rings.lifecycle.lines(), " > ");
    report += recent_paints(app);
    const PageReports& reports = page_reports(app);
    report += dump_piece(reports.slack_dump, "SLACK DUMP");
    report += dump_piece(reports.teams_dump, "TEAMS DUMP");
    return report;
}

}  // namespace tavlin::pages
