/*
 * Tests parse_semver, which reads major.minor.patch into a Version, with an optional '-'
 * pre-release part and '+' build metadata. It fails on any text outside that grammar, and it is
 * usable at compile time.
 */
#include "manifest/semver.hpp"

#include <gtest/gtest.h>

namespace tavlin::manifest {
namespace {

TEST(Semver, parses_the_three_numbers_of_a_plain_version) {
    const auto version = parse_semver("0.1.43");
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, (Version{0, 1, 43, "", ""}));
}

TEST(Semver, keeps_pre_release_and_build_metadata_apart) {
    // The first '-' starts the pre-release, so later hyphens belong to it. Leading zeros are
    // allowed in build metadata ("007") but refused in a numeric pre-release part ("01").
    const auto version = parse_semver("1.2.3-rc.1-x+build.007");
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, (Version{1, 2, 3, "rc.1-x", "build.007"}));
}

TEST(Semver, accepts_the_largest_64_bit_number) {
    // 2^64 − 1 is accepted and one more is refused below, so overflow gives a failed parse rather
    // than a wrapped value.
    const auto version = parse_semver("18446744073709551615.0.0");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->major, UINT64_MAX);
}

TEST(Semver, refuses_texts_outside_the_grammar) {
    for (const char* text : {
             "", "1", "1.2", "1.2.3.4", "1..3", ".1.2", "1.2.", "01.2.3", "1.02.3", "1.2.03", "v1.2.3", " 1.2.3",
             "1.2.3 ", "1.2.3\n", "1.2.x", "-1.2.3", "1.2.3-", "1.2.3+", "1.2.3-01", "1.2.3-a..b", "1.2.3-a.",
             "1.2.3+a_b", "1.2.3+a+b", "1.2.3-é", "18446744073709551616.0.0",
         }) {
        EXPECT_FALSE(parse_semver(text)) << '"' << text << '"';
    }
}

TEST(Semver, works_at_compile_time) {
    // static_assert forces evaluation during compilation, so a parse_semver that could not run as
    // a constant expression would fail to build.
    static_assert(parse_semver("0.1.43")->patch == 43);
    static_assert(!parse_semver("0.1"));
}

}  // namespace
}  // namespace tavlin::manifest
