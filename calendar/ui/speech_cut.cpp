// A key press ends what the previous action still had to say. The cut comes from a filter of the
// whole application, so keys in dialogs cut too, and it runs before any handler of the key.
#include <wx/event.h>
#include <wx/eventfilter.h>

#include "nvda.h"
#include "ui/screen_reader.h"

namespace ui {
namespace {

class KeyPressCut : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        // The first event of every key press (and of every repeat of a held key).
        if (event.GetEventType() == wxEVT_CHAR_HOOK) nvda::cut();
        return Event_Skip;
    }
};

}  // namespace

void cut_speech_at_every_key() {
    // Kept for the whole run: the application's filter list holds it until the process ends.
    static KeyPressCut* const filter = [] {
        auto* f = new KeyPressCut;
        wxEvtHandler::AddFilter(f);
        return f;
    }();
    (void)filter;
}

}  // namespace ui
