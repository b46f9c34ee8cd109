#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <stop_token>

#include "window_shell/window_shell.hpp"

// The memory that the deliveries in flight may hold together.
namespace tavlin::pages {

// Bytes shared by every delivery of one application. A delivery takes its
// share before it reads a file and gives it back as it lets go of the
// bytes; one that does not fit waits its turn, first come first served, so
// a large one is not passed over for ever by small ones. Any thread.
class DropBudget {
public:
    explicit DropBudget(std::uint64_t capacity);

    // Waits until bytes fit and it is this caller's turn, then takes them.
    // False, with nothing taken, when stop is asked for first, or at once
    // for more than the capacity.
    bool acquire(std::uint64_t bytes, std::stop_token stop);
    void release(std::uint64_t bytes);

    std::uint64_t held() const;
    // Callers waiting in acquire.
    std::size_t waiting() const;

private:
    // Moves the turn past callers that gave up. The lock is held.
    void skip_abandoned();

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    const std::uint64_t capacity_;
    std::uint64_t held_ = 0;
    std::uint64_t next_ticket_ = 0;
    std::uint64_t serving_ = 0;
    std::set<std::uint64_t> abandoned_;
};

// The application's budget of LARGEST_DELIVERY bytes, kept by the shell's
// registry. Any thread.
DropBudget& drop_budget(window_shell::WindowShell& app);

// A share of the budget, given back when it goes.
class BudgetShare {
public:
    BudgetShare(DropBudget& budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {}
    ~BudgetShare() { budget_.release(bytes_); }
    BudgetShare(const BudgetShare&) = delete;
    BudgetShare& operator=(const BudgetShare&) = delete;

    std::uint64_t bytes() const { return bytes_; }
    // Gives back all but keep bytes.
    void shrink_to(std::uint64_t keep);

private:
    DropBudget& budget_;
    std::uint64_t bytes_;
};

}  // namespace tavlin::pages
