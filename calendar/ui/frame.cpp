// Construction of the main window, its bindings, the key help and closing.
#include "ui.h"

#include <wx/msgdlg.h>

#include "config.h"
#include "ui/dates.h"
#include "ui/screen_reader.h"
#include "ui/wxtext.h"

namespace ui {

// Builds the window in dependent steps: translator, native frame, state, controls, event bindings,
// and then a threaded load of today's year whose callback does the initial display. Closing goes
// through a confirmation that destroys the frame on Yes and otherwise vetoes the event where that
// is allowed.
const vlog::Logger& logger() { return vlog::get("ui"); }

Settings& settings() {
    static Settings s;
    return s;
}

}  // namespace ui

using ui::to_wx;

CalendarFrame::CalendarFrame(wxWindow* parent, const wxString& title_text) {
    _ = config::get_translation_func();
    Create(parent, wxID_ANY, to_wx(_(ui::from_wx(title_text))), wxDefaultPosition,
           wxSize(480, 350));
    current_date = ui::today_local();
    panel = new wxPanel(this);
    title = ui::from_wx(title_text);
    active_filters = {{"red_date_status", ui::FILTER_RED_DATE_ALL},
                      {"selected_event_type", ui::FILTER_TYPE_ALL}};
    current_year_full_events = std::make_shared<const holiday_checker::YearEvents>();
    setup_ui();
    bind_events();
    ui::cut_speech_at_every_key();
    _load_data_for_current_year_threaded(ui::year_of(current_date), false,
                                         [this] { _initial_display_setup(); });
    Centre();
    Show();
    panel->SetFocus();
}

void CalendarFrame::bind_events() {
    panel->Bind(wxEVT_KEY_DOWN, &CalendarFrame::on_key_down, this);
    // The hook sees a key before the focused control does. on_key_down skips only keys it did not
    // act on, so a handled key does not arrive again as a key-down.
    Bind(wxEVT_CHAR_HOOK, &CalendarFrame::on_key_down, this);
    Bind(wxEVT_CLOSE_WINDOW, &CalendarFrame::on_close_app, this);
}

std::string CalendarFrame::get_instructions_text() {
    _ = config::get_translation_func();
    return _("L:Lang|C:Country|F:Filter|I:History|R:Refresh|T:Time|B:Feedback|U:Update|H:Help|"
             "Q:Quit|Arrows:Nav|Space:Info|Enter:Search");
}

void CalendarFrame::on_close_app(wxCloseEvent& event) {
    _ = config::get_translation_func();
    int answer;
    {
        wxMessageDialog confirm(this, to_wx(_("Are you sure you want to exit?")),
                                to_wx(_("Confirm Exit")), wxYES_NO | wxICON_QUESTION);
        answer = confirm.ShowModal();
    }
    if (answer == wxID_YES) {
        // Workers still running are abandoned: their results find no window and are dropped.
        Destroy();
    } else if (event.CanVeto()) {
        event.Veto();
    }
}
