#pragma once
// Reading the event filter map.
#include <string>

#include "ui/module.h"

namespace ui {

// The value under "red_date_status" or "selected_event_type"; a key the map lacks reads as
// "all", the default of both.
std::string filter_value(const EventFilter& filters, const char* key);

}  // namespace ui
