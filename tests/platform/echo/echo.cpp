#include "echo.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/fs.h"

namespace echo {

// Each argument as its length and its bytes, so that blanks, quotes and line ends stay visible.
// The record appears whole: it is written aside and renamed.
int run(std::vector<std::string> args, long pid) {
    bool stay = !args.empty() && args.front() == "--stay";
    if (stay) args.erase(args.begin());
    std::string record = std::to_string(pid) + "\n";
    for (const auto& a : args) record += std::to_string(a.size()) + ":" + a + "\n";
    platform::fs::write_file_atomic(platform::fs::program_dir() / "echo-record.txt", record);
    if (stay) std::this_thread::sleep_for(std::chrono::minutes(2));
    return 0;
}

}  // namespace echo
