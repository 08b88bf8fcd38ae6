#pragma once
// The feedback dialog (key B): the controls of one run, shared by its button handlers.
#include <memory>

class CalendarFrame;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxDialog;
class wxTextCtrl;

namespace ui {

struct FeedbackDialog {
    CalendarFrame* frame = nullptr;  // its `_` translates every text of the run
    wxDialog* dialog = nullptr;
    wxBoxSizer* vbox = nullptr;
    wxTextCtrl* txt_title = nullptr;
    wxTextCtrl* txt_message = nullptr;
    wxBoxSizer* hbox_file = nullptr;
    wxTextCtrl* txt_filepath = nullptr;
    wxButton* btn_browse = nullptr;
    wxCheckBox* chk_agree = nullptr;
    wxBoxSizer* hbox_btns = nullptr;
    wxButton* btn_submit = nullptr;
    wxButton* btn_cancel = nullptr;

    void onBrowseFB(wxCommandEvent& evt);
    void on_cancel(wxCommandEvent& evt);
    void onSubmitFB(wxCommandEvent& evt);
};

// Creates the dialog over `frame`, its controls in tab order, and binds the three buttons (the
// bindings keep the parts alive). The caller runs it modally and destroys it.
std::shared_ptr<FeedbackDialog> build_feedback_dialog(CalendarFrame& frame);

}  // namespace ui
