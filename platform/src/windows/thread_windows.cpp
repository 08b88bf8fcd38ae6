// Detached threads straight from the system, not through std::thread. MinGW's thread library
// reuses its record of an ended thread for the next one it starts. A thread that ends before
// std::thread::detach() has reached it (its starter kept waiting on a loaded machine) leaves its
// record to be freed by detach(), and its own end, still under way, then marks the record as
// ended again once the next thread has taken it over: that thread's detach() frees its record
// before it has run, and it then runs nothing or another thread's body, or is handed a null one
// and the program falls over. Under wine about one thread in a hundred went so when each end
// took 2 ms longer; the library's code is the same on Windows.
#include <windows.h>

#include <functional>
#include <memory>
#include <system_error>

#include "platform/thread.h"

namespace platform::thread {
namespace {

DWORD WINAPI run(LPVOID owned) noexcept {
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(owned));
    (*body)();  // an exception ends the program here (noexcept), as it would on a std::thread
    return 0;
}

}  // namespace

void start_detached(std::function<void()> body) {
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    HANDLE thread = CreateThread(nullptr, 0, run, owned.get(), 0, nullptr);
    if (!thread)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "cannot start a thread");
    owned.release();  // the thread's own now
    CloseHandle(thread);
}

}  // namespace platform::thread
