#pragma once
// Threads that run on by themselves: nobody waits for them, and they may still run when the
// program ends. Speech, sounds and the window's workers each start one per call.
#include <functional>

namespace platform::thread {

// Runs `body` on a new thread and returns at once; the thread ends with `body`. Every body that
// was started runs exactly once, also when threads start and end by the hundred on a loaded
// machine. An exception escaping `body` ends the program, as with std::thread. Throws
// std::system_error when the system cannot start a thread (the body then never runs).
void start_detached(std::function<void()> body);

}  // namespace platform::thread
