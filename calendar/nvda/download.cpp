// Fetching the speech library. The body goes to a temporary file beside the library, is verified
// there, and takes the library's name only when it arrived whole and is trusted: a broken or
// untrusted download leaves no file that would be refused at every later start without ever
// being fetched again.
#include <stdexcept>

#include "nvda.h"
#include "platform/digest.h"
#include "platform/download.h"
#include "state.h"

namespace nvda {

namespace detail {

Download download_library() {
    auto& st = state();
    const auto& log = logger();
    const Settings& s = settings();
    log.info(std::string("Attempting to download ") + DLL_FILE + " from " + s.url + "...");
    platform::download::Options options;
    options.timeout_seconds = s.timeout_seconds;
    options.max_bytes = s.max_download_bytes;
    options.kind = platform::http::Kind::file_before_window;
    options.check = [](const std::filesystem::path& file) { verify_digest(platform::digest::sha256_file_hex(file)); };
    try {
        platform::download::download_file(s.url, st.dll_path, options);
    } catch (const VerificationError& e) {
        log_refused_load(e.what());
        return Download::Refused;
    } catch (const std::exception& e) {
        log.error(std::string("Failed to download ") + DLL_FILE + ": " + e.what());
        log.error(std::string("Please manually download '") + DLL_FILE + "' and place it in the application directory.");
        return Download::Failed;
    }
    log.info(std::string(DLL_FILE) + " downloaded successfully to " + DLL_PATH() + ".");
    return Download::Done;
}

}  // namespace detail

bool download_dll() { return detail::download_library() == detail::Download::Done; }

}  // namespace nvda
