#pragma once
// Updater reports to the user only through modal boxes; its texts are UTF-8.
#include <wx/msgdlg.h>
#include <wx/window.h>

#include <string>

namespace updater {

inline int message_box(const std::string& text, const std::string& caption, long style,
                       wxWindow* parent = nullptr) {
    return wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), style, parent);
}

}  // namespace updater
