// The text's way to the speech library and back: UTF-8 to the library's UTF-16 and on to UTF-8
// again, with malformed input replaced rather than passed on or dropped.
#include <gtest/gtest.h>

#include "platform/utf16.h"

namespace {

namespace utf16 = platform::utf16;

TEST(Utf16, WellFormedTextSurvivesTheRoundTrip) {
    for (const std::string text : {"", "Hello", "Tahun Baru — 2026", "설날", "😀 and 𝄞", "\xEF\xBF\xBF"}) {
        std::u16string wide = utf16::from_utf8(text);
        EXPECT_EQ(utf16::to_utf8(wide.c_str()), text);
    }
    EXPECT_EQ(utf16::from_utf8("😀"), std::u16string(u"\xD83D\xDE00"));
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    for (const auto& c : std::vector<Case>{{"a\xFF" "b", u"a\uFFFDb"},
                                           {"\xC0\xAF", u"\uFFFD\uFFFD"},        // overlong
                                           {"\xED\xA0\x80", u"\uFFFD"},          // encoded surrogate
                                           {"\xF4\x90\x80\x80", u"\uFFFD"},      // beyond U+10FFFF
                                           {"\xE2\x82", u"\uFFFD\uFFFD"},        // cut short at the end
                                           {"\xE2" "A", u"\uFFFDA"}}) {          // continuation missing
        EXPECT_EQ(utf16::from_utf8(c.in), c.out) << c.in;
    }
    const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00, 0};
    EXPECT_EQ(utf16::to_utf8(lone), "x\uFFFDy\uFFFD");
    EXPECT_EQ(utf16::to_utf8(nullptr), "");
}

}  // namespace
