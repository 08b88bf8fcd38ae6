#include "update_check.h"

#include <filesystem>
#include <iostream>
#include <set>

#include "manifest.h"
#include "manifest_path.h"
#include "platform/fs.h"
#include "platform/utf8.h"
#include "requests.h"

namespace updater {
namespace {

Notice skipped(const std::string& key, const std::string& why) {
    return {Event::file_skipped,
            "Cannot take sizes for '" + escape_controls(key) + "': " + why + ".\nThis file will be skippd.",
            "File update warning", Severity::warning};
}

bool is_outdated(const std::string& key, const nlohmann::ordered_json& remote_hash_val) {
    const auto file = platform::fs::path_from_utf8(key);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    try {
        std::string local_hash_val = file_hash(file);
        return !(remote_hash_val.is_string() && remote_hash_val.get<std::string>() == local_hash_val);
    } catch (const OsError& e) {
        std::cout << "Error hashing" << key << ": " << e.what() << ". Marked for update." << std::endl;
        return true;
    }
}

}  // namespace

std::vector<OutdatedEntry> find_outdated_files(nlohmann::ordered_json manifest_data, Report& report) {
    if (!manifest_data.is_object())
        throw std::runtime_error(std::string("the manifest is no JSON object but ") + manifest_data.type_name());
    manifest_data.erase("manifest.json");
    std::vector<OutdatedEntry> outdated;
    std::set<std::filesystem::path> cleaned;  // each folder of the manifest once
    for (const auto& [key, remote_hash_val] : manifest_data.items()) {
        if (!is_safe_manifest_path(key)) {
            report.notify(skipped(key, UNSAFE_PATH_REASON));
            continue;
        }
        auto folder = platform::fs::path_from_utf8(key).parent_path();
        if (cleaned.insert(folder).second) platform::fs::remove_leftover_temp_files(folder);
        if (!is_outdated(key, remote_hash_val)) continue;
        try {
            outdated.push_back({key, get_remote_file_size(key), digest_text(remote_hash_val)});
        } catch (const std::exception& e) {
            report.notify(skipped(key, e.what()));
        }
    }
    return outdated;
}

std::string fetch_changelog() {
    try {
        return platform::utf8::decode_lossy(get(settings().CHANGELOG_URL).body);
    } catch (const std::exception& e) {
        // The failure becomes the text to show, so a changelog that cannot be fetched does not
        // stop the update.
        return std::string("Error memuat changelog: ") + e.what();
    }
}

CheckOutcome check_for_updates(Report& report) {
    auto manifest_data = load_remote_manifest(report);
    // The default kind is `ended`, so the empty braces tell the caller to open no dialog.
    if (!manifest_data || manifest_data->is_null()) return {};
    CheckOutcome outcome;
    outcome.files = find_outdated_files(std::move(*manifest_data), report);
    if (outcome.files.empty()) {
        outcome.kind = CheckOutcome::Kind::no_update;
        return outcome;
    }
    outcome.kind = CheckOutcome::Kind::update;
    outcome.changelog = fetch_changelog();
    return outcome;
}

Notice critical_failure(const std::string& what) {
    return {Event::critical_failure, "Terjadi kesalahan kritis pada updater: " + what, "Updater Error",
            Severity::error};
}

}  // namespace updater
