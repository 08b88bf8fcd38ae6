#pragma once
// Reading the event filter map.
#include "navigation.h"
#include "ui/module.h"

namespace ui {

// The value under "red_date_status" or "selected_event_type"; a key the map lacks reads as
// "all", the default of both.
using navigation::filter_value;

}  // namespace ui
