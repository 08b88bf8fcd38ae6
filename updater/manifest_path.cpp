#include "manifest_path.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "ascii.h"
#include "platform/fs.h"

namespace updater {
namespace {

// Both separators split on every platform. Doubled, leading or trailing ones leave empty parts,
// which are refused later: "data//a.txt" gives "data", "" and "a.txt".
std::vector<std::string> components(const std::string& key) {
    std::vector<std::string> parts(1);
    for (char c : key) {
        if (c == '/' || c == '\\')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Names that Windows opens as devices whatever folder or extension they carry.
bool is_device_name(const std::string& part) {
    // Only the text before the first dot counts, so "NUL.tar.gz" is compared as "nul".
    std::string stem = ascii_lower(part.substr(0, part.find('.')));
    static const char* fixed[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    for (const char* f : fixed)
        if (stem == f) return true;
    // "com1" and "lpt9.txt" match; "com10" and "common" do not, being longer than four characters.
    return stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) &&
           stem[3] >= '0' && stem[3] <= '9';
}

bool is_plain_component(const std::string& part) {
    if (part.empty() || part == "." || part == "..") return false;
    if (part.find(':') != std::string::npos) return false;  // drive letters and alternate streams
    if (part.back() == '.' || part.back() == ' ') return false;  // Windows drops these silently
    // Taken as unsigned char so that UTF-8 bytes from 0x80 up are not negative and mistaken for
    // control characters.
    if (std::any_of(part.begin(), part.end(), [](unsigned char c) { return c < 0x20; })) return false;
    return !is_device_name(part);
}

// Symbolic links below the working directory must not lead the write elsewhere.
bool resolves_inside_working_dir(const std::string& key) {
    std::error_code ec;
    auto base = std::filesystem::weakly_canonical(std::filesystem::current_path(), ec);
    if (ec) return false;
    auto target = std::filesystem::weakly_canonical(base / platform::fs::path_from_utf8(key), ec);
    if (ec) return false;
    auto rel = target.lexically_relative(base);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

bool is_safe_manifest_path(const std::string& key) {
    if (key.empty()) return false;
    auto parts = components(key);
    if (!std::all_of(parts.begin(), parts.end(), is_plain_component)) return false;
    return resolves_inside_working_dir(key);
}

}  // namespace updater
