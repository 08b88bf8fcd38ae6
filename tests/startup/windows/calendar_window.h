#pragma once
// The calendar process's windows are named by their handle's number, so the shared tests can
// pass them around as text; the Windows-only tests turn them back into handles.
#include <windows.h>

#include <cstdint>
#include <string>

inline HWND native_window(const std::string& id) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(id)));
}

inline std::string window_id(HWND window) { return std::to_string(reinterpret_cast<std::uintptr_t>(window)); }
