#pragma once
#include <wx/dialog.h>

// Tells the user that every installed file is current.
class NoUpdateDialog : public wxDialog {
public:
    explicit NoUpdateDialog(wxWindow* parent);
    void on_close(wxCommandEvent& event);
};
