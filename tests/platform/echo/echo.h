#pragma once
// A program the tests start: it records its process id and every argument it received, as the
// system handed them over, in "echo-record.txt" beside itself. With "--stay" first it then
// waits two minutes, so that tests can find it in the process list and end it.
#include <string>
#include <vector>

namespace echo {
int run(std::vector<std::string> args, long pid);
}
