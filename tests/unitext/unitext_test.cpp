/*
 * Checks the UTF-8 decoding, stripping and line splitting against tables of explicit byte strings.
 * Decoding and validity share one table, since text counts as valid exactly when lossy decoding
 * leaves it unchanged.
 */
#include <gtest/gtest.h>

#include "platform/utf8.h"
#include "unitext.h"

namespace {

TEST(Utf8, OnlyWellFormedTextIsValid) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    // A sequence cut short gives one replacement for its valid beginning: E2 82 before "a" becomes
    // one. In ED A0 80 the second byte can't follow ED, so each of the three bytes gets its own.
    // Literals such as "\x80" "b" are split because a hex escape would otherwise swallow the
    // following letter.
    const Case cases[] = {
        {"valid text stays", "abc \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "abc \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"byte-order mark stays", "\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
        {"stray continuation", "a\x80" "b", "a" + R + "b"},
        {"two stray bytes", "\x80\xBF", R + R},
        {"lead bytes never valid", "\xC0\xAF\xF5\xFF", R + R + R + R},
        {"truncated three-byte sequence is one", "\xE2\x82" "a", R + "a"},
        {"truncated four-byte sequence at the end", "\xF0\x9F\x98", R},
        {"surrogate", "\xED\xA0\x80", R + R + R},
        {"overlong three-byte", "\xE0\x80\xAF", R + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"lead followed by a new lead", "\xC3\xC3\xA9", R + "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::utf8::decode_lossy(c.in), c.out) << c.name;
        EXPECT_EQ(unitext::is_valid_utf8(c.in), c.in == c.out) << c.name;
    }
}

// The first input has white space of one, two and three bytes on both sides, while the blank
// inside "a b" must survive.
TEST(Utf8, StripRemovesTheWholeWhiteSpaceSetOnly) {
    EXPECT_EQ(unitext::strip("\t\n\v\f\r\x1C\x1F \xC2\x85\xC2\xA0\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A"
                             "\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\x9F\xE3\x80\x80"
                             "a b"
                             "\xE3\x80\x80 \n"),
              "a b");
    EXPECT_EQ(unitext::strip(" \t "), "");
    // Zero-width space and the byte-order mark are not white space.
    EXPECT_EQ(unitext::strip("\xE2\x80\x8B" "a\xEF\xBB\xBF "), "\xE2\x80\x8B" "a\xEF\xBB\xBF");
}

// A line end closes a line and opens none, so "abc\n" gives one line. "\r\n" counts as one
// boundary but "\r\r" as two, which leaves an empty line between. The byte 1F does not split,
// although `strip` removes it.
TEST(Utf8, SplitLinesAtEveryBoundary) {
    using L = std::vector<std::string>;
    struct Case {
        std::string in;
        L out;
    };
    const Case cases[] = {
        {"", L{}},
        {"\n", L{""}},
        {"abc", L{"abc"}},
        {"abc\n", L{"abc"}},
        {"a\r\nb\r\n", L{"a", "b"}},
        {"a\r\rb", L{"a", "", "b"}},
        {"a\n\nb", L{"a", "", "b"}},
        {"1\v2\f3\x1C" "4\x1D" "5\x1E" "6\x1F" "7", L{"1", "2", "3", "4", "5", "6\x1F" "7"}},
        {"a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d", L{"a", "b", "c", "d"}},
        {"\xEF\xBB\xBFhead\ntail", L{"\xEF\xBB\xBFhead", "tail"}},
    };
    for (const auto& c : cases) EXPECT_EQ(unitext::split_lines(c.in), c.out) << testing::PrintToString(c.in);
}

}  // namespace
