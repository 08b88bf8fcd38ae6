// The application object: the language applied again, the main window, the start sound and the
// welcome text.
#include <fmt/format.h>
#include <wx/log.h>

#include "Velkaro.h"
#include "nvda.h"
#include "sounds.h"
#include "ui.h"
#include "vars.h"

namespace velkaro {

std::string welcome_text(const config::TranslationFunc& _) {
    return _("Welcome to Velkaro.") + " " +
           fmt::format(fmt::runtime(_("The currently selected country is {}.")), _(config::current_country_name())) +
           " ";
}

std::string window_title(const config::TranslationFunc& _) {
    return _("Velkaro -") + " v" + vars::APP_VERSION;
}

}  // namespace velkaro

namespace {

// The toolkit may have set a locale of its own while starting; the language's time locale wins.
// A save that fails here is already logged and must not end the program.
bool reapply_language() {
    try {
        config::set_language(config::current_language());
    } catch (const config::SaveError&) {
    } catch (...) {
        velkaro::store_init_failure(std::current_exception());
        return false;
    }
    return true;
}

}  // namespace

bool CalendarApp::OnInit() {
    velkaro::logger().info("Application OnInit started.");
    if (!reapply_language()) return false;
    try {
        auto _ = config::get_translation_func();
        frame = new CalendarFrame(nullptr, wxString::FromUTF8(velkaro::window_title(_)));
        sounds::play("start.wav");
        SetTopWindow(frame);
        frame->Show(true);
        nvda::speak(velkaro::welcome_text(_));
        return true;
    } catch (...) {
        auto what = velkaro::describe(std::current_exception());
        velkaro::logger().error("Fatal error during application initialization:", what);
        wxLogError("%s", wxString::FromUTF8("A critical error occurred: " + what + "\nPlease check logs."));
        return false;
    }
}

// Without this the toolkit would leave the main loop and the calendar would vanish under the
// user; logged, the window stays open for the next key.
bool CalendarApp::OnExceptionInMainLoop() {
    velkaro::logger().error("Failure in an event handler:", velkaro::describe(std::current_exception()));
    return true;
}

int CalendarApp::OnExit() {
    velkaro::logger().info("Application exiting.");
    int result = wxApp::OnExit();
    // Workers still running post to the application; the toolkit's clean-up after this would
    // delete it under them. The main loop has ended well, so the process ends here.
    velkaro::end_process(0);
    return result;
}
