/*
 * Builds a small centred dialog with a fixed message and a button that closes it.
 */
#include "NoUpdateDialog.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

NoUpdateDialog::NoUpdateDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Updater", wxDefaultPosition, wxSize(350, 150)) {
    auto* panel = new wxPanel(this);
    auto* vbox = new wxBoxSizer(wxVERTICAL);
    const wxString label_text = "There is no update available. \nYou already uses the latest version.";
    auto* label = new wxStaticText(panel, wxID_ANY, label_text, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTER);
    // This spacer and the equal one below the label share the spare height, which keeps the text
    // in the middle above the button.
    vbox->AddStretchSpacer(1);
    vbox->Add(label, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 15);
    vbox->AddStretchSpacer(1);
    auto* close_btn = new wxButton(panel, wxID_ANY, "&Close");
    close_btn->Bind(wxEVT_BUTTON, &NoUpdateDialog::on_close, this);
    vbox->Add(close_btn, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
    panel->SetSizer(vbox);
    Centre();
}

// For a modal dialog this ends ShowModal; the object itself remains until its creator destroys it.
void NoUpdateDialog::on_close(wxCommandEvent&) { Close(); }
