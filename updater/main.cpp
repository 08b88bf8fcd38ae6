#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/console.h"
#include "platform/process.h"
#include "program.h"

int main(int argc, char** argv) {
    // A console closing in the middle of a batch would end Updater with files half replaced:
    // only the usage line goes to the command prompt that started it.
    platform::console::leave_console();
    int status = updater::main(platform::process::own_arguments(argc, argv));
    // A download thread may still be running; the process ends without tearing down state it uses.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
