#pragma once
// The dialog that edits a copy of the main window's event filter.
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "config.h"
#include "ui/module.h"

class wxButton;
class wxChoice;
class wxCommandEvent;
class wxFocusEvent;
class wxKeyEvent;
class wxPanel;
class wxRadioBox;

class FilterDialog : public wxDialog {
public:
    // `title` is UTF-8, already translated. The first two entries of
    // `all_event_types_for_dialog` are the translated "All Types" and "All Events".
    FilterDialog(wxWindow* parent, const std::string& title, const ui::EventFilter& current_filters,
                 const std::vector<std::string>& all_event_types_for_dialog);

    void InitUI();
    void SetInitialValues();
    void OnApply(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    const ui::EventFilter& GetFilters() const { return current_filters; }

    config::TranslationFunc _;
    ui::EventFilter current_filters;
    std::vector<std::string> all_event_types_for_dialog;
    wxPanel* panel = nullptr;
    wxRadioBox* rb_red_date_status = nullptr;
    wxChoice* choice_event_type = nullptr;
    wxButton* apply_button = nullptr;
    wxButton* reset_button = nullptr;
    wxButton* close_button = nullptr;

private:
    wxString tr(const char* text) const;
    void select_type_entry(const std::string& text);
    bool choose_by_arrow(int key_code);
    void OnRadioKeyUp(wxKeyEvent& event);
    void OnRadioFocus(wxFocusEvent& event);
    bool arrow_pressed_here = false;  // the char hook chose already for this arrow key
    bool entered_by_arrow = false;    // the focus came into the group with this arrow key
};
