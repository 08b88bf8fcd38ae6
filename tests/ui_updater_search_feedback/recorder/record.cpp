#include "record.h"

#include <filesystem>

#include "platform/fs.h"

namespace recorder {

int record_run(const std::string& argv0, const std::vector<std::string>& args, long pid) {
    std::string text = "argv0=" + argv0 + "\n";
    for (const std::string& arg : args) text += "arg=" + arg + "\n";
    text += "cwd=" + platform::fs::path_to_utf8(std::filesystem::current_path()) + "\n";
    const auto records = platform::fs::program_dir() / "records";
    std::filesystem::create_directories(records);
    platform::fs::write_file_atomic(records / platform::fs::path_from_utf8("run-" + std::to_string(pid)), text);
    return 0;
}

}  // namespace recorder
