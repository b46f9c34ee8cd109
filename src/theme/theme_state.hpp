#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "common/text_stash.hpp"
#include "theme/colour_mode.hpp"
#include "window_shell/window_shell.hpp"

// The theme layer's state in the window shell's state registry, reached
// through theme_state_access.hpp: ThemeState is read from theme.txt on
// first use; ChromeState is loaded at set-up (load_state), and until then a
// reader takes the light mode; ThemeRuntime is made on first use.
namespace tavlin {

// The current theme id.
struct ThemeState {
    std::mutex mutex;
    std::string name;
};

// The colour mode the Teams page last settled on; none until a page or the
// stored file names one.
struct ChromeState {
    std::mutex mutex;
    std::optional<theme::ColourMode> mode;
};

namespace theme {

// The darkness the Slack page reported last; none until the first report,
// never reset.
class SlackDarkness {
public:
    void store(bool dark) {
        std::lock_guard lock(mutex_);
        dark_ = dark;
    }
    std::optional<bool> load() const {
        std::lock_guard lock(mutex_);
        return dark_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<bool> dark_;
};

// What the theme engine remembers between calls: the Slack pane's darkness,
// the stashes the pane-diagnose report reads and the mode-report debounce.
struct ThemeRuntime {
    SlackDarkness slack_dark;
    // "{id} ({n}B payload)": the last pick and the size of its payload.
    TextStash pick;
    // "{id} ({n}B)": the payload last handed to the page on its request.
    TextStash current_payload;
    // "{n}B": the style size the page reported after its last apply.
    TextStash page_ack;
    // The last title-bar paint: "{id}/{mode} #{rrggbb}" followed by one
    // " [{label} bg:{ok|ERR} th:{ok|ERR}]" entry per painted window.
    TextStash chrome_paint;
    // The debounce counter of the Teams page's colour-mode reports: a
    // delayed report acts only if no newer one was counted meanwhile.
    std::atomic<std::uint64_t> mode_apply_seq{0};
};

// Made on first use and kept by the shell's registry for the shell's life.
// Any thread.
ThemeRuntime& theme_runtime(const window_shell::WindowShell& app);

}  // namespace theme
}  // namespace tavlin
