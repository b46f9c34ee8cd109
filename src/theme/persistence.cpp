#include "theme/persistence.hpp"

#include "common/diag_log.hpp"
#include "common/failed_save.hpp"
#include "common/stored_file.hpp"
#include "theme/catalogue.hpp"

namespace tavlin::theme {
namespace {

std::optional<std::filesystem::path> data_file(const window_shell::WindowShell& app, std::string_view name) {
    const std::optional<std::filesystem::path> dir = app.data_dir();
    if (!dir) return std::nullopt;
    return *dir / name;
}

// The stored text of a choice, or empty; a file that is there but cannot
// be read leaves a diagnostics line naming it.
std::string load_choice(const window_shell::WindowShell& app, const std::optional<std::filesystem::path>& file) {
    if (!file) return {};
    const StoredRead read = read_stored_file(*file, STORED_CHOICE_MAX_BYTES);
    if (read.unreadable()) diag_log_after_start(app, unreadable_line(*file, read));
    return trimmed_text(read);
}

void persist(const window_shell::WindowShell& app, const std::optional<std::filesystem::path>& file,
             std::string_view bytes) {
    if (!file) return;
    // Each write reaches the disk before it returns, on the main loop: a
    // file that holds the value already is left alone.
    const StoredRead stored = read_stored_file(*file, STORED_CHOICE_MAX_BYTES);
    if (stored.read() && stored.bytes == bytes) return;
    // Best effort: a choice that cannot be saved still holds for this run.
    if (!replace_file(*file, bytes)) report_failed_save(app, *file);
}

}  // namespace

std::optional<std::filesystem::path> theme_file(const window_shell::WindowShell& app) {
    return data_file(app, THEME_FILE);
}

std::optional<std::filesystem::path> mode_file(const window_shell::WindowShell& app) {
    return data_file(app, MODE_FILE);
}

std::string load_theme_name(const window_shell::WindowShell& app) {
    const std::optional<std::filesystem::path> file = theme_file(app);
    std::string id = load_choice(app, file);
    return is_theme_id(id) ? id : std::string(DEFAULT_THEME);
}

std::optional<ColourMode> load_persisted_mode(const window_shell::WindowShell& app) {
    const std::optional<std::filesystem::path> file = mode_file(app);
    return mode_from_word(load_choice(app, file));
}

void persist_theme_name(const window_shell::WindowShell& app, std::string_view theme_id) {
    persist(app, theme_file(app), theme_id);
}

void persist_mode(const window_shell::WindowShell& app, ColourMode mode) {
    persist(app, mode_file(app), mode_word(mode));
}

}  // namespace tavlin::theme
