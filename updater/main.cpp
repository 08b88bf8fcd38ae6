#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/console.h"
#include "program.h"

int main(int argc, char** argv) {
    // The usage line and the diagnostics reach the command prompt that started Updater.
    platform::console::attach_parent_console();
    std::vector<std::string> args(argv, argv + argc);
    int status = updater::main(args);
    // A download thread may still be running; the process ends without tearing down state it uses.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
