#include <windows.h>
#include <shellapi.h>

#include <mutex>

#include "platform/browser.h"
#include "platform/process.h"
#include "wide.h"

namespace platform::browser {
namespace {

std::mutex& opener_mutex() {
    static auto* m = new std::mutex;  // never destroyed: detached workers may still open pages
    return *m;
}
// Empty: the shell's own "open", which knows the user's default browser.
std::string& opener() {
    static auto* p = new std::string;
    return *p;
}

// ShellExecute's result is above 32 on success; below, it is an error code of its own.
void shell_open(const std::string& url) {
    std::wstring target = windows::widen(url);
    auto rc = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (rc <= 32) throw process::Error("cannot open " + url + ": " + windows::error_text(static_cast<DWORD>(rc)));
}

}  // namespace

void open_url(const std::string& url) {
    std::string program;
    {
        std::lock_guard<std::mutex> lock(opener_mutex());
        program = opener();
    }
    if (program.empty()) return shell_open(url);
    if (program.find_first_of("/\\") == std::string::npos) {
        std::string found = process::find_in_path(program);
        if (found.empty()) throw process::Error(program + " not found on PATH");
        program = found;
    }
    process::start_detached({program, url});
}

void set_opener(const std::string& program) {
    std::lock_guard<std::mutex> lock(opener_mutex());
    opener() = program;
}

}  // namespace platform::browser
