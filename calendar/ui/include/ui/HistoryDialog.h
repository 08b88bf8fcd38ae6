#pragma once
// The read-only view of an event's history text.
#include <string>

#include <wx/dialog.h>

#include "config.h"

class wxCommandEvent;
class wxKeyEvent;
class wxTextCtrl;

class HistoryDialog : public wxDialog {
public:
    // `title` and `history_text` are UTF-8 and shown exactly as given.
    HistoryDialog(wxWindow* parent, const std::string& title, const std::string& history_text);

    // Ends the modal run with wxID_OK; `event` is null when Escape asked for it.
    void OnClose(wxCommandEvent* event = nullptr);
    void OnCharHook(wxKeyEvent& event);

    config::TranslationFunc _;
    wxTextCtrl* history_display = nullptr;
};
