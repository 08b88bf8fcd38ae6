// The event history command: placeholder body.
#include "ui.h"

void CalendarFrame::show_event_history() {}
