/*
 * A modal dialog edits its own copy of the event filter and reports through its modal result
 * whether to use it. The constructor creates the window, then InitUI builds and binds the
 * controls, then SetInitialValues copies the filter into them, so that order has to stay. OnApply
 * goes the other way, from the controls to the filter, before it ends with wxID_OK. The key and
 * focus handlers share two flags, so that one arrow press in the red-date group moves the choice
 * by one item at most.
 */
#include "ui/FilterDialog.h"

#include <algorithm>
#include <utility>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/statbox.h>

#include "ui/filter.h"
#include "ui/wxtext.h"

FilterDialog::FilterDialog(wxWindow* parent, const std::string& title,
                           const ui::EventFilter& current_filters,
                           const std::vector<std::string>& all_event_types_for_dialog)
    : _(config::get_translation_func()),
      current_filters(current_filters),
      all_event_types_for_dialog(all_event_types_for_dialog) {
    // The window itself comes into being here, not in the initializer list, so the panel and the
    // controls can only be made after it.
    Create(parent, wxID_ANY, ui::to_wx(title), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE);
    panel = new wxPanel(this);
    InitUI();
    SetInitialValues();
    CentreOnParent();
}

void FilterDialog::InitUI() {
    auto* vbox = new wxBoxSizer(wxVERTICAL);

    auto* red_date_sb = new wxStaticBox(panel, wxID_ANY, tr("Filter by Red Date Status"));
    auto* red_date_sbs = new wxStaticBoxSizer(red_date_sb, wxVERTICAL);
    wxArrayString red_choices;
    red_choices.Add(tr("All Dates"));
    red_choices.Add(tr("Red Dates Only"));
    rb_red_date_status = new wxRadioBox(panel, wxID_ANY, wxString(), wxDefaultPosition,
                                        wxDefaultSize, red_choices, 1, wxRA_SPECIFY_COLS);
    red_date_sbs->Add(rb_red_date_status, 0, wxALL | wxEXPAND, 5);
    vbox->Add(red_date_sbs, 0, wxALL | wxEXPAND, 10);

    auto* type_filter_sb = new wxStaticBox(panel, wxID_ANY, tr("Filter by Event Type"));
    auto* type_filter_sbs = new wxStaticBoxSizer(type_filter_sb, wxVERTICAL);
    wxArrayString actual_type_choices;
    for (const auto& text : all_event_types_for_dialog) actual_type_choices.Add(ui::to_wx(text));
    // With no types supplied, two general entries take their place. The list is therefore never
    // empty, and SetSelection(0) has an entry to land on.
    if (actual_type_choices.empty()) {
        actual_type_choices.Add(tr("All Types"));
        actual_type_choices.Add(tr("All Events"));
    }
    choice_event_type = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     actual_type_choices);
    type_filter_sbs->Add(choice_event_type, 0, wxALL | wxEXPAND, 5);
    vbox->Add(type_filter_sbs, 0, wxALL | wxEXPAND, 10);

    auto* hbox_buttons = new wxBoxSizer(wxHORIZONTAL);
    apply_button = new wxButton(panel, wxID_ANY, tr("&Apply"));
    reset_button = new wxButton(panel, wxID_ANY, tr("&Reset"));
    close_button = new wxButton(panel, wxID_ANY, tr("&Close"));
    hbox_buttons->Add(apply_button, 0);
    hbox_buttons->Add(reset_button, 0, wxLEFT, 5);
    hbox_buttons->Add(close_button, 0, wxLEFT, 5);
    vbox->Add(hbox_buttons, 0, wxALIGN_CENTER | wxTOP | wxBOTTOM, 10);

    panel->SetSizer(vbox);
    // The sizer belongs to the panel but sizes the dialog around it. The constructor centres only
    // afterwards, when the final size is known.
    vbox->Fit(this);

    apply_button->Bind(wxEVT_BUTTON, &FilterDialog::OnApply, this);
    reset_button->Bind(wxEVT_BUTTON, &FilterDialog::OnReset, this);
    close_button->Bind(wxEVT_BUTTON, &FilterDialog::OnClose, this);
    // Bound to the dialog, since a char hook travels up from the focused control. Key-up and focus
    // events do not travel to the parent, so those two are bound to the radio box itself.
    Bind(wxEVT_CHAR_HOOK, &FilterDialog::OnCharHook, this);
    rb_red_date_status->Bind(wxEVT_KEY_UP, &FilterDialog::OnRadioKeyUp, this);
    rb_red_date_status->Bind(wxEVT_SET_FOCUS, &FilterDialog::OnRadioFocus, this);
}

void FilterDialog::SetInitialValues() {
    const bool red_only =
        ui::filter_value(current_filters, "red_date_status") ==
        ui::FILTER_RED_DATE_RED_ONLY;
    rb_red_date_status->SetSelection(red_only ? 1 : 0);
    const std::string selected_type_value =
        ui::filter_value(current_filters, "selected_event_type");
    // The all-types filter takes entry 0 without looking at its text, so a supplied list has to
    // begin with that entry. The other values are searched for by their displayed text.
    if (selected_type_value == ui::FILTER_TYPE_ALL)
        choice_event_type->SetSelection(0);
    else if (selected_type_value == ui::FILTER_TYPE_ALL_EVENTS)
        select_type_entry(_("All Events"));
    else
        select_type_entry(selected_type_value);
}

// A filter value the shown year does not offer falls back to the first entry.
void FilterDialog::select_type_entry(const std::string& text) {
    const wxString wanted = ui::to_wx(text);
    for (unsigned i = 0; i < choice_event_type->GetCount(); ++i) {
        // The match is exact, including case, and the first of several equal entries wins.
        if (choice_event_type->GetString(i) == wanted) {
            choice_event_type->SetSelection(static_cast<int>(i));
            return;
        }
    }
    choice_event_type->SetSelection(0);
}

void FilterDialog::OnApply(wxCommandEvent&) {
    // Index 1 is the second string InitUI put into red_choices. Reordering the two there would
    // swap the meaning here and in SetInitialValues.
    current_filters["red_date_status"] = rb_red_date_status->GetSelection() == 1
                                             ? ui::FILTER_RED_DATE_RED_ONLY
                                             : ui::FILTER_RED_DATE_ALL;
    const std::string selected_choice_string = ui::from_wx(choice_event_type->GetStringSelection());
    std::string& selected_event_type = current_filters["selected_event_type"];
    // The two general entries are recognised by their translated labels and stored as filter
    // constants. Any other entry is stored as the text shown, which select_type_entry can find
    // again when the dialog is next opened.
    if (selected_choice_string == _("All Types"))
        selected_event_type = ui::FILTER_TYPE_ALL;
    else if (selected_choice_string == _("All Events"))
        selected_event_type = ui::FILTER_TYPE_ALL_EVENTS;
    else
        selected_event_type = selected_choice_string;
    EndModal(wxID_OK);
}

void FilterDialog::OnReset(wxCommandEvent&) {
    current_filters["red_date_status"] = ui::FILTER_RED_DATE_ALL;
    current_filters["selected_event_type"] = ui::FILTER_TYPE_ALL;
    // The controls are filled again from the reset filter and the dialog stays open. Only Apply
    // ends it with wxID_OK.
    SetInitialValues();
}

void FilterDialog::OnClose(wxCommandEvent&) { EndModal(wxID_CANCEL); }

void FilterDialog::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        EndModal(wxID_CANCEL);
        return;
    }
    // The object is tested first because choose_by_arrow changes the selection as a side effect. A
    // handled press is not skipped, so the toolkit does not move the selection a second time, and
    // the flag tells the coming key release that its work is done.
    if (event.GetEventObject() == rb_red_date_status && choose_by_arrow(event.GetKeyCode())) {
        arrow_pressed_here = true;
        return;
    }
    event.Skip();
}

// Where the toolkit moves the focus between the items itself, the press never reaches us: the
// release of the arrow key then chooses the item, which the focus has already reached.
void FilterDialog::OnRadioKeyUp(wxKeyEvent& event) {
    event.Skip();
    // This flag is taken out on a line of its own: inside the condition below, a set
    // arrow_pressed_here would end the test early and leave it standing for a later key. The
    // release of any key clears both flags.
    const bool entering = std::exchange(entered_by_arrow, false);
    if (std::exchange(arrow_pressed_here, false) || entering) return;
    choose_by_arrow(event.GetKeyCode());
}

// An arrow that brings the focus into the group from another control lands on the chosen item;
// its release must not choose another one.
void FilterDialog::OnRadioFocus(wxFocusEvent& event) {
    event.Skip();
    entered_by_arrow = false;
    // The keyboard is asked for its state at this moment, as a focus event does not carry the key
    // that caused it. Entering with Tab finds no arrow held and leaves the flag false.
    for (wxKeyCode key : {WXK_UP, WXK_DOWN, WXK_LEFT, WXK_RIGHT}) entered_by_arrow |= wxGetKeyState(key);
}

// An arrow key in the red-date group chooses the item it moves to, wrapping at the ends, as radio
// groups do for screen-reader users elsewhere; moving the focus alone would leave the user
// hearing one item while another stays chosen. The focus follows the chosen item.
bool FilterDialog::choose_by_arrow(int key_code) {
    int step = 0;
    if (key_code == WXK_UP || key_code == WXK_LEFT) step = -1;
    if (key_code == WXK_DOWN || key_code == WXK_RIGHT) step = 1;
    const int count = static_cast<int>(rb_red_date_status->GetCount());
    // False means the key was not used, and OnCharHook then passes it on. The test also keeps the
    // modulo below from dividing by zero.
    if (step == 0 || count == 0) return false;
    // A group with nothing selected reports -1, which is treated as the first item.
    const int current = std::max(rb_red_date_status->GetSelection(), 0);
    // Adding count keeps the left side of the modulo from going negative. With two items, up from
    // item 0 gives (0 - 1 + 2) % 2 = 1, and down from item 1 gives (1 + 1 + 2) % 2 = 0.
    rb_red_date_status->SetSelection((current + step + count) % count);
    rb_red_date_status->SetFocus();
    return true;
}

wxString FilterDialog::tr(const char* text) const { return ui::to_wx(_(text)); }
