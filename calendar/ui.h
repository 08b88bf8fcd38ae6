#pragma once
// The calendar's main window: a keyboard-only frame that speaks every move.

#include <wx/frame.h>
#include <wx/string.h>

class CalendarFrame : public wxFrame {
public:
    CalendarFrame(wxWindow* parent, const wxString& title);
};
