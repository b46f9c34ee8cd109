// The GTK port's side of the page transport: where the web process
// extension is looked for, and how a page-call message is read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "window_shell/gtk/page_call_messages.hpp"
#include "window_shell/gtk/web_extension_location.hpp"

namespace tavlin::window_shell::gtk {
namespace {

// A fresh directory, removed with its content at the end.
class Scratch {
public:
    // mkdtemp fills in the trailing XXXXXX of the buffer in place, so on success the pattern
    // string already holds the created directory's path. On failure path_ stays empty, and the
    // test checks for that before using it.
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavlin-ext-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~Scratch() {
        // The error_code overload of remove_all reports a failure instead of throwing, so cleanup
        // can never throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

TEST(WebExtensionLocation, looks_beside_the_program_then_in_its_installed_lib) {
    // The first candidate is the program's own directory plus web-extensions. The second climbs
    // one more level and goes into lib/tavlin/web-extensions. For example, /opt/t/bin/tavlin has
    // the parent /opt/t/bin, whose parent /opt/t gives /opt/t/lib/tavlin/web-extensions. The
    // directory next to the program is always listed first.
    EXPECT_EQ(web_extension_candidates("/home/u/tavlin/build/tavlin"),
              (std::vector<std::filesystem::path>{"/home/u/tavlin/build/web-extensions",
                                                  "/home/u/tavlin/lib/tavlin/web-extensions"}));
    EXPECT_EQ(web_extension_candidates("/opt/t/bin/tavlin"),
              (std::vector<std::filesystem::path>{"/opt/t/bin/web-extensions", "/opt/t/lib/tavlin/web-extensions"}));
}

TEST(WebExtensionLocation, takes_the_first_directory_holding_the_file_and_says_where_it_looked) {
    Scratch scratch;
    ASSERT_FALSE(scratch.path().empty());
    const auto build = scratch.path() / "build" / "web-extensions";
    const auto installed = scratch.path() / "lib" / "tavlin" / "web-extensions";
    std::filesystem::create_directories(build);
    std::filesystem::create_directories(installed);

    // Both directories exist but are empty, so no candidate holds the file. The result carries no
    // directory, and its text names every candidate in the order given, separated by ", ".
    auto missing = find_web_extension({build, installed});
    EXPECT_FALSE(missing.directory);
    EXPECT_EQ(missing.missing, "page calls unavailable: the web process extension libtavlin-page-transport.so is "
                               "missing (looked in " + build.string() + ", " + installed.string() + ")");
    // An empty candidate list gets its own wording instead of an empty pair of parentheses.
    EXPECT_EQ(find_web_extension({}).missing,
              "page calls unavailable: the web process extension libtavlin-page-transport.so is missing "
              "(looked in no directory)");

    // The temporary ofstream is closed at the end of the full expression, so the file is on disk
    // before the lookup runs.
    std::ofstream(installed / "libtavlin-page-transport.so") << "module";
    EXPECT_EQ(find_web_extension({build, installed}).directory, installed);
    std::ofstream(build / "libtavlin-page-transport.so") << "module";
    // Once both directories hold the file, the earlier candidate wins. The list's order decides,
    // not which file was written first.
    EXPECT_EQ(find_web_extension({build, installed}).directory, build);
}

GVariant* bytes(std::string_view text) {
    // The result is a byte array ("ay") with element size 1. An empty view passes a literal ""
    // instead of text.data(), which may be null for an empty view. The new value is floating, so
    // the tuple or maybe that takes it owns it.
    return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, text.empty() ? "" : text.data(), text.size(), 1);
}

TEST(PageCallMessages, reads_the_agreed_parameters_and_nothing_else) {
    // The message is a five-field tuple: the page URL bytes, an optional command bytestring, a
    // body-kind byte, the body bytes, and an optional uint64 size of a withheld body. The
    // command's embedded NUL checks that its length comes from the array, not from C-string
    // termination.
    GVariant* fields[] = {bytes("https://teams.microsoft.com/"),
                          g_variant_new_maybe(G_VARIANT_TYPE_BYTESTRING, bytes(std::string_view("a\0b", 3))),
                          g_variant_new_byte(1), bytes("xyz"), g_variant_new_maybe(G_VARIANT_TYPE_UINT64, nullptr)};
    // g_variant_new_tuple consumes its floating children. ref_sink turns the floating tuple into a
    // real reference, which g_autoptr releases when the test ends.
    g_autoptr(GVariant) call = g_variant_ref_sink(g_variant_new_tuple(fields, 5));
    auto read = read_page_call_parameters(call);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->page_url, "https://teams.microsoft.com/");
    EXPECT_EQ(read->message.command, std::string("a\0b", 3));
    // Here a kind byte of 1 is read as a body of bytes.
    EXPECT_EQ(read->message.body_kind, PageMessage::Body::Bytes);
    EXPECT_EQ(read->message.body, "xyz");
    EXPECT_FALSE(read->message.withheld_body_bytes);

    GVariant* no_name[] = {bytes(""), g_variant_new_maybe(G_VARIANT_TYPE_BYTESTRING, nullptr), g_variant_new_byte(0),
                           bytes("{}"), g_variant_new_maybe(G_VARIANT_TYPE_UINT64, nullptr)};
    g_autoptr(GVariant) nameless = g_variant_ref_sink(g_variant_new_tuple(no_name, 5));
    auto read_nameless = read_page_call_parameters(nameless);
    ASSERT_TRUE(read_nameless);
    // An empty maybe for the command reads as no command at all, which is different from an empty
    // name. A kind byte of 0 is also accepted.
    EXPECT_FALSE(read_nameless->message.command);

    // Arguments kept back in the web process: only their size comes.
    GVariant* withheld_fields[] = {bytes(""), g_variant_new_maybe(G_VARIANT_TYPE_BYTESTRING, bytes("c")),
                                   g_variant_new_byte(0), bytes(""),
                                   g_variant_new_maybe(G_VARIANT_TYPE_UINT64, g_variant_new_uint64(70000))};
    g_autoptr(GVariant) withheld = g_variant_ref_sink(g_variant_new_tuple(withheld_fields, 5));
    auto read_withheld = read_page_call_parameters(withheld);
    ASSERT_TRUE(read_withheld);
    // The size in the maybe uint64 comes through as is, even though the body field itself is
    // empty.
    EXPECT_EQ(read_withheld->message.withheld_body_bytes, 70000u);
    EXPECT_TRUE(read_withheld->message.body.empty());

    GVariant* odd_kind[] = {bytes(""), g_variant_new_maybe(G_VARIANT_TYPE_BYTESTRING, nullptr), g_variant_new_byte(7),
                            bytes(""), g_variant_new_maybe(G_VARIANT_TYPE_UINT64, nullptr)};
    g_autoptr(GVariant) odd = g_variant_ref_sink(g_variant_new_tuple(odd_kind, 5));
    // A kind byte the reader doesn't know makes the whole message unreadable, rather than being
    // mapped to some default.
    EXPECT_FALSE(read_page_call_parameters(odd));
    g_autoptr(GVariant) wrong = g_variant_ref_sink(g_variant_new("(ss)", "a", "b"));
    // A tuple of the wrong shape is refused, as is a null message.
    EXPECT_FALSE(read_page_call_parameters(wrong));
    EXPECT_FALSE(read_page_call_parameters(nullptr));
}

}  // namespace
}  // namespace tavlin::window_shell::gtk
