// The wide entry point: the arguments as the system split them, in UTF-16, without a code page.
#include <windows.h>

#include "echo.h"
#include "platform/utf16.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(platform::utf16::to_utf8(reinterpret_cast<const char16_t*>(argv[i])));
    return echo::run(args, static_cast<long>(GetCurrentProcessId()));
}
