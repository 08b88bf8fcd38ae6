// Starting Updater (key U): a worker starts the program beside the calendar with the update
// folder as its only argument, and says whether it could.
#include "ui.h"

#include <filesystem>

#include "build_settings.h"
#include "config.h"
#include "nvda.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "sounds.h"

namespace {

// The worker's body. It reaches nothing of the window, so it may outlive the frame.
void run_updater(const std::string& updater_path, const std::string& updater_url) {
    const config::TranslationFunc _ = config::get_translation_func();
    try {
        if (!std::filesystem::exists(platform::fs::path_from_utf8(updater_path))) {
            nvda::speak(_("Updater.exe not found..."));
            sounds::play("error.wav");
            ui::logger().debug("File not found: " + updater_path);
            return;
        }
        platform::process::start_detached({updater_path, updater_url});
        nvda::speak(_("Running updater..."));
        sounds::play("button.wav");
    } catch (const std::exception& e) {
        nvda::speak(_("Error Running Updater..."));
        sounds::play("error.wav");
        ui::logger().debug(std::string("Exception: ") + e.what());
    }
}

}  // namespace

// The translation function stays the worker's own: writing the window's `_` from here would
// race with the GUI thread.
void CalendarFrame::run_updater_thread_logic(std::string updater_path, std::string updater_url) {
    run_updater(updater_path, updater_url);
}

void CalendarFrame::onRunUpdater_handler(wxEvent*) {
    _ = config::get_translation_func();
    std::string updater_path = platform::fs::path_to_utf8(platform::fs::program_dir() / "Updater.exe");
    std::string updater_url = build_settings::UPDATE_BASE_URL;
    ui::start_worker([updater_path, updater_url] { run_updater(updater_path, updater_url); });
}
