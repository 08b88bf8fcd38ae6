#include "platform/library.h"

#include <dlfcn.h>

#include <mutex>

namespace platform::library {
namespace {
// dlerror() is per thread but its text refers to the last call on that thread; a lock keeps the
// call and its error text together when two threads load at once.
std::mutex& dl_mutex() {
    static auto* m = new std::mutex;
    return *m;
}
}  // namespace

void check_architecture(const std::filesystem::path&) {}

Handle load(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> lock(dl_mutex());
    dlerror();
    void* h = dlopen(std::filesystem::absolute(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        throw LoadError(why ? why : "the library could not be loaded");
    }
    return h;
}

void* find_symbol(Handle library, const char* name) {
    if (!library) return nullptr;
    std::lock_guard<std::mutex> lock(dl_mutex());
    return dlsym(library, name);
}

}  // namespace platform::library
