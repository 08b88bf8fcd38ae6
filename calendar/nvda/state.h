#pragma once
// Module state shared by the files of the speech module. Written by the set-up on the main thread
// before other threads exist; read from any thread afterwards.
#include <atomic>
#include <optional>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "log.h"
#include "platform/library.h"

namespace nvda::detail {

using SpeakFn = int (*)(const char16_t*);

struct State {
    std::filesystem::path dll_path;
    platform::library::Handle nvda_lib = nullptr;
    std::atomic<SpeakFn> speak_fn{nullptr};
    std::atomic<bool> loaded{false};
};

// Never destroyed: detached speech threads read it while the program ends.
State& state();

inline const vlog::Logger& logger() { return vlog::get("nvda"); }

// The digest of the library this build makes (generated at build time; empty when none).
extern const char* const BUILT_SPEECH_DIGEST;

// A library file that must not be loaded, with the reason.
class VerificationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws VerificationError when a library file of this SHA-256 digest is not trusted; nothing
// stands for a file that cannot be read.
void verify_digest(const std::optional<std::string>& digest);

// The two lines of a library that is not loaded: refused by verification or by the system.
void log_refused_load(const std::string& why);

enum class Download { Done, Failed, Refused };
// Fetches the library into DLL_PATH(). A download that is not trusted is refused (logged as a
// refused load) and removed, so the next start fetches it again.
Download download_library();

}  // namespace nvda::detail
