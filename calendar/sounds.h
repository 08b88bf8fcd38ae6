#pragma once
// Short sound effects from the "sounds" folder of the program folder.
#include <string>

namespace sounds {

// Stops the playing sound and plays `sound_file` asynchronously; returns at once.
void play(const std::string& sound_file);

}  // namespace sounds
