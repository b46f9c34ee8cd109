/*
 * Turns the JSON arguments of a page call into typed handler inputs, with one take() overload per
 * input kind. Each keyed take first refuses a raw byte body, then looks up the key, then checks
 * the JSON type. On any failure it rejects the call with a text naming the command and the
 * argument, and answers nothing. take_of_type shares the lookup and type test among Text, Number
 * and Flag, while Integer and OptionalText need rules of their own.
 */
#include "shell/command_inputs.hpp"

#include <limits>

namespace tavlin::command_inputs {

namespace {

using window_shell::CommandCall;
using Json = nlohmann::json;

// Names a value's JSON type for rejection texts; a discarded value falls through to the generic
// text.
std::string describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::string: return "a string";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a floating-point number";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array";
        case Json::value_t::binary: return "binary data";
        case Json::value_t::discarded: break;
    }
    return "an unreadable value";
}

void reject_wrong_type(CommandCall& call, std::string_view key, std::string_view expected, std::string_view got) {
    call.reject("command " + call.name() + ": argument " + std::string(key) + ": expected " + std::string(expected) +
                ", got " + std::string(got));
}

void reject_raw_body(CommandCall& call, std::string_view key) {
    reject_wrong_type(call, key, "a JSON object of arguments", "a raw byte body");
}

// The value under the key, or none after rejecting the call because the key
// is missing or the page sent a raw byte body instead of an object.
const Json* required_value(CommandCall& call, std::string_view key) {
    // A raw body carries no keys, so every keyed input is refused before argument() is consulted.
    if (call.has_raw_body()) {
        reject_raw_body(call, key);
        return nullptr;
    }
    const Json* value = call.argument(key);
    if (value == nullptr) call.reject("command " + call.name() + ": missing argument " + std::string(key));
    return value;
}

// The value under the key when it is of the JSON type that is_type tests.
template <class T>
std::optional<T> take_of_type(CommandCall& call, std::string_view key, bool (Json::*is_type)() const noexcept,
                              std::string_view expected) {
    const Json* value = required_value(call, key);
    if (value == nullptr) return std::nullopt;
    // is_type is a member-function pointer such as &Json::is_number, which is also true for
    // integers, so Number accepts 3 and hands the handler 3.0.
    if (!(value->*is_type)()) {
        reject_wrong_type(call, key, expected, describe(*value));
        return std::nullopt;
    }
    return value->get<T>();
}

}  // namespace

// App never rejects: it wraps the call's application handle.
std::optional<std::reference_wrapper<window_shell::WindowShell>> take(CommandCall& call, const App&) {
    return std::ref(call.app());
}

std::optional<std::string> take(CommandCall& call, const CallingWebView&) { return call.webview_label(); }

std::optional<std::string> take(CommandCall& call, const Text& input) {
    return take_of_type<std::string>(call, input.key, &Json::is_string, "a string");
}

std::optional<double> take(CommandCall& call, const Number& input) {
    return take_of_type<double>(call, input.key, &Json::is_number, "a number");
}

std::optional<std::int64_t> take(CommandCall& call, const Integer& input) {
    constexpr std::string_view expected = "an integer without fraction or exponent that fits 64 signed bits";
    const Json* value = required_value(call, input.key);
    if (value == nullptr) return std::nullopt;
    // The JSON reader keeps non-negative integers as unsigned and negative
    // ones as signed; a literal with a fraction or exponent (12.0, 1e2) or
    // below the signed range is read as a float and refused here.
    if (value->is_number_unsigned()) {
        const auto unsigned_value = value->get<std::uint64_t>();
        // 2^63, one past the signed maximum, arrives as unsigned and is refused here, while -5
        // arrives as signed and is taken below.
        if (unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            reject_wrong_type(call, input.key, expected, "an integer beyond 64 signed bits");
            return std::nullopt;
        }
        return static_cast<std::int64_t>(unsigned_value);
    }
    // is_number_integer is also true for unsigned values, but the branch above has already handled
    // those, so only signed integers reach this return. A value like 12.0 falls through and is
    // described as a floating-point number.
    if (value->is_number_integer()) return value->get<std::int64_t>();
    reject_wrong_type(call, input.key, expected, describe(*value));
    return std::nullopt;
}

std::optional<bool> take(CommandCall& call, const Flag& input) {
    return take_of_type<bool>(call, input.key, &Json::is_boolean, "a boolean");
}

std::optional<std::optional<std::string>> take(CommandCall& call, const OptionalText& input) {
    if (call.has_raw_body()) {
        reject_raw_body(call, input.key);
        return std::nullopt;
    }
    const Json* value = call.argument(input.key);
    // Absent and null both yield an engaged outer optional holding no text; only an outer nullopt
    // means the call was rejected.
    if (value == nullptr || value->is_null()) return std::optional<std::string>{};
    if (!value->is_string()) {
        reject_wrong_type(call, input.key, "a string or null", describe(*value));
        return std::nullopt;
    }
    return std::optional<std::string>{value->get<std::string>()};
}

// Used by the SharedState take when the registry holds no state of the requested type.
void reject_missing_state(CommandCall& call) {
    call.reject("command " + call.name() + ": input state is not registered");
}

}  // namespace tavlin::command_inputs
