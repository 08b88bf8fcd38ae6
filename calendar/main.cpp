// Entry point of the calendar: the set-up steps in their order, then the toolkit's main loop.
#include <cstdio>
#include <exception>

#include "Velkaro.h"
#include "filedater.h"
#include "holidays.h"
#include "nvda.h"
#include "platform/console.h"
#include "platform/http.h"
#include "vars.h"

int main() {
    // The log and the simulated speech lines reach a file or pipe they are redirected to, never
    // a console: one closing under the calendar would end it in the middle of writing its files.
    platform::console::leave_console();
    try {
        vlog::configure();
        velkaro::remove_leftover_temp_files();
        // Every request of the calendar names it, unless it names itself otherwise.
        platform::http::settings().user_agent = std::string(vars::APP_NAME) + "/" + vars::APP_VERSION;
        nvda::setup();
        config::init_config();
        holidays::setup();
        auto paths = velkaro::program_paths();
        filedater::check_and_update_updater(paths.updater_path, paths.version_file);
        int code = velkaro::main();
        velkaro::end_process(code == 0 ? 0 : code & 0xff);
    } catch (...) {
        std::fprintf(stderr, "Velkaro.exe: %s\n", velkaro::describe(std::current_exception()).c_str());
        velkaro::end_process(1);
    }
}
