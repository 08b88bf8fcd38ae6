#pragma once
// The calendar's voice: the screen reader's controller client library, loaded once at start-up.
#include <cstdint>
#include <functional>
#include <string>

namespace nvda {

// The library's file name, looked for in the current working directory.
inline constexpr const char* DLL_FILE = "nvdaControllerClient32.dll";

// Looks for the library in the current working directory, fetches it when missing, verifies and
// loads it. Never fails toward the caller.
void setup();

// True once the library is loaded and exports its speaking function.
bool NVDA_LOADED();

// Speaks `text` (UTF-8) and returns at once, from any thread. Texts reach the library in the
// order of these calls: each takes its place in line here, on the caller's thread.
void speak(const std::string& text);

// A key press in one of the calendar's windows: the texts still waiting in line belong to the
// action it ends and are dropped, as the screen reader drops what it was saying; the texts
// spoken after it do not wait for them.
void cut();

// Fetches URL() into DLL_PATH(); true once a trusted library stands there. Used by the set-up.
bool download_dll();

// The library's download, with the build's values as defaults; tests point it at a fake server.
struct Settings {
    std::string url;  // the download address
    long timeout_seconds = 15;  // on the connection and on each wait for data
    // The download is bounded in size, by its progress and in all (that of a file before the
    // window, in the HTTPS client): a server that never ends its answer, or trickles it, must
    // neither fill the working folder nor hold the start-up back.
    std::uint64_t max_download_bytes = 8u * 1024u * 1024u;
};
Settings& settings();

// Download address of the library: settings().url.
std::string URL();

// Absolute path of the library as resolved by the last set-up (empty before it).
std::string DLL_PATH();

// Adds a SHA-256 digest (hexadecimal) to the trusted ones for this run. The build settings and
// the library this build makes are trusted already; tests add the digest of their own library.
void add_trusted_digest(const std::string& hex);
bool is_trusted_digest(const std::string& hex);

// Runs `hook` in the set-up between the library's check and its load (nothing: none runs), so a
// test can put another file in the library's place right after the check.
void set_between_check_and_load_for_tests(std::function<void()> hook);

// Puts the module back to speech off, as before the set-up, so a test can run the set-up again.
// A library that was loaded stays loaded (it is never unloaded).
void reset_for_tests();

}  // namespace nvda
