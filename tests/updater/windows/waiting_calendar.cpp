// A stand-in for the calendar in the Updater's tests under wine: it notes the folder it was
// started in ("started.txt" there) and then waits to be ended, as a running calendar does.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t folder[MAX_PATH] = {};
    DWORD n = GetCurrentDirectoryW(MAX_PATH, folder);
    HANDLE f = CreateFileW(L"started.txt", FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        char line[MAX_PATH * 3] = {};
        int bytes = WideCharToMultiByte(CP_UTF8, 0, folder, static_cast<int>(n), line, sizeof line - 1, nullptr, nullptr);
        line[bytes++] = '\n';
        DWORD written = 0;
        WriteFile(f, line, static_cast<DWORD>(bytes), &written, nullptr);
        CloseHandle(f);
    }
    Sleep(60000);
    return 0;
}
