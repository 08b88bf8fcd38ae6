// Enter: the question for the shown date opened as a web search, the outcome spoken.
#include <gtest/gtest.h>

#include "build_settings.h"
#include "config.h"
#include "links_fixture.h"
#include "platform/browser.h"
#include "platform/fs.h"

namespace {

class WebSearch : public testkit_wx::CalendarFixture {
protected:
    testkit::TempDir outside;
    std::filesystem::path opener = outside / "opener.exe";

    void SetUp() override {
        CalendarFixture::SetUp();
        links_test::place_recording_program(opener);
        platform::browser::set_opener(platform::fs::path_to_utf8(opener));
    }
    void TearDown() override {
        platform::browser::set_opener("");
        config::set_global_language("en");
        config::set_global_country("ID");
        CalendarFixture::TearDown();
    }
    std::string opened_url() {
        if (!links_test::wait_for_runs(opener, 1)) return "(nothing opened)";
        auto runs = links_test::recorded_runs(opener);
        return runs.at(0).args.size() == 1 ? runs.at(0).args[0] : "(not one argument)";
    }
};

// In the expected query a blank becomes %20 and the question mark %3F, while the hyphens of the
// date stay as they are.
TEST_F(WebSearch, OpensTheEncodedQuestionAndSaysSo) {
    open_frame_at(2025, 8, 17);
    testkit_wx::send_key(*frame, WXK_RETURN);
    EXPECT_EQ(opened_url(), std::string(build_settings::WEB_SEARCH) +
                                "/search?q=Is%202025-08-17%20a%20public%20holiday%20in%20Indonesia%3F");
    EXPECT_TRUE(testkit_wx::wait_for_text("Opening browser to search."));
    // Settling first gives a wrongly played sound time to be recorded before the list is checked
    // for emptiness.
    testkit_wx::settle();
    EXPECT_TRUE(testkit::played_sounds().empty());
}

// Calls the search directly instead of pressing Enter. Language and country are independent: with
// "id" and "US" the sentence is Indonesian and the country name is too, "Amerika Serikat".
TEST_F(WebSearch, QuestionFollowsTheLanguageAndCountry) {
    open_frame_at(2025, 1, 5);
    config::set_global_language("id");
    config::set_global_country("US");
    frame->search_holiday_online_threaded();
    EXPECT_EQ(opened_url(), std::string(build_settings::WEB_SEARCH) +
                                "/search?q=Apakah%202025-01-05%20hari%20libur%20nasional%20di%20Amerika%20Serikat%3F");
    EXPECT_TRUE(testkit_wx::wait_for_text("Membuka peramban untuk mencari."));
}

TEST_F(WebSearch, BrowserThatCannotBeOpenedIsSpokenAndLogged) {
    open_frame_at(2025, 8, 17);
    // A missing opener program, then one that is not on PATH.
    const std::pair<std::string, std::string> cases[] = {
        {platform::fs::path_to_utf8(outside / "no such opener"), "Failed to open browser: cannot start "},
        {"velkaro-no-opener", "Failed to open browser: velkaro-no-opener not found on PATH"},
    };
    for (const auto& [opener, logged] : cases) {
        platform::browser::set_opener(opener);
        testkit_wx::clear_recordings();
        testkit_wx::send_key(*frame, WXK_RETURN);
        EXPECT_TRUE(testkit_wx::wait_for_text("Failed to open browser.")) << opener;
        EXPECT_TRUE(wait_for_log(" - ERROR - ui - " + logged)) << opener;
        EXPECT_EQ(testkit_wx::count_spoken("Opening browser to search."), 0);
    }
}

}  // namespace
