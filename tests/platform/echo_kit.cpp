/*
 * Places copies of the recorder where a test wants them, then polls for the record a copy leaves
 * beside itself and parses it. The record's name depends on the folder alone, so copies in one
 * folder overwrite each other's record.
 */
#include "echo_kit.h"

#include <sstream>
#include <thread>

#include "platform/fs.h"
#include "platform/process.h"

namespace echo_kit {

std::filesystem::path copy_echo(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::path original = VK_ARGS_ECHO;
    std::filesystem::create_directories(folder);
    auto copy = folder / platform::fs::path_from_utf8(name + platform::fs::path_to_utf8(original.extension()));
    std::filesystem::copy_file(original, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

namespace {
Record parse(const std::string& text) {
    Record r;
    std::istringstream in(text);
    in >> r.pid;
    in.get();
    std::size_t size;
    // The length, not the line end, closes an argument: "3:a", a line break and "b" is one
    // argument of three bytes. The loop ends at the first entry without a length and colon.
    while (in >> size && in.get() == ':') {
        std::string arg(size, '\0');
        in.read(arg.data(), static_cast<std::streamsize>(size));
        in.get();
        r.args.push_back(arg);
    }
    return r;
}
}  // namespace

std::optional<Record> wait_for_record(const std::filesystem::path& program, std::chrono::milliseconds timeout) {
    auto file = program.parent_path() / "echo-record.txt";
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // A record that can be read is complete, because the recorder renames it into place.
        if (auto text = platform::fs::read_file(file)) return parse(*text);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

Stopper::~Stopper() {
    try {
        platform::process::terminate(pid_);
        platform::process::wait_for_exit(pid_, std::chrono::seconds(5));
    } catch (const platform::process::Error&) {
        // Already gone: the test ended it itself.
    }
}

}  // namespace echo_kit
