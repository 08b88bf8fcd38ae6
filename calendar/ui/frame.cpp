#include "ui.h"

CalendarFrame::CalendarFrame(wxWindow* parent, const wxString& title)
    : wxFrame(parent, wxID_ANY, title) {}
