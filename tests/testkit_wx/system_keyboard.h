#pragma once
// The system's own keyboard, typed into without the toolkit: its key simulator on Linux waits
// until each key has been handled, which no user's hands do.
#include <string>

namespace testkit_wx {

// Types `keys` (xdotool names, blank-separated) a millisecond apart into the window in front;
// `native_window` (the toolkit's handle of it) is brought to the front first where the system
// needs that. Returns once the system has every key, none handled yet. False when a key could
// not be typed.
bool type_on_system_keyboard(void* native_window, const std::string& keys);

}  // namespace testkit_wx
