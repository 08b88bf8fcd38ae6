// Test library that loads but does not export the speaking function.
#include "platform/export.h"

PLATFORM_EXPORT_C int vk_some_other_function() { return 7; }
