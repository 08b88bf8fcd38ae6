#include "system_keyboard.h"

#include "win_driver.h"

namespace testkit_wx {

// The keys go to the system's input queue; the window takes them from there when its loop
// next runs.
bool type_on_system_keyboard(void* native_window, const std::string& keys) {
    return win_driver::type(static_cast<HWND>(native_window), keys, 1);
}

}  // namespace testkit_wx
