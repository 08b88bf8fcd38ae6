/*
 * Shows a history text read-only in a modal dialog, where the Close button and Escape both go
 * through OnClose, which ends the modal loop with wxID_OK.
 */
#include "ui/HistoryDialog.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "ui/screen_reader.h"
#include "ui/wxtext.h"

HistoryDialog::HistoryDialog(wxWindow* parent, const std::string& title,
                             const std::string& history_text)
    : _(config::get_translation_func()) {
    // The base was constructed without a window, so this must come before the children that take
    // the dialog as parent.
    Create(parent, wxID_ANY, ui::to_wx(title), wxDefaultPosition, wxSize(450, 350),
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* panel = new wxPanel(this);
    auto* vbox = new wxBoxSizer(wxVERTICAL);
    history_display = new wxTextCtrl(
        panel, wxID_ANY, ui::to_wx(history_text), wxDefaultPosition, wxDefaultSize,
        wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxVSCROLL | wxBORDER_SUNKEN);
    ui::set_accessible_name(*history_display, title);  // it has no label: the title says what it holds
    auto* close_button = new wxButton(panel, wxID_ANY, ui::to_wx(_("&Close")));
    close_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnClose(&event); });
    vbox->Add(history_display, 1, wxEXPAND | wxALL, 10);
    vbox->Add(close_button, 0, wxALIGN_CENTER | wxBOTTOM | wxTOP, 10);
    panel->SetSizer(vbox);
    CentreOnParent();
    history_display->SetFocus();
    // The hook sees a key before the focused text field does, so Escape closes the dialog from
    // there too.
    Bind(wxEVT_CHAR_HOOK, &HistoryDialog::OnCharHook, this);
}

void HistoryDialog::OnClose(wxCommandEvent*) { EndModal(wxID_OK); }

void HistoryDialog::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        OnClose();
        return;
    }
    // Without this the arrows and Tab would never reach the text field or the button.
    event.Skip();
}
