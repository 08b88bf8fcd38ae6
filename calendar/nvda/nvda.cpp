// Placeholder until the speech module lands: prints what would be spoken.
#include "nvda.h"

#include <cstdio>

namespace nvda {
void setup() {}
bool NVDA_LOADED() { return false; }
void speak(const std::string& text) { std::printf("Simulated Speak (NVDA not loaded): %s\n", text.c_str()); }
}  // namespace nvda
