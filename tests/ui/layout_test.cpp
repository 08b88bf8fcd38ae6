// The seven rows of the main window as the user's screen shows them.
#include <gtest/gtest.h>
#include <wx/sizer.h>

#include "testkit_wx.h"

using namespace testkit_wx;

// Checks the main window's sizer and controls against literal values, then feeds event texts and a
// key move through a live frame to see that the layout holds. Two tests pass a hand-made record
// straight to _finalize_holiday_info_update, so the text shown does not depend on what the server
// offers.
class LayoutTest : public CalendarFixture {};

TEST_F(LayoutTest, SevenRowsInOrderWithTheirFlagsBordersAndFonts) {
    CalendarFrame& f = open_frame();
    struct Row {
        wxStaticText* control;
        int flags;
        int border;
        int point_size;  // 0: the panel's font
        // Compared only when point_size is set, so the false in rows of size 0 checks nothing.
        bool bold;
    };
    const int heading = wxALL | wxEXPAND;
    const Row rows[] = {
        {f.date_display_label, heading, 5, 0, false},
        {f.date_display_text, wxALL | wxALIGN_CENTER_HORIZONTAL, 5, 18, true},
        {f.holiday_info_label, heading, 5, 0, false},
        {f.holiday_info_text, heading, 5, 12, false},
        {f.filter_status_label, heading, 5, 0, false},
        {f.filter_status_text, heading, 5, 0, false},
        {f.instructions_display, heading, 10, 0, false},
    };
    wxSizer* sizer = f.panel->GetSizer();
    // Both checks end the test on failure, because the loop below dereferences the sizer and reads
    // its items by index.
    ASSERT_NE(sizer, nullptr);
    ASSERT_EQ(sizer->GetItemCount(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const wxSizerItem* item = sizer->GetItem(i);
        EXPECT_EQ(item->GetWindow(), rows[i].control) << i;
        EXPECT_EQ(item->GetProportion(), 0) << i;
        EXPECT_EQ(item->GetFlag() & ~wxALIGN_TOP, rows[i].flags) << i;
        EXPECT_EQ(item->GetBorder(), rows[i].border) << i;
        EXPECT_EQ(rows[i].control->GetParent(), f.panel) << i;
        if (rows[i].point_size) {
            EXPECT_EQ(rows[i].control->GetFont().GetPointSize(), rows[i].point_size) << i;
            // Compares two truth values, so a row that is not bold accepts any weight other than
            // wxFONTWEIGHT_BOLD.
            EXPECT_EQ(rows[i].control->GetFont().GetWeight() == wxFONTWEIGHT_BOLD, rows[i].bold) << i;
        }
    }
    EXPECT_TRUE(f.holiday_info_text->HasFlag(wxST_ELLIPSIZE_END));
    EXPECT_EQ(f.GetSize(), wxSize(480, 350));
    EXPECT_EQ(f.date_display_label_key, "Current Date:");
    EXPECT_EQ(f.holiday_info_label_key, "Events / Status:");
    EXPECT_EQ(f.filter_status_label_key, "Active Filter:");
}

TEST_F(LayoutTest, ALongEventTextStaysOnOneLineAndMovesNothing) {
    CalendarFrame& f = open_frame_at(2025, 3, 5);
    // Position and height are measured before the update, so the test compares the window with
    // itself and not with pixel numbers that vary with the fonts.
    const wxPoint filter_row = f.filter_status_label->GetPosition();
    const int height = f.holiday_info_text->GetSize().GetHeight();
    f._finalize_holiday_info_update(
        [] {
            holidays::DateLookupRecord r;
            r.resolution_type = "nager_only";
            // 400 wide letters cannot fit in a window 480 pixels wide, so the label has to shorten
            // the text.
            r.name = std::string(400, 'W');
            r.type = "Public";
            return r;
        }(),
        f.current_date, false);
    // Pending events run first, so a layout that was queued and not done at once still shows in
    // the sizes below.
    pump();
    EXPECT_EQ(f.holiday_info_text->GetSize().GetHeight(), height);
    EXPECT_LE(f.holiday_info_text->GetSize().GetWidth(), f.panel->GetClientSize().GetWidth());
    EXPECT_EQ(f.filter_status_label->GetPosition(), filter_row);
}

TEST_F(LayoutTest, AnAmpersandInAnEventNameIsShownAsWritten) {
    CalendarFrame& f = open_frame_at(2025, 3, 5);
    holidays::DateLookupRecord r;
    r.resolution_type = "custom_red_day";
    r.name = "Saints & Heroes";
    // With an empty type the expected text has no bracketed part, unlike "Red Day: Spring Day
    // (Public)".
    r.type = "";
    f._finalize_holiday_info_update(r, f.current_date, false);
    // GetLabelText strips mnemonic markers. A lone ampersand would count as a marker and vanish,
    // so the name comes back whole only if the label holds it escaped.
    EXPECT_EQ(f.holiday_info_text->GetLabelText(), "Red Day: Saints & Heroes");
}

TEST_F(LayoutTest, TheDateIsCentredAgainAfterAMoveChangesItsLength) {
    CalendarFrame& f = open_frame_at(2025, 9, 24);
    // Half of the free width must lie to the left, give or take a pixel for the integer division.
    // With a panel of 480 and a label of 301, 179 / 2 gives 89, so x may be 88 to 90.
    auto centred = [&] {
        const int free_width = f.panel->GetClientSize().GetWidth() - f.date_display_text->GetSize().GetWidth();
        return std::abs(f.date_display_text->GetPosition().x - free_width / 2) <= 1;
    };
    ASSERT_TRUE(centred());
    // The first label is "Wednesday, September 24, 2025". A position kept from that width would
    // leave the shorter October label off centre.
    const int wide = f.date_display_text->GetSize().GetWidth();
    send_key(f, WXK_DOWN);  // Friday, October 24, 2025: a shorter label
    ASSERT_EQ(f.date_display_text->GetLabel(), "Friday, October 24, 2025");
    EXPECT_LT(f.date_display_text->GetSize().GetWidth(), wide);
    EXPECT_TRUE(centred()) << f.date_display_text->GetPosition().x;
}
