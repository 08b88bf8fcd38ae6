/*
 * Runs the update program from its command line: it derives the server addresses from the one
 * argument, starts the GUI toolkit, clears old temporary files and then runs the update check. The
 * addresses must be set before the check, and the toolkit must be up before a window opens. A
 * failure during this preparation is printed and ends the program with status 1.
 */
#include "Updater.h"

#include <wx/app.h>
#include <wx/init.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "downloader.h"
#include "platform/fs.h"
#include "update_check.h"

namespace updater {

std::string BASE_URL;
std::string MANIFEST_URL;
std::string CHANGELOG_URL;
std::string BASE_DOWNLOAD_URL;

// For example "srv/app//" is cut to "srv/app", giving "srv/app/" and "srv/app/manifest.json".
void set_base_urls(const std::string& base_url_arg) {
    std::string base = base_url_arg;
    while (!base.empty() && base.back() == '/') base.pop_back();
    BASE_URL = base + "/";
    MANIFEST_URL = BASE_URL + "manifest.json";
    CHANGELOG_URL = BASE_URL + "changelog.txt";
    BASE_DOWNLOAD_URL = BASE_URL;
}

namespace {

// The application object without its main loop: every window is modal and runs its own loop.
void start_toolkit(const std::string& program) {
    // Static, like argv and argc, because the toolkit may refer to them after this function
    // returns; argv points into this string's buffer.
    static std::string name = program;
    static char* argv[] = {name.data(), nullptr};
    static int argc = 1;
    // Has to precede wxEntryStart, which uses an application object that is already set.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) throw std::runtime_error("cannot start the GUI toolkit (no display?)");
}

}  // namespace

int main(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        std::cout << "Penggunaan: " << (args.empty() ? "Updater.exe" : args[0]) << " <base_url_server>" << std::endl;
        return 0;
    }
    try {
        set_base_urls(args[1]);
        start_toolkit(args[0]);
        platform::fs::remove_leftover_temp_files(std::filesystem::current_path());
    } catch (const std::exception& e) {
        std::cerr << "Unexpected failure: " << e.what() << std::endl;
        return 1;
    }
    run_update_check();
    // Called explicitly because the process ends through std::_Exit, which runs no destructors,
    // while a detached download may still be writing.
    discard_unfinished_downloads();
    return 0;
}

}  // namespace updater
