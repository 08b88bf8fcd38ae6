// The names a screen reader says, on Windows: the control's own accessible object answers the
// name and leaves everything else to the system's standard one.
#include <wx/access.h>
#include <wx/checkbox.h>
#include <wx/textwrapper.h>
#include <wx/window.h>

#include "ui/screen_reader.h"
#include "ui/wxtext.h"

namespace ui {
namespace {

class NamedAccessible : public wxAccessible {
public:
    NamedAccessible(wxWindow* window, const wxString& name) : wxAccessible(window), name_(name) {}
    wxAccStatus GetName(int childId, wxString* name) override {
        if (childId != wxACC_SELF) return wxACC_NOT_IMPLEMENTED;
        *name = name_;
        return wxACC_OK;
    }

private:
    wxString name_;
};

class LineBreaker : public wxTextWrapper {
public:
    wxString wrapped(wxWindow* win, const wxString& text, int width) {
        Wrap(win, text, width);
        return lines_;
    }

protected:
    void OnOutputLine(const wxString& line) override { lines_ += line; }
    void OnNewLine() override { lines_ += '\n'; }

private:
    wxString lines_;
};

}  // namespace

void set_accessible_name(wxWindow& window, const std::string& name) {
    window.SetAccessible(new NamedAccessible(&window, to_wx(name)));  // the window owns it
}

void set_wrapped_label(wxCheckBox& box, const std::string& text, int width) {
    // A check box here does not wrap by itself: its label breaks at blanks (the control becomes a
    // multi-line one), and its name stays the text in one piece.
    box.SetLabel(LineBreaker().wrapped(&box, to_wx(text), width));
    set_accessible_name(box, text);
}

}  // namespace ui
