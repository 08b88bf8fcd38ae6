#pragma once
// Shared by the fuzz targets: the holiday module's warnings go nowhere, and translation is the
// identity, so only the parsing and merging are exercised.
#include <string>

#include "log.h"

inline void silence_logs() {
    static const bool done = [] {
        vlog::set_sink([](const std::string&) {});
        return true;
    }();
    (void)done;
}

inline std::string untranslated(const std::string& text) { return text; }
