// The one UTF-8 decoder under both of its replacement rules, step by step, and the encoder at
// the boundaries of each length.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/utf8.h"

namespace {

using platform::utf8::Replacement;

// Stands in a table for a replacement (U+FFFD, not well-formed), apart from a real U+FFFD.
constexpr char32_t R = 0x110000;

// Every step over `in`: the code point (R for a replacement) and the bytes it took.
std::vector<std::pair<char32_t, std::size_t>> steps(const std::string& in, Replacement rule) {
    std::vector<std::pair<char32_t, std::size_t>> out;
    // Each step moves on by the length decode reports, so the loop ends only if a replacement also
    // takes at least one byte.
    for (std::size_t at = 0; at < in.size();) {
        const platform::utf8::Decoded d = platform::utf8::decode(in, at, rule);
        if (!d.well_formed) {
            // The tables show R for a replacement, which hides the code point decode gave, so it
            // is checked here.
            EXPECT_EQ(d.code_point, U'\uFFFD');
        }
        // R is one past U+10FFFF, the last code point, so a well-formed step can't be mistaken for
        // it.
        out.emplace_back(d.well_formed ? d.code_point : R, d.length);
        at += d.length;
    }
    return out;
}

TEST(Utf8Decode, EachRuleReplacesWhatItStandsFor) {
    using Steps = std::vector<std::pair<char32_t, std::size_t>>;
    struct Case {
        const char* name;
        std::string in;
        // One replacement covers the bytes that could still begin a valid sequence. E2 82 at the
        // end gives one of length 2, but E0 80 AF gives three, since 80 can't follow E0.
        Steps subpart;    // Replacement::maximal_subpart
        // One replacement covers the sequence the lead byte announces, so E0 80 AF gives one of
        // length 3. Cut short by the end of the input, E2 82 gives one for each byte instead.
        Steps announced;  // Replacement::announced_sequence
    };
    const Case cases[] = {
        {"one to four bytes", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         {{U'a', 1}, {0xE9, 2}, {0x20AC, 3}, {0x1F600, 4}},
         {{U'a', 1}, {0xE9, 2}, {0x20AC, 3}, {0x1F600, 4}}},
        {"U+FFFD itself is well-formed", "\xEF\xBF\xBD", {{0xFFFD, 3}}, {{0xFFFD, 3}}},
        {"stray continuation", "\x80" "a", {{R, 1}, {U'a', 1}}, {{R, 1}, {U'a', 1}}},
        {"lead byte never valid", "\xC0\xAF", {{R, 1}, {R, 1}}, {{R, 1}, {R, 1}}},
        {"overlong three-byte", "\xE0\x80\xAF", {{R, 1}, {R, 1}, {R, 1}}, {{R, 3}}},
        {"encoded surrogate", "\xED\xA0\x80", {{R, 1}, {R, 1}, {R, 1}}, {{R, 3}}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {{R, 1}, {R, 1}, {R, 1}, {R, 1}}, {{R, 4}}},
        {"cut short at the end", "\xE2\x82", {{R, 2}}, {{R, 1}, {R, 1}}},
        {"continuation missing", "\xE2\x82" "a", {{R, 2}, {U'a', 1}}, {{R, 2}, {U'a', 1}}},
        {"a new lead in place of a continuation", "\xC3\xC3\xA9", {{R, 1}, {0xE9, 2}}, {{R, 1}, {0xE9, 2}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(steps(c.in, Replacement::maximal_subpart), c.subpart) << c.name;
        EXPECT_EQ(steps(c.in, Replacement::announced_sequence), c.announced) << c.name;
    }
}

TEST(Utf8Encode, EachLengthUpToItsLastCodePoint) {
    const std::pair<char32_t, std::string> cases[] = {
        {0x00, std::string(1, '\0')}, {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},           {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},      {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [cp, bytes] : cases) {
        // The leading x shows that append adds to the string, and makes the decode below start at
        // an offset other than zero.
        std::string out = "x";
        platform::utf8::append(out, cp);
        EXPECT_EQ(out, "x" + bytes) << std::hex << static_cast<unsigned long>(cp);
        const platform::utf8::Decoded back = platform::utf8::decode(out, 1);
        EXPECT_TRUE(back.well_formed);
        EXPECT_EQ(back.code_point, cp);
        EXPECT_EQ(back.length, bytes.size());
    }
}

}  // namespace
