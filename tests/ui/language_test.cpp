// A language change relabels the window in place and reloads the shown year in the new language.
#include <gtest/gtest.h>

#include "config.h"
#include "testkit_wx.h"
#include "ui/dates.h"

using namespace testkit_wx;

class LanguageTest : public CalendarFixture {};

TEST_F(LanguageTest, IndonesianAndBackRelabelsHeadingsFilterTextKeyHelpAndTitle) {
    CalendarFrame& f = open_frame_at(2025, 3, 6);
    config::set_global_language("id");
    f.refresh_ui_text();
    // The labels are checked without pumping, because the relabelling is done when refresh_ui_text
    // returns. The reload of the year runs on and is waited for further down.
    EXPECT_EQ(f.date_display_label->GetLabel(), "Tanggal Saat Ini:");
    EXPECT_EQ(f.holiday_info_label->GetLabel(), "Acara / Status:");
    EXPECT_EQ(f.filter_status_label->GetLabel(), "Filter Aktif:");
    EXPECT_EQ(f.filter_status_text->GetLabel(), "Tidak Ada");
    EXPECT_EQ(f.instructions_display->GetLabel(),
              "L:Bahasa|C:Negara|F:Filter|I:Riwayat|R:Segarkan|T:Waktu|B:Masukan|U:Pembaruan|"
              "H:Bantuan|Q:Keluar|Panah:Navigasi|Spasi:Info|Enter:Cari");
    // No catalogue entry for this title: it stays as given.
    EXPECT_EQ(f.GetTitle(), "Velkaro 1.0.0-Beta.3");

    ASSERT_TRUE(wait_for_text("Upaya penyegaran data selesai."));
    EXPECT_TRUE(wait_for_text("Kita sekarang berada di tahun 2025."));
    EXPECT_TRUE(wait_for_text("Tidak ada yang istimewa pada tanggal ini."));
    // Formatted while Indonesian is still the current language, so this must stay ahead of the
    // switch back. The literal below guards against the window and this call being wrong in the
    // same way.
    const std::string date_in_indonesian = ui::format_date(f.current_date, "%A, %B %d, %Y");
    EXPECT_EQ(date_in_indonesian, "Kamis, Maret 06, 2025");
    EXPECT_EQ(f.date_display_text->GetLabel(), date_in_indonesian);

    config::set_global_language("en");
    f.refresh_ui_text();
    EXPECT_EQ(f.date_display_label->GetLabel(), "Current Date:");
    EXPECT_EQ(f.filter_status_text->GetLabel(), "None");
    // The date spoken in English shows that the second change also led to a new announcement, not
    // just to new labels.
    EXPECT_TRUE(wait_for_text("Thursday, March 06, 2025"));
}

TEST_F(LanguageTest, AControlMissingFromTheWindowIsSkipped) {
    CalendarFrame& f = open_frame();
    // Put in front of the real controls, so a loop that stopped at the unknown name would leave
    // the heading in English.
    f.controls_to_translate.insert(f.controls_to_translate.begin(),
                                   {"no_such_control", std::string("Current Date:")});
    config::set_global_language("id");
    f.refresh_ui_text();
    EXPECT_EQ(f.date_display_label->GetLabel(), "Tanggal Saat Ini:");
}

TEST_F(LanguageTest, AnActiveFilterIsDescribedAgainInTheNewLanguage) {
    CalendarFrame& f = open_frame();
    // Set directly on the frame, without the filter dialog. In the description below the two parts
    // are translated and joined with "; ", while the event type "Public" is data and stays as it
    // is.
    f.active_filters = {{"red_date_status", "red_only"}, {"selected_event_type", "Public"}};
    config::set_global_language("id");
    f.refresh_ui_text();
    EXPECT_EQ(f.filter_status_text->GetLabel(), "Hanya tanggal merah; Jenis: Public");
}

TEST_F(LanguageTest, TheTitleIsShownTranslatedAndKeptAsGiven) {
    // The language has to be set before the frame is built, because the constructor already shows
    // the translated title. The frame is stored in the fixture's member, so TearDown destroys it.
    config::set_global_language("id");
    // Any text with a catalogue entry shows the rule; the product's own title has none.
    frame = new CalendarFrame(nullptr, "Welcome to Velkaro.");
    EXPECT_EQ(frame->GetTitle(), "Selamat datang di Velkaro.");
    // The untranslated text is kept beside the shown one; the return to English below depends on
    // it.
    EXPECT_EQ(frame->title, "Welcome to Velkaro.");
    // Lets the first year's load finish before the language changes, as this frame was not opened
    // through the fixture's waiting helper.
    ASSERT_TRUE(pump_until([&] { return frame->current_year_of_data.has_value(); }));
    config::set_global_language("en");
    frame->refresh_ui_text();
    EXPECT_EQ(frame->GetTitle(), "Welcome to Velkaro.");
}
