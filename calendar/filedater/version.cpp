#include <stdexcept>
#include <system_error>

#include "filedater.h"
#include "platform/fs.h"
#include "unitext.h"

namespace filedater {

std::string get_local_updater_version(const std::filesystem::path& version_file_path) {
    std::error_code ec;
    auto st = std::filesystem::status(version_file_path, ec);
    if (st.type() == std::filesystem::file_type::not_found) return "0.0.0";
    if (ec || st.type() != std::filesystem::file_type::regular)
        throw std::runtime_error(platform::fs::path_to_utf8(version_file_path) + " is not a readable file");
    auto bytes = platform::fs::read_file(version_file_path);
    if (!bytes) throw std::runtime_error("cannot read " + platform::fs::path_to_utf8(version_file_path));
    const std::string& text = *bytes;
    if (!unitext::is_valid_utf8(text))
        throw std::runtime_error(platform::fs::path_to_utf8(version_file_path) + " is not valid UTF-8");
    return unitext::strip(text);
}

// Equal texts give false, and a longer text ranks above its own beginning, so "1.0.1" is newer
// than "1.0".
bool is_newer_version(const std::string& remote_ver, const std::string& local_ver) {
    // Byte order of well-formed UTF-8 is code point order.
    return remote_ver.compare(local_ver) > 0;
}

}  // namespace filedater
