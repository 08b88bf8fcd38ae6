// Placeholder until the holiday data module lands.
#include "holidays.h"

namespace holidays {
void setup() {}
}  // namespace holidays
