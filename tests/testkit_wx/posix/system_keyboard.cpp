#include "system_keyboard.h"

#include <cstdlib>

namespace testkit_wx {

// xdotool hands the keys to the X server's test extension and returns; the window reads them
// from the server when its loop next runs.
bool type_on_system_keyboard(void*, const std::string& keys) {
    return std::system(("xdotool key --delay 1 " + keys + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace testkit_wx
