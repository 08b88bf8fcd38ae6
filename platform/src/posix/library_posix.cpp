#include "platform/library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "../held_library.h"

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

void HeldFile::check_architecture() {}

// The loader reads the held descriptor by its name in /proc/self/fd. That descriptor stays open
// for the rest of the run once the library is loaded: the loader takes a later name it has seen
// for the library already loaded, so the number must never name another file.
Handle HeldFile::load() {
    const std::string path = impl_->path.native();
    if (!impl_->file) throw LoadError(path + ": the file cannot be read");
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(impl_->file->native());
    std::lock_guard<std::mutex> lock(dl_mutex());
    dlerror();
    void* h = dlopen(by_descriptor.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        std::string text = why ? why : "the library could not be loaded";
        // Its own error names the descriptor; the user knows the file.
        for (auto at = text.find(by_descriptor); at != std::string::npos; at = text.find(by_descriptor, at + path.size()))
            text.replace(at, by_descriptor.size(), path);
        throw LoadError(text);
    }
    impl_->file->keep_open();
    return h;
}

void* find_symbol(Handle library, const char* name) {
    if (!library) return nullptr;
    std::lock_guard<std::mutex> lock(dl_mutex());
    return dlsym(library, name);
}

}  // namespace platform::library
