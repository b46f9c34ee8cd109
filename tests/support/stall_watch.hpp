#pragma once

#include <glib.h>

#include <algorithm>
#include <chrono>

namespace tavlin::testing {

// The widest gap between two ticks of a 1 ms timer on the main loop while
// it lives: how long the loop could not turn.
class StallWatch {
public:
    StallWatch() : last_(std::chrono::steady_clock::now()) {
        source_ = g_timeout_add_full(G_PRIORITY_HIGH, 1, &StallWatch::tick, this, nullptr);
    }
    ~StallWatch() { stop(); }
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    double stop() {
        if (source_ != 0) g_source_remove(source_);
        source_ = 0;
        return std::chrono::duration<double, std::milli>(widest_).count();
    }

private:
    static gboolean tick(gpointer data) {
        auto* self = static_cast<StallWatch*>(data);
        const auto now = std::chrono::steady_clock::now();
        self->widest_ = std::max(self->widest_, now - self->last_);
        self->last_ = now;
        return G_SOURCE_CONTINUE;
    }
    guint source_ = 0;
    std::chrono::steady_clock::time_point last_;
    std::chrono::steady_clock::duration widest_{};
};

}  // namespace tavlin::testing
