#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

#include "platform/process.h"
#include "process_command_line.h"
#include "wide.h"

namespace platform::process {
namespace {

bool is_file(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// The program is named apart from the command line, so nothing of an argument can change which
// program runs; no handle is kept, so the new process is neither awaited nor tied to ours.
void start_detached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) throw Error("no program given");
    if (argv[0].find('"') != std::string::npos)
        throw Error("cannot start " + argv[0] + ": a program's path holds no quote");
    std::wstring program = windows::widen(argv[0]);
    std::wstring command_line = windows::widen(quoting::command_line(argv));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup, &info))
        throw Error("cannot start " + argv[0] + ": " + windows::last_error_text());
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

// Only programs are found: a name without an extension is tried as itself and as ".exe".
std::string find_in_path(const std::string& name) {
    if (name.empty() || name.find_first_of("/\\:") != std::string::npos) return {};
    const wchar_t* path = _wgetenv(L"PATH");
    std::wstring dirs = path ? path : L"";
    std::wstring wide_name = windows::widen(name);
    bool has_extension = name.find('.') != std::string::npos;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(L';', start);
        if (end == std::wstring::npos) end = dirs.size();
        std::wstring dir = dirs.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) continue;
        if (dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
        for (const std::wstring& candidate : {dir + wide_name, dir + wide_name + L".exe"}) {
            if (is_file(candidate)) return windows::narrow(candidate);
            if (has_extension) break;
        }
    }
    return {};
}

std::vector<std::string> own_arguments(int argc, char** argv) {
    int n = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> args;
    for (int i = 0; i < n; ++i) args.push_back(windows::narrow(wide[i]));
    LocalFree(wide);
    return args;
}

}  // namespace platform::process
