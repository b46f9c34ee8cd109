#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavlin {

// A name a page sends (a report's kind, a view) is one short word: a log
// line holds its first 100 characters, however long the page made it.
inline constexpr std::size_t LOGGED_NAME_CHARACTERS = 100;

// Text that came from outside the application (a page's report, a view
// name, a command name, an address) as one log line carries it: it stays
// on its line, cannot write a line that looks like the application's own,
// and leaves the log valid UTF-8 with no terminal escapes in it.
//
// - line feed, carriage return and tab become \n, \r and \t;
// - a backslash becomes \\, so the page cannot write an escape of its own
//   (a literal "\n" in the text reads \\n);
// - every other C0 control, DEL, the C1 controls (U+0080 to U+009F), the
//   line and paragraph separators U+2028 and U+2029, and the bidi
//   controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), which
//   make a viewer show the text in another order, become \u{..}: the code
//   point in lower-case hexadecimal without padding, as \u{0} for NUL,
//   \u{1b} for ESC, \u{85}, \u{2028}, \u{202e};
// - bytes that are not UTF-8 (a stray byte, a cut sequence, a surrogate
//   written on its own) become U+FFFD, one per maximal invalid part, as a
//   browser decodes them;
// - everything else is copied as it is.
// Pure; any thread.
std::string log_escaped(std::string_view text);

// A name a page sent, as a log line carries it: its first
// LOGGED_NAME_CHARACTERS characters, escaped. Pure; any thread.
std::string logged_name(std::string_view name);

// No host name is longer (DNS allows 253 bytes); a longer one is a page's
// text.
inline constexpr std::size_t LOGGED_HOST_BYTES = 253;

// A host as a log line carries it: escaped, and past LOGGED_HOST_BYTES its
// first bytes (never half a character) with a mark that gives its length,
// "…({n} bytes)". Every log line that names a host takes it from here: a
// host is read decoded from an address a page wrote, and an about, blob or
// data address may put any byte in it, and any number. Pure; any thread.
std::string logged_host(std::string_view host);

}  // namespace tavlin
