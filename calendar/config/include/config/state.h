#pragma once
// The module's mutable state behind its one lock. Each call holds the lock only while it copies a
// value in or out.
#include <string>

#include "config.h"
#include "config/catalogue.h"

namespace config::state {

// Defaults: "en", "ID", no catalogue opened yet, an empty country name.
void reset();

void set_language_code(const std::string& code);
void set_country_code(const std::string& code);
void set_country_name(const std::string& name);
// The catalogue and the translation function made from it, replaced together.
void set_catalogue(catalogue::Ptr catalogue);
// nullptr before the first catalogue is opened.
catalogue::Ptr active_catalogue();

// A settings file that exists but could not be read is kept as it is: no save replaces it until
// a setting changes. Set by the load, cleared by a change; reset() clears it too.
void set_file_kept(bool kept);
bool file_kept();

}  // namespace config::state
