#include <windows.h>

#include <cstdio>

#include "platform/console.h"
#include "wide.h"

namespace platform::console {
namespace {

bool is_console(HANDLE h) {
    DWORD mode = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

// A stream that the parent handed over (a file, a pipe) has a handle of a known type.
bool connected(DWORD which) {
    HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

// The parent's console, for one write: the program is attached to it only in here.
void write_to_parent_console(const std::string& text) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
        const std::wstring wide = windows::widen(text);
        DWORD written = 0;
        WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        CloseHandle(out);
    }
    FreeConsole();
}

}  // namespace

void leave_console() {
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        if (is_console(GetStdHandle(which))) SetStdHandle(which, nullptr);
    }
    FreeConsole();
}

void print_line(const std::string& line) {
    if (!connected(STD_OUTPUT_HANDLE)) return write_to_parent_console(line + "\r\n");
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace platform::console
