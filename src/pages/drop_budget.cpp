/*
 * Implements the shared byte budget as a ticket queue. acquire takes the next ticket and waits
 * until that ticket is served and the bytes fit; release returns bytes and wakes waiters. Tickets
 * of callers that stopped waiting go into abandoned_ and are stepped over when their turn comes.
 * BudgetShare returns its bytes on destruction, or in part through shrink_to.
 */
#include "pages/drop_budget.hpp"

#include <memory>

#include "pages/drop_bridge.hpp"

namespace tavlin::pages {
namespace {

// One budget per application, made on first use.
struct DeliveryBudget {
    std::shared_ptr<DropBudget> budget = std::make_shared<DropBudget>(LARGEST_DELIVERY);
};

}  // namespace

DropBudget::DropBudget(std::uint64_t capacity) : capacity_(capacity) {}

bool DropBudget::acquire(std::uint64_t bytes, std::stop_token stop) {
    // Checked before taking a ticket, so an impossible request never holds up the queue.
    if (bytes > capacity_) return false;
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = next_ticket_++;
    const bool fits = changed_.wait(lock, stop, [&] {
        return serving_ == ticket && held_ + bytes <= capacity_;
    });
    if (!fits) {
        // The ticket may be served later or now; recording it lets skip_abandoned pass over it
        // either way.
        abandoned_.insert(ticket);
        skip_abandoned();
        changed_.notify_all();
        return false;
    }
    held_ += bytes;
    ++serving_;
    skip_abandoned();
    changed_.notify_all();
    return true;
}

void DropBudget::skip_abandoned() {
    while (abandoned_.erase(serving_) > 0) ++serving_;
}

void DropBudget::release(std::uint64_t bytes) {
    {
        std::lock_guard lock(mutex_);
        // Releasing more than is held clamps at 0 instead of wrapping.
        held_ -= std::min(bytes, held_);
    }
    changed_.notify_all();
}

std::uint64_t DropBudget::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

std::size_t DropBudget::waiting() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(next_ticket_ - serving_) - abandoned_.size();
}

DropBudget& drop_budget(window_shell::WindowShell& app) { return *app.states().obtain<DeliveryBudget>().budget; }

void BudgetShare::shrink_to(std::uint64_t keep) {
    if (keep >= bytes_) return;
    budget_.release(bytes_ - keep);
    bytes_ = keep;
}

}  // namespace tavlin::pages
