// Placeholder until the sound module lands.
#include "sounds.h"

namespace sounds {
void play(const std::string&) {}
}  // namespace sounds
