// The feedback dialog and the client address: placeholder bodies.
#include "ui.h"

std::string CalendarFrame::get_ip() { return "N/A"; }

void CalendarFrame::onFeedback_handler(wxEvent*) {}
