// The names a screen reader gets when it asks a window for its accessible object, as NVDA asks:
// the controls that have no label of their own, and the feedback consent, whose label is broken
// into lines to keep the dialog narrow while its name is the whole text in one piece.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "platform/utf16.h"
#include "testkit_wx.h"
#include "ui/HistoryDialog.h"
#include "ui/feedback_dialog.h"
#include "ui/wxtext.h"

using namespace testkit_wx;

namespace {

std::string accessible_name(wxWindow& window) {
    IAccessible* accessible = nullptr;
    const HRESULT got = AccessibleObjectFromWindow(static_cast<HWND>(window.GetHandle()), static_cast<DWORD>(OBJID_CLIENT),
                                                   __uuidof(IAccessible), reinterpret_cast<void**>(&accessible));
    if (FAILED(got) || !accessible) return "(no accessible object)";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string text = "(no name)";
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name) {
        text = platform::utf16::to_utf8(reinterpret_cast<const char16_t*>(name));
        SysFreeString(name);
    }
    accessible->Release();
    return text;
}

class WindowsAccessibleNames : public CalendarFixture {};

TEST_F(WindowsAccessibleNames, UnlabelledControlsAndTheConsentAreNamed) {
    CalendarFrame& f = open_frame();
    EXPECT_EQ(accessible_name(*f.panel), "Current Date:");

    auto feedback = ui::build_feedback_dialog(f);
    feedback->dialog->Show();
    pump();
    const std::string consent = ui::from_wx(feedback->chk_agree->GetLabel());
    EXPECT_NE(consent.find('\n'), std::string::npos) << "the label is shown in lines";
    std::string whole = consent;
    for (char& c : whole) {
        if (c == '\n') c = ' ';
    }
    EXPECT_EQ(accessible_name(*feedback->chk_agree), whole);
    EXPECT_EQ(accessible_name(*feedback->txt_filepath), "Attach .log File");
    EXPECT_EQ(accessible_name(*feedback->txt_message), "Message *");
    feedback->dialog->Destroy();

    auto* history = new HistoryDialog(&f, "History for: Nyepi", "A parade.");
    history->Show();
    pump();
    EXPECT_EQ(accessible_name(*history->history_display), "History for: Nyepi");
    history->Destroy();
    pump();
}

}  // namespace
