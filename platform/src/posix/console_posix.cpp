#include "platform/console.h"

namespace platform::console {

// A POSIX program inherits its parent's streams, terminal or not: nothing to attach.
void attach_parent_console() {}

}  // namespace platform::console
