#pragma once
// Holiday data: the year event lists, their caches and the encrypted cache file.
#include <string>

namespace holidays {

// Empty caches, the key decoded, the cache file loaded. Throws std::runtime_error when the key
// setting is unusable; nothing else escapes.
void setup();

}  // namespace holidays
