#pragma once
// The calendar's texts are UTF-8 std::string; wx holds them as wxString.
#include <string>

#include <wx/string.h>

namespace ui {

inline wxString to_wx(const std::string& text) { return wxString::FromUTF8(text); }
inline std::string from_wx(const wxString& text) { return text.ToStdString(wxConvUTF8); }

}  // namespace ui
