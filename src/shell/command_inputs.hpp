#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "shell/command_dispatcher.hpp"
#include "window_shell/window_shell.hpp"

// The inputs a command handler takes, and the adapter that takes them from a
// page call in the handler's order. A row reads like the handler's
// signature:
//
//     command_row("tavlin_set_badge", &tavlin_set_badge, App{}, Text{"title"})
//
// Everything a page sends is hostile input: a missing key or a value of
// another JSON type rejects the call before the handler runs.
namespace tavlin::command_inputs {

// The application handle: the handler receives WindowShell&.
struct App {};
// The label of the web view whose page made the call: std::string.
struct CallingWebView {};
// A shared state from the window shell's registry: the handler receives T&
// and locks the state's mutex itself.
template <class T>
struct SharedState {};
// Keyed arguments of the arguments object.
struct Text {  // a JSON string: std::string
    std::string_view key;
};
struct Number {  // any JSON number, integers too: double
    std::string_view key;
};
struct Integer {  // a JSON integer that fits 64 signed bits: std::int64_t
    std::string_view key;
};
struct Flag {  // true or false: bool
    std::string_view key;
};
struct OptionalText {  // a string, null or absent: std::optional<std::string>
    std::string_view key;
};

// Main thread. Each take() answers the input, or rejects the call with a
// text naming the command and the input and answers none.
std::optional<std::reference_wrapper<window_shell::WindowShell>> take(window_shell::CommandCall& call, const App&);
std::optional<std::string> take(window_shell::CommandCall& call, const CallingWebView&);
std::optional<std::string> take(window_shell::CommandCall& call, const Text& input);
std::optional<double> take(window_shell::CommandCall& call, const Number& input);
std::optional<std::int64_t> take(window_shell::CommandCall& call, const Integer& input);
std::optional<bool> take(window_shell::CommandCall& call, const Flag& input);
std::optional<std::optional<std::string>> take(window_shell::CommandCall& call, const OptionalText& input);

void reject_missing_state(window_shell::CommandCall& call);

template <class T>
std::optional<std::reference_wrapper<T>> take(window_shell::CommandCall& call, const SharedState<T>&) {
    if (T* state = call.app().states().find<T>()) return std::ref(*state);
    reject_missing_state(call);
    return std::nullopt;
}

namespace detail {

// The application handle and shared states are held as reference
// wrappers; the handler receives the references themselves.
template <class V>
V& unwrap(V& value) {
    return value;
}
template <class T>
T& unwrap(std::reference_wrapper<T>& value) {
    return value.get();
}

template <class>
inline constexpr bool unsupported_result = false;

// Runs the handler and answers the page: nothing as null, a text as a JSON
// string, a flag as a JSON boolean.
template <class Handler, class... Values>
void call_and_answer(window_shell::CommandCall& call, const Handler& handler, Values&... values) {
    using HandlerResult = std::invoke_result_t<const Handler&, decltype(unwrap(values))...>;
    if constexpr (std::is_void_v<HandlerResult>) {
        std::invoke(handler, unwrap(values)...);
        call.resolve(nullptr);
    } else if constexpr (std::is_same_v<HandlerResult, bool> || std::is_same_v<HandlerResult, std::string>) {
        call.resolve(std::invoke(handler, unwrap(values)...));
    } else {
        static_assert(unsupported_result<HandlerResult>, "a handler returns nothing, a std::string or a bool");
    }
}

// Takes the inputs one after another into their slots and stops at the
// first rejection, so a call with several faulty arguments is rejected for
// the first of them.
template <class Slots, class... Inputs, std::size_t... I>
bool take_all(window_shell::CommandCall& call, Slots& slots, std::index_sequence<I...>, const Inputs&... inputs) {
    bool complete = true;
    ((complete = complete && (std::get<I>(slots) = take(call, inputs)).has_value()), ...);
    return complete;
}

template <class Handler, class... Inputs>
void run_command(window_shell::CommandCall& call, const Handler& handler, const Inputs&... inputs) {
    std::tuple<decltype(take(call, inputs))...> slots;
    if (!take_all(call, slots, std::index_sequence_for<Inputs...>{}, inputs...)) return;
    std::apply([&](auto&... slot) { call_and_answer(call, handler, *slot...); }, slots);
}

}  // namespace detail

// Any thread. One row of a command table.
template <class Handler, class... Inputs>
CommandRow command_row(std::string_view name, Handler handler, Inputs... inputs) {
    return CommandRow{name,
                      [handler = std::move(handler), inputs...](window_shell::CommandCall& call) {
                          detail::run_command(call, handler, inputs...);
                      },
                      DEFAULT_ARGUMENT_BYTES};
}

}  // namespace tavlin::command_inputs
