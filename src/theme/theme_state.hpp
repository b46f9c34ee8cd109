#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/text_stash.hpp"
#include "theme/colour_mode.hpp"
#include "window_shell/window_shell.hpp"

// The theme layer's state in the window shell's state registry. The menu
// builder registers ThemeState and ThemeChecks and the setup hook registers
// ChromeState, each once; until then a reader finds none and takes the
// defaults. ThemeRuntime is made on first use.
// The name in capitals beside a member is the one the design notes use.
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

// The Theme menu's 78 check items by menu id, which is also what the window
// shell ticks an item by. Filled once by the menu builder; read without a
// lock.
struct ThemeChecks {
    std::vector<std::string> items;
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

// What the theme engine remembers between calls: the Slack pane's darkness
// and the stashes the pane-diagnose report reads.
struct ThemeRuntime {
    SlackDarkness slack_dark;  // SLACK_DARK
    // "{id} ({n}B payload)": the last pick and the size of its payload.
    TextStash pick;  // THEME_PICK_STASH
    // "{id} ({n}B)": the payload last handed to the page on its request.
    TextStash current_payload;  // CURRENT_PAYLOAD_STASH
    // "{n}B": the style size the page reported after its last apply.
    TextStash page_ack;  // DIAG_THEME_ACK
    // The last title-bar paint: "{id}/{mode} #{rrggbb}" followed by one
    // " [{label} bg:{ok|ERR} th:{ok|ERR}]" entry per painted window.
    TextStash chrome_paint;  // CHROME_PAINT_STASH
};

// Made on first use and kept by the shell's registry for the shell's life.
// Any thread.
ThemeRuntime& theme_runtime(const window_shell::WindowShell& app);

}  // namespace theme
}  // namespace tavlin
