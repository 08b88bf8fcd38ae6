#pragma once
// The calendar's entry: the start-up sequence and the application object.
#include <exception>
#include <filesystem>
#include <string>

#include <wx/app.h>

#include "config.h"
#include "log.h"

class CalendarFrame;

class CalendarApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
    // A failure that escapes one event handler ends that handler's work only.
    bool OnExceptionInMainLoop() override;

private:
    CalendarFrame* frame = nullptr;  // owned by the toolkit, destroyed when it closes
};

namespace velkaro {

const vlog::Logger& logger();

// The program folder and the Updater files in it.
struct ProgramPaths {
    std::filesystem::path app_dir;
    std::filesystem::path updater_path;
    std::filesystem::path version_file;
};
ProgramPaths program_paths();

// Removes what interrupted writes and downloads of an earlier run left in the folders the
// calendar writes: the program folder and the working directory (the speech library).
void remove_leftover_temp_files();

// "Welcome to Velkaro. The currently selected country is {name}. " in the language of `_`.
std::string welcome_text(const config::TranslationFunc& _);
// The main window's title: the product name and the version.
std::string window_title(const config::TranslationFunc& _);

// A failure's description, fit to show or log.
std::string describe(std::exception_ptr failure);

// Ends the process once the standard streams are flushed. Detached workers may still run; no
// destructor runs under them.
[[noreturn]] void end_process(int status);

// A failure that ended the application before its main loop, outside the window's own guarded
// start (the language applied again when the toolkit starts); rethrown once the toolkit is down.
void store_init_failure(std::exception_ptr failure);
std::exception_ptr take_init_failure();

// Runs the toolkit with CalendarApp until its main loop ends; returns the toolkit's exit code.
int main();

}  // namespace velkaro
