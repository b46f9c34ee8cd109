#include "theme/persistence.hpp"

#include "common/stored_file.hpp"
#include "theme/catalogue.hpp"

namespace tavlin::theme {
namespace {

std::optional<std::filesystem::path> data_file(const window_shell::WindowShell& app, std::string_view name) {
    const std::optional<std::filesystem::path> dir = app.data_dir();
    if (!dir) return std::nullopt;
    return *dir / name;
}

void persist(const std::optional<std::filesystem::path>& file, std::string_view bytes) {
    // Best effort: a choice that cannot be saved still holds for this run.
    if (file) (void)replace_file(*file, bytes);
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
    std::string id = file ? read_trimmed_text(*file) : std::string();
    return is_theme_id(id) ? id : std::string(DEFAULT_THEME);
}

std::optional<ColourMode> load_persisted_mode(const window_shell::WindowShell& app) {
    const std::optional<std::filesystem::path> file = mode_file(app);
    return mode_from_word(file ? read_trimmed_text(*file) : std::string());
}

void persist_theme_name(const window_shell::WindowShell& app, std::string_view theme_id) {
    persist(theme_file(app), theme_id);
}

void persist_mode(const window_shell::WindowShell& app, ColourMode mode) {
    persist(mode_file(app), mode_word(mode));
}

}  // namespace tavlin::theme
