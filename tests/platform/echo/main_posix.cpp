/*
 * Passes on the arguments without the program name, plus the process id.
 */
#include <unistd.h>

#include "echo.h"

int main(int argc, char** argv) { return echo::run({argv + 1, argv + argc}, static_cast<long>(getpid())); }
