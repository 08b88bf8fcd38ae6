#include <unistd.h>

#include "record.h"

int main(int argc, char** argv) { return recorder::record_run(argv[0], {argv + 1, argv + argc}, static_cast<long>(getpid())); }
