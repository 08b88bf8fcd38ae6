#include <thread>

#include "platform/thread.h"

namespace platform::thread {

void start_detached(std::function<void()> body) { std::thread(std::move(body)).detach(); }

}  // namespace platform::thread
