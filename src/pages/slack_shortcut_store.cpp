#include "pages/slack_shortcut_store.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <set>

#include "address/address.hpp"
#include "common/ascii_text.hpp"
#include "common/diag_log.hpp"
#include "common/failed_save.hpp"
#include "common/stored_file.hpp"
#include "common/text_cut.hpp"
#include "common/white_space.hpp"
#include "manifest/services.hpp"

namespace tavlin::pages {
namespace {

bool is_ascii_alnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A team segment starts with "T", a channel segment with "C" or "G"
// (direct messages, "D…", are not pinned); both go on with ASCII letters and
// digits only, to at most SLACK_SEGMENT_MAX_CHARACTERS.
bool is_segment(std::string_view segment, std::string_view first_letters) {
    if (segment.size() < 2 || segment.size() > SLACK_SEGMENT_MAX_CHARACTERS) return false;
    if (first_letters.find(segment[0]) == std::string_view::npos) return false;
    for (char c : segment.substr(1))
        if (!is_ascii_alnum(c)) return false;
    return true;
}

// What a browser's address parser does before it parses an https address:
// it drops C0 controls and blanks at both ends and tabs and line breaks
// anywhere, and reads a backslash before the query as a slash.
std::string strip_for_parsing(std::string_view url) {
    while (!url.empty() && static_cast<unsigned char>(url.front()) <= 0x20) url.remove_prefix(1);
    while (!url.empty() && static_cast<unsigned char>(url.back()) <= 0x20) url.remove_suffix(1);
    std::string kept;
    bool in_query = false;
    for (char c : url) {
        if (c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '?' || c == '#') in_query = true;
        kept += c == '\\' && !in_query ? '/' : c;
    }
    return kept;
}

bool is_dot_segment(std::string_view segment, int dots) {
    std::string lowered = ascii_lower(segment);
    std::string expected;
    for (int i = 0; i < dots; ++i) expected += ".";
    if (lowered == expected) return true;
    // "%2e" counts as a dot wherever it stands.
    std::size_t found = 0;
    for (std::size_t at = 0; at < lowered.size();) {
        if (lowered.compare(at, 3, "%2e") == 0) {
            at += 3;
        } else if (lowered[at] == '.') {
            at += 1;
        } else {
            return false;
        }
        ++found;
    }
    return static_cast<int>(found) == dots;
}

// The path's segments after its leading "/", with "." and ".." resolved as
// a browser resolves them.
std::vector<std::string_view> path_segments(std::string_view path) {
    std::vector<std::string_view> raw;
    for (std::size_t start = 0;;) {
        const auto slash = path.find('/', start);
        raw.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    std::vector<std::string_view> segments;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const bool last = i + 1 == raw.size();
        if (is_dot_segment(raw[i], 2)) {
            if (!segments.empty()) segments.pop_back();
            if (last) segments.emplace_back();
        } else if (is_dot_segment(raw[i], 1)) {
            if (last) segments.emplace_back();
        } else {
            segments.push_back(raw[i]);
        }
    }
    return segments;
}

// One UTF-8 character at the front of valid text: its code point and length.
std::pair<char32_t, std::size_t> decode_front(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length > text.size()) length = text.size();
    char32_t value = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return {value, length};
}

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// Records in the file: objects with exactly the string members id, name and
// url (other keys skipped), or arrays of three strings.
std::optional<SlackShortcut> stored_record(const nlohmann::json& element) {
    if (element.is_array()) {
        if (element.size() != 3) return std::nullopt;
        for (const auto& part : element)
            if (!part.is_string()) return std::nullopt;
        return SlackShortcut{element[0].get<std::string>(), element[1].get<std::string>(),
                             element[2].get<std::string>()};
    }
    if (!element.is_object()) return std::nullopt;
    SlackShortcut record;
    for (auto [key, field] : {std::pair{"id", &record.id}, {"name", &record.name}, {"url", &record.url}}) {
        auto member = element.find(key);
        if (member == element.end() || !member->is_string()) return std::nullopt;
        *field = member->get<std::string>();
    }
    return record;
}

// The JSON reader keeps one of two members with the same key without a
// word; a duplicate anywhere in the file makes it unusable instead.
nlohmann::json parse_without_duplicates(std::string_view text) {
    std::vector<std::set<std::string>> open_objects;
    bool duplicate = false;
    auto watch = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start) open_objects.emplace_back();
        if (event == Event::object_end && !open_objects.empty()) open_objects.pop_back();
        if (event == Event::key && !open_objects.empty() &&
            !open_objects.back().insert(parsed.get<std::string>()).second)
            duplicate = true;
        return true;
    };
    auto document = nlohmann::json::parse(text, watch, false);
    if (duplicate) return nlohmann::json::value_t::discarded;
    return document;
}

nlohmann::ordered_json record_json(const SlackShortcut& shortcut) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["id"] = shortcut.id;
    record["name"] = shortcut.name;
    record["url"] = shortcut.url;
    return record;
}

std::optional<std::string> dump(const std::vector<SlackShortcut>& shortcuts, int indent) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& shortcut : shortcuts) list.push_back(record_json(shortcut));
    try {
        return list.dump(indent);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;  // text that is not UTF-8
    }
}

}  // namespace

std::optional<SlackChannelParts> slack_channel_parts(std::string_view url) {
    // The engine's location.href keeps raw "[", "|", "{", a stray "%" or a
    // second "#" in the path, query and fragment, which an RFC 3986 parser
    // refuses. Only scheme, host and path decide, so the front is parsed and
    // the path read here; the query and fragment are never looked at.
    const std::string stripped = strip_for_parsing(url);
    const std::string_view text = std::string_view(stripped).substr(0, stripped.find_first_of("?#"));
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || text.substr(colon + 1, 2) != "//") return std::nullopt;
    const auto path_start = text.find('/', colon + 3);
    auto front = parse_address_front(text.substr(0, path_start));
    if (!front || !front->has_authority()) return std::nullopt;
    if (ascii_lower(front->scheme()) != "https") return std::nullopt;
    if (ascii_lower(front->host()) != services::SLACK_CLIENT_HOST) return std::nullopt;
    if (path_start == std::string_view::npos) return std::nullopt;

    const auto segments = path_segments(text.substr(path_start + 1));
    if (segments.size() < 3 || segments[0] != "client") return std::nullopt;
    if (!is_segment(segments[1], "T") || !is_segment(segments[2], "CG")) return std::nullopt;

    const std::string team(segments[1]);
    const std::string channel(segments[2]);
    return SlackChannelParts{team + "-" + channel,
                             "https://" + std::string(services::SLACK_CLIENT_HOST) + "/client/" + team + "/" + channel};
}

std::string slack_shortcut_name(std::string_view raw) {
    // One pass in the order of the rule: control characters count as white
    // space, white-space runs become one blank with none at either end,
    // then leading "#" go, then white space up to the name proper (a "#"
    // after it stays). It stops at the 48th character: a page may send a
    // name of megabytes.
    enum class At { Start, Hashes, AfterHashes, Name } at = At::Start;
    std::string name;
    std::size_t characters = 0;
    bool pending_blank = false;
    while (!raw.empty() && characters < SLACK_NAME_MAX_CHARACTERS) {
        const auto [code, length] = decode_front(raw);
        const std::size_t white = white_space_at_front(raw);
        const bool blank = white > 0 || is_control(code);
        const std::string_view character = raw.substr(0, blank && white > 0 ? white : length);
        raw.remove_prefix(character.size());
        if (at == At::Start && !blank && character != "#") at = At::Name;
        if (at == At::Start && character == "#") at = At::Hashes;
        if (at == At::Hashes && blank) at = At::AfterHashes;
        if (at == At::Hashes && character != "#") at = At::Name;
        if (at == At::AfterHashes && !blank) at = At::Name;
        if (at != At::Name) continue;
        if (blank) {
            pending_blank = true;
            continue;
        }
        if (pending_blank) {
            name += ' ';
            pending_blank = false;
            if (++characters == SLACK_NAME_MAX_CHARACTERS) break;
        }
        name.append(character);
        ++characters;
    }
    return name.empty() ? std::string("channel") : name;
}

std::optional<std::filesystem::path> slack_shortcuts_file(const window_shell::WindowShell& app) {
    auto dir = app.data_dir();
    if (!dir) return std::nullopt;
    return *dir / SLACK_SHORTCUTS_FILE;
}

std::optional<std::vector<SlackShortcut>> loadable_slack_shortcuts(std::string_view text) {
    // The JSON reader takes a NUL byte for the end of its input and would
    // ignore whatever follows; no JSON text holds one raw.
    if (!is_valid_utf8(text) || text.find('\0') != std::string_view::npos) return std::nullopt;
    const nlohmann::json document = parse_without_duplicates(text);
    if (document.is_discarded() || !document.is_array()) return std::nullopt;
    std::vector<SlackShortcut> stored;
    for (const auto& element : document) {
        auto record = stored_record(element);
        if (!record) return std::nullopt;
        stored.push_back(std::move(*record));
    }
    std::vector<SlackShortcut> kept;
    for (const auto& record : stored) {
        auto parts = slack_channel_parts(record.url);
        if (!parts || parts->id != record.id) continue;
        kept.push_back({parts->id, slack_shortcut_name(record.name), parts->canonical_url});
    }
    return kept;
}

std::vector<SlackShortcut> parse_slack_shortcuts(std::string_view text) {
    return loadable_slack_shortcuts(text).value_or(std::vector<SlackShortcut>{});
}

std::optional<std::string> slack_shortcuts_file_text(const std::vector<SlackShortcut>& shortcuts) {
    return dump(shortcuts, 2);
}

std::optional<std::string> slack_shortcuts_compact_json(const std::vector<SlackShortcut>& shortcuts) {
    return dump(shortcuts, -1);
}

std::vector<SlackShortcut> load_slack_shortcuts(const window_shell::WindowShell& app) {
    auto file = slack_shortcuts_file(app);
    if (!file) return {};
    const StoredRead read = read_stored_file(*file, SLACK_SHORTCUTS_MAX_BYTES);
    if (read.unreadable()) {
        diag_log_after_start(app, unreadable_line(*file, read));
        shortcuts_file_state(app).not_loaded.store(true);
        return {};
    }
    if (!read.read()) return {};
    auto loaded = loadable_slack_shortcuts(read.bytes);
    // An empty file holds nothing to keep.
    if (!loaded && !read.bytes.empty()) shortcuts_file_state(app).not_loaded.store(true);
    return loaded.value_or(std::vector<SlackShortcut>{});
}

namespace {

// A file the user made that did not load (a hand edit with one comma too
// many) is moved aside before the first write, so no pin can destroy it
// unread. Answers whether the write may go ahead.
bool keep_unloaded_file_aside(const window_shell::WindowShell& app, const std::filesystem::path& file) {
    std::atomic<bool>& not_loaded = shortcuts_file_state(app).not_loaded;
    if (!not_loaded.load()) return true;
    std::filesystem::path aside = file;
    aside += UNREADABLE_SUFFIX;
    const std::string names = file.filename().string() + " as " + aside.filename().string();
    std::error_code error;
    // Only an older copy (a file, or a link, never what it leads to) gives
    // way: whatever else has the name, a folder with the user's files in it
    // first of all, is not ours to remove.
    const auto there = std::filesystem::symlink_status(aside, error);
    if (std::filesystem::is_directory(there) || std::filesystem::is_other(there)) {
        report_failed_save(app, file,
                           "slack shortcuts: could not keep " + names +
                               " (something that is not a file is there, and is kept); not written");
        return false;
    }
    std::filesystem::rename(file, aside, error);
    // A folder cannot take the name of a file: the older copy goes first.
    if (error == std::errc::not_a_directory) {
        std::filesystem::remove(aside, error);
        std::filesystem::rename(file, aside, error);
    }
    if (error && error != std::errc::no_such_file_or_directory) {
        report_failed_save(app, file,
                           "slack shortcuts: could not keep " + names + " (" + error.message() + "); not written");
        return false;
    }
    not_loaded.store(false);
    if (!error) diag_log(app, "slack shortcuts: kept " + names + ", which did not load");
    return true;
}

}  // namespace

bool persist_slack_shortcuts(const window_shell::WindowShell& app, const std::vector<SlackShortcut>& shortcuts) {
    auto file = slack_shortcuts_file(app);
    // Nowhere to save to: the pins hold for this run.
    if (!file) return true;
    auto text = slack_shortcuts_file_text(shortcuts);
    if (!text) {
        report_failed_save(app, *file);
        return false;
    }
    if (!keep_unloaded_file_aside(app, *file)) return false;
    // Through a pending file and a rename: a crash or a full disk halfway
    // must not leave a cut file that the next start reads as no pins at all.
    if (replace_file(*file, *text)) return true;
    report_failed_save(app, *file);
    return false;
}

void load_shortcuts(window_shell::WindowShell& app) {
    auto state = std::make_shared<SlackShortcutsState>();
    state->shortcuts = load_slack_shortcuts(app);
    app.states().register_state(std::move(state));
}

}  // namespace tavlin::pages
