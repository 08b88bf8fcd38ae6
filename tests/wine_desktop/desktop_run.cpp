// Runs a Windows test program on a wine desktop of its own and ends with its exit status.
//
//     wine vk_desktop_run.exe PROGRAM [ARGUMENTS...]
//
// Wine keeps the foreground window, the keyboard focus and the queue of typed keys per desktop,
// not per X display: two GUI test programs on the one desktop of a shared wine server take each
// other's keys, whatever display each one draws on. A desktop made here is served by a desktop
// process of its own, started on this process's display, so each test program has its own focus
// and keyboard while all of them share one warm wine server. The program's children (the
// calendar under a test) inherit the desktop.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// One argument quoted the way the C runtime splits a command line again.
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// CTest names the program by its path on this machine; wine's drive Z: is that file system's root.
std::wstring windows_path(const std::wstring& path) { return path.rfind(L"/", 0) == 0 ? L"Z:" + path : path; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fwprintf(stderr, L"usage: vk_desktop_run PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    // Unique while this process lives, so a desktop left by an earlier run is never reused.
    std::wstring name = L"vk-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
    HDESK desktop = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!desktop) {
        std::fwprintf(stderr, L"vk_desktop_run: cannot make a desktop (error %lu)\n", GetLastError());
        return 2;
    }
    std::wstring program = windows_path(argv[1]);
    std::wstring line = quoted(program);
    for (int i = 2; i < argc; ++i) line += L" " + quoted(argv[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = name.data();
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        std::fwprintf(stderr, L"vk_desktop_run: cannot start %ls (error %lu)\n", program.c_str(), GetLastError());
        return 2;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseDesktop(desktop);
    return static_cast<int>(status);
}
