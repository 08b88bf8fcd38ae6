#pragma once
// The calendar's voice: the screen reader's controller client library, loaded once at start-up.
#include <string>

namespace nvda {

// The library's file name, looked for in the current working directory.
inline constexpr const char* DLL_FILE = "nvdaControllerClient32.dll";

// Looks for the library in the current working directory, fetches it when missing, verifies and
// loads it. Never fails toward the caller.
void setup();

// True once the library is loaded and exports its speaking function.
bool NVDA_LOADED();

// Speaks `text` (UTF-8) and returns at once, from any thread.
void speak(const std::string& text);

// Fetches URL() into DLL_PATH(); true on success. Used by the set-up.
bool download_dll();

// Download address of the library; the default comes from the build settings.
std::string URL();
void set_download_url(const std::string& url);
// Time limit of the download on the connection and on each wait for data.
void set_download_timeout_seconds(long seconds);

// Absolute path of the library as resolved by the last set-up (empty before it).
std::string DLL_PATH();

// Adds a SHA-256 digest (hexadecimal) to the trusted ones for this run. The build settings and
// the library this build makes are trusted already; tests add the digest of their own library.
void add_trusted_digest(const std::string& hex);
bool is_trusted_digest(const std::string& hex);

// Puts the module back to speech off, as before the set-up, so a test can run the set-up again.
// A library that was loaded stays loaded (it is never unloaded).
void reset_for_tests();

}  // namespace nvda
