#pragma once
// Short sound effects from the "sounds" folder of the program folder.
#include <string>

namespace sounds {

// Stops the playing sound and plays `sound_file` asynchronously; returns at once. A name of the
// form base*N (such as "click*3.wav") plays one of base1.wav .. baseN.wav at random.
void play(const std::string& sound_file);

// The program folder joined with "sounds" and `filename` (an absolute name replaces the folder).
std::string get_resource_path(const std::string& filename);

// The module's own voice for its two messages: the speech module's speak.
void speak(const std::string& text);

}  // namespace sounds
