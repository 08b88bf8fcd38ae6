#pragma once
// Opening an address in the user's default browser.
#include <string>

namespace platform::browser {

// Hands `url` to the system's opener as one argument (no shell) and returns once the opener has
// started; what the browser then does is not awaited. Throws platform::process::Error when the
// opener cannot be found or started.
void open_url(const std::string& url);

// The opener program: a path, or a name looked up on PATH. Tests put a stand-in here; an
// empty text restores the system's own ("xdg-open").
void set_opener(const std::string& program);

}  // namespace platform::browser
