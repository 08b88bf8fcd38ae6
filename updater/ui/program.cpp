#include "program.h"

#include <wx/app.h>
#include <wx/init.h>

#include <filesystem>
#include <iostream>
#include <typeinfo>

#include "NoUpdateDialog.h"
#include "UpdateDialog.h"
#include "Updater.h"
#include "box_report.h"
#include "downloader.h"
#include "platform/console.h"
#include "platform/fs.h"
#include "update_check.h"

namespace updater {
namespace {

// The application object without its main loop: every window is modal and runs its own loop.
void start_toolkit(const std::string& program) {
    // Static storage keeps the argument array valid after this function returns, whatever the
    // toolkit still holds of it.
    static std::string name = program;
    static char* argv[] = {name.data(), nullptr};
    static int argc = 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) throw std::runtime_error("cannot start the GUI toolkit (no display?)");
}

template <typename Dialog, typename... Args>
void show_dialog(Args&&... args) {
    auto* dialog = new Dialog(nullptr, std::forward<Args>(args)...);
    dialog->ShowModal();
    // Releases the heap object the wxWidgets way; for UpdateDialog the override also ends its
    // subscriptions.
    dialog->Destroy();
}

}  // namespace

void post_on_gui_thread(const std::string& topic, const topics::Values& values) {
    // Topic and values are captured by copy, because the queued call runs after this function has
    // returned. Without an application object the message is dropped.
    if (wxTheApp) wxTheApp->CallAfter([topic, values] { topics::publish(topic, values); });
}

void run_update_check() {
    BoxReport boxes;
    try {
        auto outcome = check_for_updates(boxes);
        // Kind::ended matches neither test, so no dialog opens.
        if (outcome.kind == CheckOutcome::Kind::no_update) show_dialog<NoUpdateDialog>();
        if (outcome.kind == CheckOutcome::Kind::update) show_dialog<UpdateDialog>(outcome.changelog, outcome.files);
    } catch (const std::exception& e) {
        std::cerr << "Unexpected failure (" << typeid(e).name() << "): " << e.what() << std::endl;
        boxes.notify(critical_failure(e.what()));
    }
}

int main(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        platform::console::print_line("Penggunaan: " + (args.empty() ? std::string("Updater.exe") : args[0]) +
                                      " <base_url_server>");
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
    settings().post_message = post_on_gui_thread;
    run_update_check();
    discard_unfinished_downloads();
    return 0;
}

}  // namespace updater
