// The web search for the shown date: placeholder body.
#include "ui.h"

void CalendarFrame::search_holiday_online_threaded() {}
