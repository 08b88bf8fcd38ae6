#pragma once
// The program keeps text as UTF-8; Windows takes and gives UTF-16. These convert at that boundary,
// and put the system's own error texts into UTF-8.
#include <windows.h>

#include <string>

#include "platform/utf16.h"

namespace platform::windows {

inline std::wstring widen(const std::string& utf8) {
    std::u16string u16 = utf16::from_utf8(utf8);
    return std::wstring(u16.begin(), u16.end());
}

inline std::string narrow(const wchar_t* wide) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16");
    return utf16::to_utf8(reinterpret_cast<const char16_t*>(wide));
}

inline std::string narrow(const std::wstring& wide) { return narrow(wide.c_str()); }

// The system's text for an error code, without its line end.
inline std::string error_text(DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = n && buffer ? narrow(buffer) : "error " + std::to_string(code);
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

inline std::string last_error_text() { return error_text(GetLastError()); }

// Closes a kernel handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE h = nullptr) : h_(h) {}
    ~Handle() {
        if (valid()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ && h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

}  // namespace platform::windows
