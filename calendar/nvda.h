#pragma once
// The calendar's voice: the screen reader's controller client library, loaded once at start-up.
#include <string>

namespace nvda {

// Looks for the library in the current working directory, fetches it when missing, verifies and
// loads it. Never fails toward the caller.
void setup();

// True once the library is loaded and exports its speaking function.
bool NVDA_LOADED();

// Speaks `text` (UTF-8) and returns at once, from any thread.
void speak(const std::string& text);

}  // namespace nvda
