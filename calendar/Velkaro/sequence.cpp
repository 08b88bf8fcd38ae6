// The start-up module: program-folder paths and the toolkit run.
#include "Velkaro.h"
#include "nvda.h"
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <wx/init.h>

#include "platform/fs.h"

namespace velkaro {
namespace {

// The slot is created at first use, so storing and taking a failure work on the same object
// without depending on static initialisation order.
std::exception_ptr& init_failure() {
    static std::exception_ptr failure;
    return failure;
}

}  // namespace

const vlog::Logger& logger() { return vlog::get("__main__"); }

ProgramPaths program_paths() {
    auto app_dir = std::filesystem::absolute(platform::fs::program_dir());
    return {app_dir, app_dir / "Updater.exe", app_dir / "updater.version"};
}

void remove_leftover_temp_files() {
    platform::fs::remove_leftover_temp_files(program_paths().app_dir);
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    if (!ec) platform::fs::remove_leftover_temp_files(cwd);
}

std::string describe(std::exception_ptr failure) {
    try {
        // Rethrowing is how the stored exception's type and text are reached. The pointer must not
        // be null, since rethrowing a null one is undefined.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

void end_process(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    // _Exit skips stream flushing, atexit handlers and static destructors, hence the two flushes
    // before it.
    std::_Exit(status);
}

void store_init_failure(std::exception_ptr failure) { init_failure() = std::move(failure); }

// Taking empties the slot, so a second call gets null.
std::exception_ptr take_init_failure() { return std::exchange(init_failure(), nullptr); }

int main() {
    if (!nvda::NVDA_LOADED()) {
        logger().error("NVDA controller DLL could not be loaded. NVDA speech support will be disabled. "
                       "Check console/logs.");
    }
    logger().info("Starting Orvenda. Language: " + config::current_language() +
                  ", Locale Dir: " + platform::fs::path_to_utf8(config::LOCALE_DIR()));
    // The program takes nothing from its command line: the toolkit sees the program name only.
    static char program_name[] = "Velkaro.exe";
    static char* argv[] = {program_name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new CalendarApp);
    int code = wxEntry(argc, argv);
    if (auto failure = take_init_failure()) std::rethrow_exception(failure);
    return code;
}

}  // namespace velkaro
