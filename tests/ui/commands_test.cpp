// The letter commands of the window itself: time, refresh and closing.
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include "catalogue_file.h"
#include "config.h"
#include "platform/fs.h"
#include "platform/os.h"
#include "platform/zone_time.h"
#include "testkit_wx.h"
#include "ui/dates.h"

using namespace testkit_wx;

namespace {

// The wall clock in `zone`, from the system's own zone rules (the IANA database on Linux, the
// zone table on Windows): the window reads the same ones.
date::local_seconds wall_clock(const std::string& zone, std::chrono::system_clock::time_point when) {
    auto local = platform::zone_time::local_seconds(zone, when);
    // An unknown zone ends the test with its name instead of comparing against a wrong time.
    if (!local) throw std::runtime_error("no zone " + zone);
    return date::local_seconds(*local);
}

// Worked out apart from the window's own formatting: English AM/PM as the English time locale has.
std::string clock_in(const std::string& zone, std::chrono::system_clock::time_point when) {
    return date::format("%I:%M:%S %p", wall_clock(zone, when));
}

void select_stored_country(const std::string& code) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before load_config reads it. The file is replaced whole, which also sets the language to
    // English.
    std::ofstream(platform::fs::program_dir() / "config.ini")
        << "[Settings]\nlanguage = en\ncountry = " << code << "\n";
    config::load_config();
}

// What T made the window say, with the moments just before and after the key press.
struct TimeHeard {
    // Stays empty when nothing was spoken before pump_until gave up.
    std::string spoken;
    std::chrono::system_clock::time_point before, after;
};

TimeHeard press_time_key(CalendarFrame& f) {
    TimeHeard heard;
    // Without this, front() below could return a text from an earlier key.
    clear_recordings();
    heard.before = std::chrono::system_clock::now();
    EXPECT_TRUE(send_key(f, 'T').taken_by_char_hook);
    heard.after = std::chrono::system_clock::now();
    // The text may arrive after send_key has returned, so events are pumped until it is there.
    if (pump_until([] { return !testkit::spoken_texts().empty(); }))
        heard.spoken = testkit::spoken_texts().front();
    return heard;
}

}  // namespace

class CommandsTest : public CalendarFixture {};

TEST_F(CommandsTest, TSpeaksTheTimeOfTheCountrysZone) {
    struct Case {
        std::string country;
        std::string zone;
    };
    // "XX" stands for a country without a zone of its own and is expected to fall back to UTC.
    const Case cases[] = {{"KR", "Asia/Seoul"}, {"US", "America/New_York"}, {"XX", "UTC"}};
    // One window serves all the cases, so each key press has to pick up the country stored just
    // before it.
    CalendarFrame& f = open_frame();
    for (const Case& c : cases) {
        select_stored_country(c.country);
        ASSERT_EQ(config::current_country_code(), c.country);
        const TimeHeard heard = press_time_key(f);
        // The second may turn during the key press: with `before` at 10:00:00.999 and `after` at
        // 10:00:01.001, either clock text is right.
        EXPECT_TRUE(heard.spoken == "The current time is " + clock_in(c.zone, heard.before) ||
                    heard.spoken == "The current time is " + clock_in(c.zone, heard.after))
            << c.country << ": " << heard.spoken;
        // Waiting for the sound here keeps a late one from landing in the recordings of the next
        // country.
        ASSERT_TRUE(wait_for_sound("tik.wav"));
    }
}

TEST_F(CommandsTest, TUsesTheTwentyFourHourClockWhereTheLocaleHasNoAmPm) {
    // The Indonesian time locale of the Windows C runtime under wine names AM and PM, so the
    // window keeps the twelve-hour clock there; whether Windows' own does too is still open.
    if (platform::os::is_windows) GTEST_SKIP() << "the Indonesian time locale has AM and PM under wine";
    select_stored_country("ID");
    CalendarFrame& f = open_frame();
    // Follows select_stored_country, which stores English as the language.
    config::set_global_language("id");  // the Indonesian time locale has no AM/PM designators
    const TimeHeard heard = press_time_key(f);
    // The sentence itself may come translated; the clock must close it, with nothing after it.
    const auto ends_with_clock = [&heard](std::chrono::system_clock::time_point when) {
        // The leading blank makes the clock a word of its own, so extra characters joined to the
        // front of the hour do not pass.
        const std::string clock = " " + date::format("%H:%M:%S", wall_clock("Asia/Jakarta", when));
        // The size test keeps the subtraction below from wrapping round on a short or empty text.
        // " 14:05:09" has 9 characters, so a text of 30 is compared from position 21.
        return heard.spoken.size() > clock.size() &&
               heard.spoken.compare(heard.spoken.size() - clock.size(), clock.size(), clock) == 0;
    };
    EXPECT_TRUE(ends_with_clock(heard.before) || ends_with_clock(heard.after)) << heard.spoken;
}

TEST_F(CommandsTest, RRefetchesTheYearAndAnnouncesInOrder) {
    server.set_public_holidays(2025, R"([{"date": "2025-03-06", "localName": "Spring Day", "types": ["Public"]}])");
    CalendarFrame& f = open_frame_at(2025, 3, 6);
    // Replaced after the window has opened with the first name, so "Renewed" can appear only if R
    // really fetches the year again.
    server.set_public_holidays(2025, R"([{"date": "2025-03-06", "localName": "Spring Day Renewed", "types": ["Public"]}])");
    // Holding the answer back makes the time between key and result observable: one text and no
    // more.
    server.hold_year(2025);
    EXPECT_TRUE(send_key(f, 'R').taken_by_char_hook);
    ASSERT_TRUE(wait_for_text("Refreshing data for 2025..."));
    settle();
    EXPECT_EQ(testkit::spoken_texts().size(), 1u);

    server.release_year(2025);
    ASSERT_TRUE(wait_for_text("Red Day: Spring Day Renewed (Public)"));
    // The three sounds are one move.wav and two info.wav, counted below.
    ASSERT_TRUE(pump_until([] { return testkit::played_sounds().size() >= 3; }));
    ASSERT_TRUE(pump_until([] { return testkit::spoken_texts().size() >= 5; }));
    // Gives a surplus text time to arrive, so that the exact count after it can catch a sixth.
    settle();
    const std::vector<std::string> spoken = testkit::spoken_texts();
    ASSERT_EQ(spoken.size(), 5u);
    EXPECT_EQ(spoken[0], "Refreshing data for 2025...");
    // The opening text is checked by position. The other four may come in any order, but a
    // repeated or missing one still fails.
    const std::multiset<std::string> rest(spoken.begin() + 1, spoken.end());
    EXPECT_EQ(rest, (std::multiset<std::string>{"We are currently in 2025.",
                                                 "Thursday, March 06, 2025",
                                                 "Data refresh attempt complete.",
                                                 "Red Day: Spring Day Renewed (Public)"}));
    EXPECT_EQ(count_played("move.wav"), 1);
    EXPECT_EQ(count_played("info.wav"), 2);
    EXPECT_EQ(f.holiday_info_text->GetLabel(), "Red Day: Spring Day Renewed (Public)");
}

TEST_F(CommandsTest, ARefreshOvertakenByAYearChangeNeverCompletes) {
    // On the last day of the year a single step to the right changes the year while the answer for
    // 2025 is held.
    CalendarFrame& f = open_frame_at(2025, 12, 31);
    server.hold_year(2025);
    send_key(f, 'R');
    ASSERT_TRUE(wait_for_text("Refreshing data for 2025..."));
    send_key(f, WXK_RIGHT);
    ASSERT_TRUE(wait_for_text("Thursday, January 01, 2026"));
    server.release_year(2025);
    // The log line proves that the late answer was handled. Without this wait the zero count below
    // could pass merely because nothing had arrived yet.
    ASSERT_TRUE(wait_for_log("Data for year 2025 loaded, but view is now for a different year (2026). Discarding."));
    settle();
    EXPECT_EQ(count_spoken("Data refresh attempt complete."), 0);
    EXPECT_EQ(f.current_year_of_data, 2026);
}

TEST_F(CommandsTest, QuitAnsweredNoKeepsTheWindowAsItWas) {
    CalendarFrame& f = open_frame_at(2025, 3, 5);
    const wxString date_label = f.date_display_text->GetLabel();
    // The conversions give both elements one type, which a braced list in a range-for needs; 'Q'
    // is a char and WXK_ESCAPE an enumerator.
    for (int key : {int('Q'), int(WXK_ESCAPE)}) {
        // The hook answers the modal dialog with No instead of showing it, and the test fails if
        // no message dialog is opened.
        wxTEST_DIALOG(send_key(f, key),
                      wxExpectModal<wxMessageDialog>(wxID_NO).Describe("exit confirmation"));
        pump();
    }
    // Lets late speech or sounds arrive before the checks that there were none.
    settle();
    EXPECT_TRUE(f.IsShown());
    EXPECT_FALSE(f.IsBeingDeleted());
    EXPECT_EQ(f.current_date, ui::Date(date::year{2025} / 3 / 5));
    EXPECT_EQ(f.date_display_text->GetLabel(), date_label);
    EXPECT_TRUE(testkit::spoken_texts().empty());
    EXPECT_TRUE(testkit::played_sounds().empty());
}

TEST_F(CommandsTest, EscapeAnsweredYesDestroysTheWindow) {
    open_frame();
    // A weak reference turns null when the window is destroyed, so it can be tested where a plain
    // pointer would dangle.
    wxWeakRef<CalendarFrame> alive(frame);
    wxTEST_DIALOG(send_key(*frame, WXK_ESCAPE),
                  wxExpectModal<wxMessageDialog>(wxID_YES).Describe("exit confirmation"));
    // wxWidgets puts off deleting a top-level window until the event loop is idle, so events must
    // run before the check.
    pump();
    EXPECT_FALSE(alive);
    // The fixture's pointer refers to a deleted window by now; clearing it keeps later code from
    // using it.
    frame = nullptr;
    settle();
    EXPECT_TRUE(testkit::spoken_texts().empty());
}

TEST_F(CommandsTest, AForcedCloseAnsweredNoIsNeitherVetoedNorCarriedOut) {
    CalendarFrame& f = open_frame();
    // The event is built by hand and sent straight to the window so that its veto state can be
    // read afterwards. With SetCanVeto(false) it is the kind of event that Close(true) sends.
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, f.GetId());
    close.SetEventObject(&f);
    close.SetCanVeto(false);
    wxTEST_DIALOG(f.HandleWindowEvent(close),
                  wxExpectModal<wxMessageDialog>(wxID_NO).Describe("exit confirmation"));
    pump();
    EXPECT_FALSE(close.GetVeto());
    EXPECT_FALSE(f.IsBeingDeleted());

    // The counterpart: the same answer to a close that may be refused does veto it.
    wxCloseEvent vetoable(wxEVT_CLOSE_WINDOW, f.GetId());
    vetoable.SetEventObject(&f);
    vetoable.SetCanVeto(true);
    wxTEST_DIALOG(f.HandleWindowEvent(vetoable),
                  wxExpectModal<wxMessageDialog>(wxID_NO).Describe("exit confirmation"));
    EXPECT_TRUE(vetoable.GetVeto());
}

TEST_F(CommandsTest, AFailingCommandIsReportedAndTheNextKeyWorks) {
    // A translation naming a placeholder the program does not fill makes the time command fail.
    const auto catalogue = program_dir.path() / "locales" / "id" / "LC_MESSAGES" / "messages.mo";
    std::filesystem::create_directories(catalogue.parent_path());
    // Written before the language is switched, so that the catalogue is there to be loaded. The
    // program supplies `time` but the translation asks for `jam`, so formatting the sentence
    // fails. The second entry lets the failure text be recognised in Indonesian.
    testkit::write_all(catalogue, testkit::mo_bytes({{"The current time is {time}", "Jam {jam}"},
                                                     {"The command failed.", "Perintah gagal."}}));
    CalendarFrame& f = open_frame_at(2025, 3, 5);
    config::set_global_language("id");
    // The key counts as handled even though its command fails.
    EXPECT_TRUE(send_key(f, 'T').taken_by_char_hook);
    ASSERT_TRUE(wait_for_text("Perintah gagal."));
    EXPECT_TRUE(wait_for_log("ERROR - ui - Failure while handling a key"));
    settle();
    // The failed command must not play the sound that goes with a spoken time.
    EXPECT_EQ(count_played("tik.wav"), 0);

    // One step from 5 to 6 March shows that the failure left key handling working.
    send_key(f, WXK_RIGHT);
    EXPECT_EQ(f.current_date, ui::Date(date::year{2025} / 3 / 6));
    EXPECT_TRUE(wait_for_sound("move.wav"));
}
