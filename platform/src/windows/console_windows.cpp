#include <windows.h>

#include <cstdio>

#include "platform/console.h"

namespace platform::console {
namespace {

// A stream that the parent handed over (a file, a pipe, its console) has a handle of a known type;
// a windowed program started without redirection has none.
bool connected(DWORD which) {
    HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

void reopen_on_console(DWORD which, FILE* stream) {
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return;
    SetStdHandle(which, console);
    if (std::freopen("CONOUT$", "w", stream)) std::setvbuf(stream, nullptr, _IONBF, 0);
}

}  // namespace

void attach_parent_console() {
    bool out = connected(STD_OUTPUT_HANDLE);
    bool err = connected(STD_ERROR_HANDLE);
    if (out && err) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!out) reopen_on_console(STD_OUTPUT_HANDLE, stdout);
    if (!err) reopen_on_console(STD_ERROR_HANDLE, stderr);
}

}  // namespace platform::console
