// The feedback dialog (key B): its layout and bindings, the attachment choice, Cancel, and the
// client address sent with the system information.
#include "ui.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "config.h"
#include "feedback.h"
#include "platform/sysinfo.h"
#include "ui/feedback_dialog.h"
#include "ui/screen_reader.h"
#include "ui/wxtext.h"

namespace ui {
namespace {

// This text is also what _() is given to look up, so a change of wording here affects its
// translations too.
const char* CONSENT_TEXT =
    "By submitting this feedback, you confirm that the information you provide is truthful, "
    "relevant, and intended to help improve this application. Irrelevant or misleading "
    "submissions, including spam or inappropriate content, may be disregarded. By continuing, you "
    "agree to our terms and conditions regarding data usage during the beta testing phase.";

// The consent text is one long sentence: unwrapped, it made the dialog wider than the screen. It
// is shown in lines no wider than the dialog's own 500 pixels hold beside the check mark.
constexpr int CONSENT_WIDTH = 440;

// Rows 1 to 4: each label directly before its field, so the tab order reads label, field; the
// screen reader names each field by its label.
void add_text_fields(FeedbackDialog& d, const TranslationFunc& _) {
    d.vbox->Add(new wxStaticText(d.dialog, wxID_ANY, to_wx(_("Title *"))), 0, wxLEFT | wxTOP, 10);
    d.txt_title = new wxTextCtrl(d.dialog, wxID_ANY);
    set_accessible_name(*d.txt_title, _("Title *"));
    d.vbox->Add(d.txt_title, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    d.vbox->Add(new wxStaticText(d.dialog, wxID_ANY, to_wx(_("Message *"))), 0, wxLEFT | wxTOP, 10);
    d.txt_message = new wxTextCtrl(d.dialog, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxSize(-1, 100), wxTE_MULTILINE);
    set_accessible_name(*d.txt_message, _("Message *"));
    d.vbox->Add(d.txt_message, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
}

// Rows 5 to 7: the attachment, the consent, the two buttons.
void add_file_consent_and_buttons(FeedbackDialog& d, const TranslationFunc& _) {
    d.hbox_file = new wxBoxSizer(wxHORIZONTAL);
    d.txt_filepath = new wxTextCtrl(d.dialog, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, wxTE_READONLY);
    // The path's field has no label of its own: it holds what the button beside it attaches.
    set_accessible_name(*d.txt_filepath, _("Attach .log File"));
    d.hbox_file->Add(d.txt_filepath, 1, wxEXPAND | wxRIGHT, 5);
    d.btn_browse = new wxButton(d.dialog, wxID_ANY, to_wx(_("Attach .log File")));
    d.hbox_file->Add(d.btn_browse, 0, wxEXPAND, 0);
    d.vbox->Add(d.hbox_file, 0, wxEXPAND | wxALL, 10);
    d.chk_agree = new wxCheckBox(d.dialog, wxID_ANY, wxEmptyString);
    set_wrapped_label(*d.chk_agree, _(CONSENT_TEXT), CONSENT_WIDTH);
    d.vbox->Add(d.chk_agree, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    d.hbox_btns = new wxBoxSizer(wxHORIZONTAL);
    d.btn_submit = new wxButton(d.dialog, wxID_ANY, to_wx(_("Submit")));
    d.hbox_btns->Add(d.btn_submit, 0, wxRIGHT, 5);
    d.btn_cancel = new wxButton(d.dialog, wxID_ANY, to_wx(_("Cancel")));
    d.hbox_btns->Add(d.btn_cancel, 0, 0, 0);
    d.vbox->Add(d.hbox_btns, 0, wxALIGN_CENTER | wxALL, 10);
}

// Each handler holds its own shared pointer, so the parts live as long as the dialog's bindings
// do. Those bindings go away only with the window, which makes destroying the dialog necessary to
// release the parts.
void bind_buttons(const std::shared_ptr<FeedbackDialog>& d) {
    d->btn_browse->Bind(wxEVT_BUTTON, [d](wxCommandEvent& e) { d->onBrowseFB(e); });
    d->btn_submit->Bind(wxEVT_BUTTON, [d](wxCommandEvent& e) { d->onSubmitFB(e); });
    d->btn_cancel->Bind(wxEVT_BUTTON, [d](wxCommandEvent& e) { d->on_cancel(e); });
    // Escape ends the dialog as Cancel does, from whichever control has the focus.
    d->dialog->Bind(wxEVT_CHAR_HOOK, [d](wxKeyEvent& e) {
        if (e.GetKeyCode() != WXK_ESCAPE) {
            e.Skip();
            return;
        }
        // on_cancel expects a button event, so one is made up with the Cancel button's id. The key
        // itself is not skipped, which keeps the toolkit from handling Escape as well.
        wxCommandEvent cancel(wxEVT_BUTTON, d->btn_cancel->GetId());
        d->on_cancel(cancel);
    });
}

}  // namespace

std::shared_ptr<FeedbackDialog> build_feedback_dialog(CalendarFrame& frame) {
    // A reference, not a copy: the labels use whatever translation the frame holds now, so the
    // caller has to refresh it beforehand.
    const TranslationFunc& _ = frame._;
    auto d = std::make_shared<FeedbackDialog>();
    d->frame = &frame;
    d->dialog = new wxDialog(&frame, wxID_ANY, to_wx(_("Submit Feedback")), wxDefaultPosition,
                             wxSize(500, 450));
    d->vbox = new wxBoxSizer(wxVERTICAL);
    add_text_fields(*d, _);
    add_file_consent_and_buttons(*d, _);
    // The bindings reach through the button pointers, which are set only once the rows above have
    // been added.
    bind_buttons(d);
    d->dialog->SetSizer(d->vbox);
    // The dialog shrinks or grows to its contents here, replacing the size given at creation.
    // Centring comes after it, as it depends on the final size.
    d->dialog->Fit();
    d->dialog->CentreOnParent();
    return d;
}

void FeedbackDialog::onBrowseFB(wxCommandEvent&) {
    const TranslationFunc& _ = frame->_;
    wxFileDialog chooser(dialog, to_wx(_("Choose a .log file")), wxEmptyString, wxEmptyString,
                         to_wx(_("Log files (*.log)|*.log")), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Cancelling the file choice leaves an earlier chosen path in place.
    if (chooser.ShowModal() == wxID_CANCEL) return;
    // Only the path is kept at this point. The file is read on Submit, so it may have changed or
    // vanished by then, even though the chooser insisted on an existing one.
    txt_filepath->SetValue(chooser.GetPath());
}

// This ends the modal loop but does not delete the window; that is left to onFeedback_handler.
void FeedbackDialog::on_cancel(wxCommandEvent&) { dialog->EndModal(wxID_CANCEL); }

}  // namespace ui

std::string CalendarFrame::get_ip() {
    // When no local address can be determined, the text "N/A" is sent in its place.
    return platform::sysinfo::local_ipv4_toward(feedback::settings().ip_probe_address).value_or("N/A");
}

void CalendarFrame::onFeedback_handler(wxEvent*) {
    _ = config::get_translation_func();
    std::shared_ptr<ui::FeedbackDialog> parts = ui::build_feedback_dialog(*this);
    parts->dialog->ShowModal();
    // Ending a modal dialog merely hides it, so it has to be destroyed explicitly. The local
    // shared pointer keeps the parts valid until this call has been made, whether the dialog ended
    // by Submit, Cancel or Escape.
    parts->dialog->Destroy();
}
