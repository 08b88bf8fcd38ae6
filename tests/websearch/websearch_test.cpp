/*
 * Checks the text that ends up in a search address, first the encoder alone and then the full
 * address built from it. Encoding works byte by byte, so é becomes the two escapes %C3%A9.
 */
#include <gtest/gtest.h>

#include "websearch.h"

namespace {

TEST(PercentEncoding, KeepsOnlyTheUnreservedSetAndSlash) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Slash stays as it is, but + & = and # are escaped, since they would otherwise change the
    // meaning of a query. A space becomes %20, not a plus sign.
    const Case cases[] = {
        {"Is 2025-08-17 a public holiday in Indonesia?",
         "Is%202025-08-17%20a%20public%20holiday%20in%20Indonesia%3F"},
        {"United States", "United%20States"},
        {"\xC3\xA9", "%C3%A9"},
        {"a/b_c.d-e~f", "a/b_c.d-e~f"},
        {"+&=#%:", "%2B%26%3D%23%25%3A"},
        {"Apakah 2025-08-17 hari libur nasional di Korea Selatan?",
         "Apakah%202025-08-17%20hari%20libur%20nasional%20di%20Korea%20Selatan%3F"},
        {"\xF0\x9F\x98\x80\x7F", "%F0%9F%98%80%7F"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(websearch::percent_encode(c.in), c.out) << c.in;
}

TEST(PercentEncoding, SearchAddressHasTheQuestionAsItsOnlyQueryValue) {
    std::string saved = websearch::settings().host;
    // The host is a process-wide setting, so it is put back after the check.
    websearch::settings().host = "https://search.test";
    EXPECT_EQ(websearch::search_url("a b?"), "https://search.test/search?q=a%20b%3F");
    websearch::settings().host = saved;
}

}  // namespace
