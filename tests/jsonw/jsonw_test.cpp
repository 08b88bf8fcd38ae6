// The one-line, ASCII-only JSON form.
#include <gtest/gtest.h>

#include "jsonw.h"

using Json = nlohmann::ordered_json;

namespace {

struct Case {
    Json value;
    std::string text;
};

TEST(JsonWriter, WritesTheOneLineAsciiForm) {
    const std::vector<Case> cases = {
        {Json::parse(R"({"b": 1, "a": [1, 2.5, true, null], "c": {}})"), R"({"b": 1, "a": [1, 2.5, true, null], "c": {}})"},
        {Json::array(), "[]"},
        {Json::parse("[[], {}, [[]]]"), "[[], {}, [[]]]"},
        {"caf\xc3\xa9", R"("caf\u00e9")"},
        {"\xe2\x82\xac", R"("\u20ac")"},
        {"\xf0\x9f\x8e\x89", R"("\ud83c\udf89")"},
        {"\xf4\x8f\xbf\xbf", R"("\udbff\udfff")"},
        {"q\"b\\s/", R"("q\"b\\s/")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f\u007f")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {Json::parse(R"({"k\u00e9y": "v"})"), R"({"k\u00e9y": "v"})"},
        {-12, "-12"},
        {18446744073709551615ull, "18446744073709551615"},
        {1.0, "1.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonw::dumps(c.value), c.text);
        EXPECT_EQ(Json::parse(c.text), c.value) << c.text;  // what we write reads back the same
    }
}

TEST(JsonWriter, RefusesWhatHasNoJsonForm) {
    // In order: a stray byte, a cut sequence, a wrong second byte, two overlong forms, a
    // surrogate, a value above U+10FFFF and a five-byte form.
    const std::vector<std::string> not_utf8 = {
        "\xff", "\xc3", "\xc3\x28", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80",
    };
    for (const auto& text : not_utf8) EXPECT_THROW(jsonw::dumps(Json(text)), jsonw::Error) << text.size();
    EXPECT_THROW(jsonw::dumps(Json(std::nan(""))), jsonw::Error);
    // Starts with one array and wraps it MAX_DEPTH + 1 times, which gives MAX_DEPTH + 2 levels.
    Json deep = Json::array();
    for (int i = 0; i < jsonw::MAX_DEPTH + 1; ++i) deep = Json::array({deep});
    EXPECT_THROW(jsonw::dumps(deep), jsonw::Error);
}

}  // namespace
