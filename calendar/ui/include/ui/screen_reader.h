#pragma once
// What the screen reader needs of the calendar's windows beyond their texts: every key press cuts
// what is still waiting to be said, and every control it can focus carries a name.
#include <string>

class wxWindow;

namespace ui {

// From now on, every key press in any window of the calendar cuts the speech line (nvda::cut)
// before the key is handled, as the screen reader itself stops speaking at a key. Once per run.
void cut_speech_at_every_key();

// `name` becomes what the screen reader says for `window` (its accessible name).
void set_accessible_name(wxWindow& window, const std::string& name);

}  // namespace ui
