#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/console.h"
#include "program.h"

int main(int argc, char** argv) {
    // A console closing in the middle of a batch would end Updater with files half replaced:
    // only the usage line goes to the command prompt that started it.
    platform::console::leave_console();
    std::vector<std::string> args(argv, argv + argc);
    int status = updater::main(args);
    // A download thread may still be running; the process ends without tearing down state it uses.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
