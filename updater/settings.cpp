/*
 * Holds the process-wide settings object and builds its addresses from a base URL, whose trailing
 * slashes are first cut so that exactly one remains.
 */
#include "Updater.h"

namespace updater {

Settings& settings() {
    static Settings s;
    return s;
}

void set_base_urls(const std::string& base_url_arg) {
    std::string base = base_url_arg;
    while (!base.empty() && base.back() == '/') base.pop_back();
    auto& s = settings();
    s.BASE_URL = base + "/";
    s.MANIFEST_URL = s.BASE_URL + "manifest.json";
    s.CHANGELOG_URL = s.BASE_URL + "changelog.txt";
    s.BASE_DOWNLOAD_URL = s.BASE_URL;
}

}  // namespace updater
