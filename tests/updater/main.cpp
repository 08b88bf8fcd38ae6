// The Updater's windows need the toolkit's application object; like Updater itself, the tests
// never run its main loop, and the download thread's messages reach them as in the program.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

#include "Updater.h"
#include "program.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp);
    int wx_argc = 1;
    char* wx_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv)) {
        std::fprintf(stderr, "cannot start the GUI toolkit\n");
        return 1;
    }
    updater::settings().post_message = updater::post_on_gui_thread;
    int status = RUN_ALL_TESTS();
    std::fflush(nullptr);
    std::_Exit(status);
}
