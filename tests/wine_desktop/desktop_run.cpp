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
//
// The desktop is a virtual one, a single window on the display with the programs' windows
// inside: wine then has no X window per program window to wait for when one closes (without a
// window manager on Xvfb, each close of a top-level window waited two seconds for a reply that
// never came).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "process_command_line.h"
#include "win_driver.h"

namespace {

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
    // Wine's desktop process makes a virtual desktop of the size named here for the desktop.
    const wchar_t* const sizes = L"Software\\Wine\\Explorer\\Desktops";
    RegSetKeyValueW(HKEY_CURRENT_USER, sizes, name.c_str(), REG_SZ, L"1280x1024", sizeof L"1280x1024");
    struct Forget {
        const wchar_t* key;
        const std::wstring& value;
        ~Forget() { RegDeleteKeyValueW(HKEY_CURRENT_USER, key, value.c_str()); }
    } forget{sizes, name};
    HDESK desktop = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!desktop) {
        std::fwprintf(stderr, L"vk_desktop_run: cannot make a desktop (error %lu)\n", GetLastError());
        return 2;
    }
    std::wstring program = windows_path(argv[1]);
    std::vector<std::string> arguments = {win_driver::utf8(program)};
    for (int i = 2; i < argc; ++i) arguments.push_back(win_driver::utf8(argv[i]));
    std::wstring line = win_driver::wide(platform::process::quoting::command_line(arguments));
    // The program and whatever it starts end with this process: a test program that CTest ends
    // for its time limit takes its calendar and Updater along (they are no children of its
    // process group on this machine, so the end of the group alone leaves them running).
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job) SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = name.data();
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &process)) {
        std::fwprintf(stderr, L"vk_desktop_run: cannot start %ls (error %lu)\n", program.c_str(), GetLastError());
        return 2;
    }
    if (job) AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseDesktop(desktop);
    return static_cast<int>(status);
}
