/*
 * Opens a URL by starting a configurable program detached, with the URL as its argument. The
 * program's name is shared state behind one mutex; it is resolved anew at each opening, so a
 * change applies from the next call.
 */
#include "platform/browser.h"

#include <mutex>

#include "platform/process.h"

namespace platform::browser {
namespace {

const char* DEFAULT_OPENER = "xdg-open";

std::mutex& opener_mutex() {
    static auto* m = new std::mutex;  // never destroyed: detached workers may still open pages
    return *m;
}
std::string& opener() {
    static auto* p = new std::string(DEFAULT_OPENER);
    return *p;
}

std::string opener_path() {
    std::string program;
    {
        // Copied under the lock, so the PATH search runs without holding it.
        std::lock_guard<std::mutex> lock(opener_mutex());
        program = opener();
    }
    if (program.find('/') != std::string::npos) return program;
    std::string found = process::find_in_path(program);
    if (found.empty()) throw process::Error(program + " not found on PATH");
    return found;
}

}  // namespace

void open_url(const std::string& url) { process::start_detached({opener_path(), url}); }

void set_opener(const std::string& program) {
    std::lock_guard<std::mutex> lock(opener_mutex());
    // An empty name brings the default back.
    opener() = program.empty() ? DEFAULT_OPENER : program;
}

}  // namespace platform::browser
