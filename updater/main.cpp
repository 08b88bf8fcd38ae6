#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "program.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    int status = updater::main(args);
    // A download thread may still be running; the process ends without tearing down state it uses.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
