#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tavlin {

// A diagnostic stash: one optional text under a mutex of its own, empty at
// start, written by one operation and read back by the pane-diagnose
// report. Any thread.
class TextStash {
public:
    void set(std::string text) {
        std::lock_guard lock(mutex_);
        text_ = std::move(text);
    }
    // Back to holding none.
    void clear() {
        std::lock_guard lock(mutex_);
        text_.reset();
    }
    // Extends the text only when the stash holds one.
    void append(std::string_view more) {
        std::lock_guard lock(mutex_);
        if (text_) text_->append(more);
    }
    std::optional<std::string> get() const {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<std::string> text_;
};

}  // namespace tavlin
