#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>

// The one reading of addresses that every rule of the application uses: the
// navigation and new-window rules, Safe Links, the permission table, the
// media permission and the page-call origin check. Pure; any thread.
//
// Addresses come from the web engine, which writes them by the URL
// standard; that leaves bytes raw that RFC 3986, and so Boost.URL, refuses.
// Their scheme and host are compared without regard to ASCII case (the
// engine hands them over in lower case already); their path and query are
// compared exactly as written, percent-encoded.
namespace tavlin {

// Parses an address the engine or a page handed over. Bytes that the
// engine's URL serialisation leaves as written but RFC 3986 does not allow
// ("|", "[", a stray "%", a space in a data address, ...) are
// percent-encoded after the authority first, so the address's text may
// differ from the input in those bytes only. Returns none for text that is
// not an absolute address, for an authority that does not parse as written
// (non-ASCII hosts among them: the engine hands those over in punycode), and
// for an http or https host that is not a plain ASCII domain once decoded.
// Otherwise the scheme and an http or https host come back in lower case.
// Callers refuse an address that does not parse and open nothing for it.
std::optional<boost::urls::url> parse_address(std::string_view text);

// The scheme and authority of an address, parsed from the text before its
// path alone: the authority ends where the engine ends it, at "/", "?", "#"
// or a backslash, so bytes the engine leaves raw after it do not matter.
// None for text that is no address the engine would write (blanks, control
// characters, raw non-ASCII anywhere), that does not parse, or whose
// authority Boost.URL would end early (at a second "@" or at a port that is
// not a number, where the engine reads another host). The view refers into
// text. For decisions by scheme and host only.
std::optional<boost::urls::url_view> parse_address_front(std::string_view text);

// The address's host as compared by the host lists: the empty text when it
// has none; lower-cased for http and https.
std::string address_host(const boost::urls::url_view& url);

// http or https.
bool is_web_address(const boost::urls::url_view& url);
// Addresses that load in every web view whatever else they hold: about,
// data and blob.
bool is_local_document(const boost::urls::url_view& url);
// The suffix rule of the host lists: the host equals the suffix, or ends
// with "." followed by it. Byte for byte.
bool host_matches_suffix(std::string_view host, std::string_view suffix);

}  // namespace tavlin
