// Pins every byte the theme engine writes: the 78 Teams payloads and the
// 156 Slack sheets, each joined in catalogue order and hashed. The expected
// digests come from a model built independently of this code, so a change
// anywhere in the tables, the colour arithmetic or the sheet texts shows
// here even where no finer test reaches.

#include <glib.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "theme/colour_mode.hpp"
#include "theme/slack_sheet.hpp"
#include "theme/theme_payload.hpp"

namespace tavlin::theme {
namespace {

// Written out here rather than read from the catalogue, so that a reordered
// or shortened catalogue cannot go unnoticed.
constexpr std::string_view NAMED_IDS[] = {"default", "fsu", "halvik", "tokyo", "darcula"};

// The college team keys in table order.
constexpr std::string_view TEAM_KEYS[] = {
    // SEC
    "alabama", "arkansas", "auburn", "florida", "georgia", "kentucky", "lsu", "ole-miss",
    "mississippi-state", "missouri", "oklahoma", "south-carolina", "tennessee", "texas",
    "texas-am", "vanderbilt",
    // Big Ten
    "illinois", "indiana", "iowa", "maryland", "michigan", "michigan-state", "minnesota",
    "nebraska", "northwestern", "ohio-state", "oregon", "penn-state", "purdue", "rutgers",
    "ucla", "usc", "washington", "wisconsin",
    // ACC
    "boston-college", "california", "clemson", "duke", "florida-state", "georgia-tech",
    "louisville", "miami", "nc-state", "north-carolina", "pitt", "smu", "stanford", "syracuse",
    "virginia", "virginia-tech", "wake-forest",
    // Big 12
    "arizona", "arizona-state", "baylor", "byu", "cincinnati", "colorado", "houston",
    "iowa-state", "kansas", "kansas-state", "oklahoma-state", "tcu", "texas-tech", "ucf", "utah",
    "west-virginia",
    // Independent
    "notre-dame",
};

constexpr std::string_view HOLIDAY_IDS[] = {"halloween", "thanksgiving", "christmas", "easter",
                                            "fourth-of-july"};

std::vector<std::string> all_ids() {
    std::vector<std::string> ids(std::begin(NAMED_IDS), std::end(NAMED_IDS));
    for (const std::string_view key : TEAM_KEYS) ids.push_back("team-" + std::string(key));
    ids.insert(ids.end(), std::begin(HOLIDAY_IDS), std::end(HOLIDAY_IDS));
    return ids;
}

// Feeds texts to a SHA-256 and counts their bytes.
class Digest {
public:
    void add(std::string_view text) {
        g_checksum_update(checksum_.get(), reinterpret_cast<const guchar*>(text.data()),
                          static_cast<gssize>(text.size()));
        bytes_ += text.size();
    }
    std::string hex() const { return g_checksum_get_string(checksum_.get()); }
    std::size_t bytes() const { return bytes_; }

private:
    struct Free {
        void operator()(GChecksum* checksum) const { g_checksum_free(checksum); }
    };
    std::unique_ptr<GChecksum, Free> checksum_{g_checksum_new(G_CHECKSUM_SHA256)};
    std::size_t bytes_ = 0;
};

TEST(ThemeOutputDigest, the_id_list_holds_the_78_themes) {
    EXPECT_EQ(std::size(TEAM_KEYS), 68u);
    EXPECT_EQ(all_ids().size(), 78u);
}

TEST(ThemeOutputDigest, teams_payloads_of_all_78_themes) {
    Digest digest;
    for (const std::string& id : all_ids()) digest.add(theme_css_json(id));
    EXPECT_EQ(digest.bytes(), 1'287'684u);
    EXPECT_EQ(digest.hex(), "35d9ea7cd485a0d3306b07295ba706debe96d2c33ffeea1e8a98077edb1adaa3");
}

TEST(ThemeOutputDigest, slack_sheets_of_all_78_themes_light_then_dark) {
    Digest digest;
    for (const std::string& id : all_ids()) {
        digest.add(slack_sheet(id, ColourMode::Light));
        digest.add(slack_sheet(id, ColourMode::Dark));
    }
    EXPECT_EQ(digest.bytes(), 220'280u);
    EXPECT_EQ(digest.hex(), "96580393525edfe7712bda2fbf61496a08908d96fd8f141266dbc87047810dcf");
}

}  // namespace
}  // namespace tavlin::theme
