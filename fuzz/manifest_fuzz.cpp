// Any manifest body: read as Updater reads it, then every entry through the update check's key
// checks. No address is set, so no size request leaves the process; the working directory is an
// empty folder of its own, so no key finds a file to read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "manifest.h"
#include "manifest_path.h"
#include "update_check.h"

namespace {

// A notice must reach the user whole: a NUL or another control character (the line breaks of
// the fixed texts aside) would cut or garble its box.
struct CheckedNotices : updater::Report {
    void notify(const updater::Notice& notice) override {
        for (unsigned char c : notice.text)
            if (c < 0x20 && c != '\n') __builtin_trap();
    }
};

// What an accepted key must never be, checked apart from the check itself.
bool climbs_out(const std::string& key) {
    if (key.empty() || key.front() == '/' || key.front() == '\\') return true;
    std::string part;
    for (std::size_t i = 0; i <= key.size(); ++i) {
        if (i == key.size() || key[i] == '/' || key[i] == '\\') {
            if (part.empty() || part == "." || part == ".." || part.find(':') != std::string::npos) return true;
            part.clear();
        } else {
            part += key[i];
        }
    }
    return false;
}

std::filesystem::path& work_folder() {
    static std::filesystem::path folder;
    return folder;
}

void set_up_once() {
    static const bool done = [] {
        char folder[] = "/tmp/vk-fuzz-manifest-XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        work_folder() = folder;
        std::filesystem::current_path(folder);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(work_folder(), ec);
        });
        std::cout.rdbuf(nullptr);  // the check's diagnostic lines go nowhere
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    set_up_once();
    const std::string body(reinterpret_cast<const char*>(data), size);
    nlohmann::ordered_json manifest;
    try {
        manifest = updater::parse_manifest(body);
    } catch (const updater::ManifestSyntaxError&) {
        return 0;
    }
    if (!manifest.is_object()) return 0;
    for (const auto& [key, value] : manifest.items()) {
        if (!value.is_string() && !updater::digest_text(value).empty()) __builtin_trap();
        if (updater::is_safe_manifest_path(key) && climbs_out(key)) __builtin_trap();
    }
    CheckedNotices notices;
    for (const auto& entry : updater::find_outdated_files(std::move(manifest), notices))
        if (climbs_out(entry.filename_in_manifest)) __builtin_trap();
    return 0;
}
