// The wide entry point: the arguments as the system split them, in UTF-16, without a code page.
#include <windows.h>

#include "platform/utf16.h"
#include "record.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(platform::utf16::to_utf8(reinterpret_cast<const char16_t*>(argv[i])));
    const std::string argv0 = args.front();
    args.erase(args.begin());
    return recorder::record_run(argv0, args, static_cast<long>(GetCurrentProcessId()));
}
