// The language and country choices: placeholder bodies.
#include "ui.h"

void CalendarFrame::show_language_dialog() {}

void CalendarFrame::show_country_dialog() {}
