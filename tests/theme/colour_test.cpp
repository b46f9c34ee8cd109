/*
 * Tests the colour helpers: rgb parses hex text into Rgb and hex_text writes it back; luminance
 * and contrast follow the WCAG relative-luminance formula; mix, tint and shade blend channels with
 * rounding and clamping; lift and sink step a colour away from a reference until a contrast
 * threshold is met; dark_own_bubble and colour_literal build on these. Each check pins an exact
 * rounding or edge result.
 */
#include "theme/colour.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavlin::theme {
namespace {

struct ParseCase {
    std::string text;
    Rgb expected;
};

TEST(Colour, parses_colour_texts) {
    // Leading '#'s are skipped, case does not matter, each pair is read on its own and a bad pair
    // reads 0, and characters after six digits are ignored: "#1234567" reads 12, 34, 56.
    const ParseCase cases[] = {
        {"#782F40", {120, 47, 64}},
        {"##782f40", {120, 47, 64}},
        {"782F40", {120, 47, 64}},
        {"#78ZZ40", {120, 0, 64}},
        {"#ZZ2F40", {0, 47, 64}},
        {"#782F4Z", {120, 47, 0}},
        {"#1234567", {18, 52, 86}},
        {"#ceb888", {206, 184, 136}},
        {"#000000", {0, 0, 0}},
        {"#FFFFFF", {255, 255, 255}},
        // Short texts: missing or incomplete pairs read as 0.
        {"", {0, 0, 0}},
        {"#", {0, 0, 0}},
        {"###", {0, 0, 0}},
        {"#AB", {171, 0, 0}},
        {"#ABC", {171, 0, 0}},
        {"#ABCD", {171, 205, 0}},
        {"#ABCDE", {171, 205, 0}},
        // A sign is not a digit.
        {"#+F2F40", {0, 47, 64}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rgb(c.text), c.expected) << c.text;
    }
}

// The view cuts the buffer short, so the parser must stop at the view's length: "#ABFF" gives 171,
// 255, 0 and never the following FF.
TEST(Colour, short_texts_are_not_read_past_their_end) {
    // The view ends before the digits that follow in memory.
    const std::string buffer = "#ABFFFF";
    EXPECT_EQ(rgb(std::string_view(buffer).substr(0, 3)), (Rgb{171, 0, 0}));
    EXPECT_EQ(rgb(std::string_view(buffer).substr(0, 5)), (Rgb{171, 255, 0}));
}

TEST(Colour, writes_upper_case_hex) {
    EXPECT_EQ(hex_text(rgb("#ceb888")), "#CEB888");
    EXPECT_EQ(hex_text(Rgb{120, 47, 64}), "#782F40");
    // Each channel is two digits with a leading zero where needed.
    EXPECT_EQ(hex_text(Rgb{0, 10, 1}), "#000A01");
    EXPECT_EQ(hex_text(WHITE), "#FFFFFF");
}

TEST(Colour, round_trips_every_channel_value) {
    for (int v = 0; v < 256; ++v) {
        const auto c = static_cast<std::uint8_t>(v);
        // v ^ 0x5A gives a third channel that does not follow the first two, so all 256 values of
        // each channel round-trip.
        const Rgb colour{c, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v ^ 0x5A)};
        EXPECT_EQ(rgb(hex_text(colour)), colour) << v;
    }
}

TEST(Colour, luminance_and_contrast_limits) {
    EXPECT_EQ(luminance(WHITE), 1.0);
    EXPECT_EQ(luminance(BLACK), 0.0);
    // Exact equality holds at the limits, and the ratio does not depend on argument order.
    EXPECT_EQ(contrast(WHITE, BLACK), 21.0);
    EXPECT_EQ(contrast(BLACK, WHITE), 21.0);
    const Rgb samples[] = {{120, 47, 64}, {206, 184, 136}, {1, 2, 3}, {254, 0, 128}};
    for (const Rgb a : samples) {
        EXPECT_EQ(contrast(a, a), 1.0);
        for (const Rgb b : samples) {
            EXPECT_EQ(contrast(a, b), contrast(b, a));
        }
    }
}

TEST(Colour, linear_threshold_is_0_03928) {
    // Channel 10 gives v = 0.0392..., at most 0.03928: v / 12.92. Channel 11
    // gives 0.0431...: ((v + 0.055) / 1.055) ^ 2.4.
    EXPECT_DOUBLE_EQ(luminance(Rgb{10, 10, 10}), 0.0030352698354883748);
    EXPECT_DOUBLE_EQ(luminance(Rgb{11, 11, 11}), 0.0033465357638991604);
}

TEST(Colour, best_text_on_greys_switches_between_117_and_118) {
    for (int g = 0; g < 256; ++g) {
        const auto c = static_cast<std::uint8_t>(g);
        // Greys 0 to 117 take white text and 118 to 255 take black.
        const Rgb expected = g <= 117 ? WHITE : BLACK;
        EXPECT_EQ(best_text_on(Rgb{c, c, c}), expected) << "grey " << g;
    }
}

TEST(Colour, rounds_halves_away_from_zero) {
    // Blends round halves away from zero: 0.5 becomes 1 here, and 2.5 becomes 3 in shade(5, 0.5)
    // below.
    EXPECT_EQ(mix(BLACK, Rgb{1, 1, 1}, 0.5), (Rgb{1, 1, 1}));
    EXPECT_EQ(shade(Rgb{1, 1, 1}, 0.5), (Rgb{1, 1, 1}));
    EXPECT_EQ(shade(Rgb{5, 5, 5}, 0.5), (Rgb{3, 3, 3}));
    EXPECT_EQ(tint(Rgb{0, 0, 0}, 0.5), (Rgb{128, 128, 128}));
    // A difference going down: (0 - 1) * 0.5 + 1 = 0.5 rounds to 1.
    EXPECT_EQ(mix(Rgb{1, 1, 1}, BLACK, 0.5), (Rgb{1, 1, 1}));
}

TEST(Colour, blends_keep_their_end_points) {
    const Rgb c{120, 47, 64};
    const Rgb d{206, 184, 136};
    // tint(c, t) moves c towards white by t, while shade(c, t) keeps a fraction t of c, so t=0
    // gives black.
    EXPECT_EQ(tint(c, 0.0), c);
    EXPECT_EQ(tint(c, 1.0), WHITE);
    EXPECT_EQ(shade(c, 1.0), c);
    EXPECT_EQ(shade(c, 0.0), BLACK);
    EXPECT_EQ(mix(c, d, 0.0), c);
    EXPECT_EQ(mix(c, d, 1.0), d);
    for (const double t : {0.0, 0.12, 0.15, 0.5, 0.88, 0.94, 1.0}) {
        EXPECT_EQ(tint(WHITE, t), WHITE) << t;
        EXPECT_EQ(shade(BLACK, t), BLACK) << t;
        EXPECT_EQ(tint(c, t), mix(c, WHITE, t)) << t;
    }
}

TEST(Colour, blends_clamp_to_the_channel_range) {
    // Out-of-range t is clamped per channel: 255*2 gives 255, and 100 - 155 = -55 gives 0.
    EXPECT_EQ(shade(WHITE, 2.0), WHITE);
    EXPECT_EQ(tint(Rgb{100, 100, 100}, -1.0), BLACK);
    EXPECT_EQ(mix(BLACK, WHITE, 1.5), WHITE);
}

// A colour that already passes comes back unchanged, without a step.
TEST(Colour, lift_and_sink_return_colour_that_already_passes) {
    const Rgb light{250, 250, 250};
    EXPECT_EQ(lift(light, BLACK, 4.5), light);
    EXPECT_EQ(sink(BLACK, WHITE, 7.0), BLACK);
    // A value exactly at the threshold passes.
    EXPECT_EQ(lift(WHITE, BLACK, 21.0), WHITE);
}

TEST(Colour, lift_and_sink_stop_after_24_steps) {
    // Each step moves the colour towards its reference, so the threshold
    // is never met (and no contrast exceeds 21): the 24th step is returned.
    EXPECT_EQ(lift(Rgb{200, 210, 220}, WHITE, 3.0), (Rgb{251, 251, 251}));
    EXPECT_EQ(sink(Rgb{40, 80, 120}, BLACK, 3.0), (Rgb{4, 4, 6}));
    EXPECT_EQ(lift(Rgb{40, 80, 120}, BLACK, 22.0), (Rgb{245, 246, 248}));
}

TEST(Colour, lift_and_sink_step_until_the_threshold) {
    // missouri's link: four shade steps from the primary.
    EXPECT_EQ(sink(rgb("#F1B82D"), WHITE, 4.2), rgb("#916F1B"));
    EXPECT_EQ(sink(rgb("#FF8200"), WHITE, 4.2), rgb("#AD5800"));
    const Rgb one_step = tint(rgb("#6E6E6E"), 0.12);
    EXPECT_EQ(one_step, (Rgb{127, 127, 127}));
    // 110 + 145 * 0.12 = 127.4 gives 127, so lift's first tint step of 0.12 already reaches a
    // contrast of 3 on #2B2B2B.
    EXPECT_EQ(lift(rgb("#6E6E6E"), rgb("#2B2B2B"), 3.0), one_step);
}

TEST(Colour, dark_own_bubble_shades_until_both_contrasts_pass) {
    const Rgb accent = rgb("#CEB888");
    const Rgb raised = rgb("#782F40");
    const Rgb text = rgb("#FAF3ED");
    // The bubble starts halfway between accent and raised, where 115.5 rounds up to 116, then
    // shade steps bring it to 143, 102, 88.
    EXPECT_EQ(mix(accent, raised, 0.5), (Rgb{163, 116, 100}));
    const Rgb bubble = dark_own_bubble(accent, raised, text);
    EXPECT_EQ(bubble, (Rgb{143, 102, 88}));
    EXPECT_EQ(hex_text(bubble), "#8F6658");
}

TEST(Colour, dark_own_bubble_gives_up_after_24_steps) {
    // Mid-grey text needs a near-black bubble, which 24 shade steps from
    // white do not reach; the 24th shade is returned untested.
    EXPECT_EQ(dark_own_bubble(WHITE, WHITE, Rgb{118, 118, 118}), (Rgb{12, 12, 12}));
}

TEST(Colour, colour_literal_reads_at_compile_time) {
    // static_assert proves the parse runs at compile time and matches rgb.
    static_assert(colour_literal("#782F40") == Rgb{120, 47, 64});
    static_assert(colour_literal("#ceb888") == Rgb{206, 184, 136});
    EXPECT_EQ(colour_literal("#A60C31"), rgb("#A60C31"));
}

}  // namespace
}  // namespace tavlin::theme
