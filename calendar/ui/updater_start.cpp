// Starting Updater: placeholder bodies.
#include "ui.h"

void CalendarFrame::run_updater_thread_logic(std::string, std::string) {}

void CalendarFrame::onRunUpdater_handler(wxEvent*) {}
