#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace tavlin::window_shell {

// Application state kept by type for the life of the shell that owns the
// registry, so a new shell starts with a clean slate. Each layer keeps its
// state here under a type of its own and reaches it through a small
// accessor. A type is registered once; a second registration of the same
// type is ignored, as a state is never replaced. Any thread may look a
// state up.
class StateRegistry {
public:
    template <class T>
    bool register_state(std::shared_ptr<T> state) {
        std::lock_guard lock(mutex_);
        return states_.emplace(std::type_index(typeid(T)), std::move(state)).second;
    }

    template <class T>
    T* find() const {
        std::lock_guard lock(mutex_);
        auto found = states_.find(std::type_index(typeid(T)));
        return found == states_.end() ? nullptr : static_cast<T*>(found->second.get());
    }

    // The state of the type, made with its default constructor the first
    // time any thread asks. The registry only ever grows, so a caller with a
    // read-only view of it may still be the one that makes the state.
    template <class T>
    T& obtain() const {
        std::lock_guard lock(mutex_);
        auto& slot = states_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // The same, made by make() the first time: outside the registry's lock,
    // so that making it may use the registry. Should two threads make one
    // at once, the first to finish is kept.
    template <class T, class Make>
    T& obtain(Make make) const {
        if (T* found = find<T>()) return *found;
        std::shared_ptr<T> made = make();
        std::lock_guard lock(mutex_);
        auto& slot = states_[std::type_index(typeid(T))];
        if (!slot) slot = std::move(made);
        return *static_cast<T*>(slot.get());
    }

private:
    mutable std::mutex mutex_;
    mutable std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace tavlin::window_shell
