// A screen reader that hangs on one text of an action (the welcome, a year's sentence, a failure
// text) does not silence the rest: the texts said after it reach it within a second, in the order
// they were said, without waiting for a key; a key after them is heard at once; and the hung text
// arriving at last changes nothing else.
#include <functional>

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config.h"
#include "nvda.h"
#include "testkit_wx.h"
#include "ui/dates.h"

using namespace testkit_wx;

namespace {

// An action, the text of it the screen reader hangs on, and what the action says around it.
struct Scene {
    std::string held;
    std::function<void()> act;
    std::vector<std::string> before;
    std::function<std::vector<std::string>()> after;  // known once the action has run
};

class HeldSpeechTest;

struct HeldCase {
    const char* name;
    Scene (*prepare)(HeldSpeechTest&);
};
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldSpeechTest : public CalendarFixture, public testing::WithParamInterface<HeldCase> {
public:
    static Scene welcome_at_the_start(HeldSpeechTest& t);
    static Scene year_sentence_of_a_refresh(HeldSpeechTest& t);
    static Scene failure_text_of_an_offline_refresh(HeldSpeechTest& t);

protected:
    void SetUp() override {
        CalendarFixture::SetUp();
        server.set_public_holidays(2025, R"([{"date": "2025-12-20", "localName": "Tree Day", "types": ["Public"]}])");
    }
    // The hung call is let out however the case ended.
    void TearDown() override {
        testkit::release_held_speak();
        CalendarFixture::TearDown();
    }

    std::string tr(const std::string& text) { return config::get_translation_func()(text); }
    std::string shown_date() { return ui::format_date(frame->current_date, "%A, %B %d, %Y"); }
    std::string year_sentence(int year) {
        return fmt::format(fmt::runtime(tr("We are currently in {year}.")), fmt::arg("year", year));
    }
};

// The application speaks its welcome right after it has made the window, whose first year is
// still loading.
Scene HeldSpeechTest::welcome_at_the_start(HeldSpeechTest& t) {
    const std::string welcome = "Welcome to Velkaro. The currently selected country is Indonesia. ";
    return {welcome,
            [&t, welcome] {
                t.frame = new CalendarFrame(nullptr, "Velkaro 1.0.0-Beta.3");
                nvda::speak(welcome);
            },
            {},
            [&t] { return std::vector<std::string>{t.year_sentence(ui::year_of(t.frame->current_date))}; }};
}

Scene HeldSpeechTest::year_sentence_of_a_refresh(HeldSpeechTest& t) {
    t.open_frame_at(2025, 12, 20);
    return {t.year_sentence(2025), [&t] { send_key(*t.frame, 'R'); }, {"Refreshing data for 2025..."}, [&t] {
                return std::vector<std::string>{t.shown_date(), "Data refresh attempt complete.",
                                                "Red Day: Tree Day (Public)"};
            }};
}

Scene HeldSpeechTest::failure_text_of_an_offline_refresh(HeldSpeechTest& t) {
    t.open_frame();
    t.server.set_offline(true);
    t.show_date(2035, 3, 1);
    return {"Main API failed, and no alternative data was found for this attempt.", [&t] { send_key(*t.frame, 'R'); },
            {"Refreshing data for 2035..."}, [&t] {
                return std::vector<std::string>{t.year_sentence(2035), t.shown_date(), "Data refresh attempt complete.",
                                                "Nothing special on this date."};
            }};
}

TEST_P(HeldSpeechTest, TheTextsAfterAHungTextAreHeardInTheirOrder) {
    Scene scene = GetParam().prepare(*this);
    testkit::hold_speak_of(scene.held);
    scene.act();
    ASSERT_TRUE(pump_until([&] { return testkit::wait_for_held_speak_of(scene.held, 0ms); }, 20s))
        << "the screen reader never got the text: " << testing::PrintToString(testkit::spoken_texts());
    const auto held_at = std::chrono::steady_clock::now();

    std::vector<std::string> expected = scene.before;
    for (const auto& text : scene.after()) expected.push_back(text);
    const bool arrived = pump_until([&] { return testkit::spoken_texts().size() >= expected.size(); }, 5s);
    const auto took = std::chrono::steady_clock::now() - held_at;
    ASSERT_TRUE(arrived) << "the texts after the hung one wait for it: " << testing::PrintToString(testkit::spoken_texts());
    EXPECT_LE(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    settle(50ms);
    EXPECT_THAT(testkit::spoken_texts(), testing::ElementsAreArray(expected));

    // A key while the text still hangs: its own text is heard at once.
    send_key(*frame, 'H');
    const std::string help = frame->get_instructions_text();
    EXPECT_TRUE(wait_for_text(help, 1s)) << testing::PrintToString(testkit::spoken_texts());
    expected.push_back(help);

    testkit::release_held_speak();
    ASSERT_TRUE(wait_for_text(scene.held));
    settle(100ms);
    expected.push_back(scene.held);
    EXPECT_THAT(testkit::spoken_texts(), testing::ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(, HeldSpeechTest,
                         testing::Values(HeldCase{"Welcome", &HeldSpeechTest::welcome_at_the_start},
                                         HeldCase{"YearSentence", &HeldSpeechTest::year_sentence_of_a_refresh},
                                         HeldCase{"FailureText", &HeldSpeechTest::failure_text_of_an_offline_refresh}),
                         [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace
