#pragma once
// What the screen reader needs of the calendar's windows beyond their texts: every key press cuts
// what is still waiting to be said, and every control it can focus carries a name.
#include <string>

class wxCheckBox;
class wxWindow;

namespace ui {

// From now on, every key press in any window of the calendar cuts the speech line (nvda::cut)
// before the key is handled, as the screen reader itself stops speaking at a key. Once per run.
void cut_speech_at_every_key();

// `name` becomes what the screen reader says for `window` (its accessible name).
void set_accessible_name(wxWindow& window, const std::string& name);

// Gives `box` the label `text` (one piece, no line breaks) shown in lines no wider than `width`
// pixels; the screen reader still says the whole text as the box's name.
void set_wrapped_label(wxCheckBox& box, const std::string& text, int width);

}  // namespace ui
