#include "update_check.h"

#include <filesystem>
#include <iostream>
#include <set>
#include <typeinfo>

#include "NoUpdateDialog.h"
#include "UpdateDialog.h"
#include "manifest.h"
#include "manifest_path.h"
#include "message_box.h"
#include "requests.h"
#include "platform/fs.h"
#include "platform/utf8.h"

namespace updater {
namespace {

void warn_skipped(const std::string& key, const std::string& why) {
    message_box("Cannot take sizes for '" + key + "': " + why + ".\nThis file will be skippd.",
                "File update warning", wxOK | wxICON_WARNING);
}

bool is_outdated(const std::string& key, const nlohmann::ordered_json& remote_hash_val) {
    std::error_code ec;
    if (!std::filesystem::exists(key, ec)) return true;
    try {
        std::string local_hash_val = file_hash(key);
        return !(remote_hash_val.is_string() && remote_hash_val.get<std::string>() == local_hash_val);
    } catch (const OsError& e) {
        std::cout << "Error hashing" << key << ": " << e.what() << ". Marked for update." << std::endl;
        return true;
    }
}

std::string digest_text(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

template <typename Dialog, typename... Args>
void show_dialog(Args&&... args) {
    auto* dialog = new Dialog(nullptr, std::forward<Args>(args)...);
    dialog->ShowModal();
    dialog->Destroy();
}

void update_check() {
    auto manifest_data = load_remote_manifest();
    if (manifest_data.is_null()) throw ExitRequest{1};
    auto outdated_files_with_sizes_list = find_outdated_files(std::move(manifest_data));
    if (outdated_files_with_sizes_list.empty()) {
        show_dialog<NoUpdateDialog>();
        return;
    }
    std::string changelog_content = fetch_changelog();
    show_dialog<UpdateDialog>(changelog_content, outdated_files_with_sizes_list);
}

}  // namespace

std::vector<OutdatedEntry> find_outdated_files(nlohmann::ordered_json manifest_data) {
    if (!manifest_data.is_object())
        throw std::runtime_error(std::string("the manifest is no JSON object but ") + manifest_data.type_name());
    manifest_data.erase("manifest.json");
    std::vector<OutdatedEntry> outdated;
    std::set<std::filesystem::path> cleaned;  // each folder of the manifest once
    for (const auto& [key, remote_hash_val] : manifest_data.items()) {
        if (!is_safe_manifest_path(key)) {
            warn_skipped(key, UNSAFE_PATH_REASON);
            continue;
        }
        auto folder = std::filesystem::path(key).parent_path();
        if (cleaned.insert(folder).second) platform::fs::remove_leftover_temp_files(folder);
        if (!is_outdated(key, remote_hash_val)) continue;
        try {
            outdated.push_back({key, get_remote_file_size(key), digest_text(remote_hash_val)});
        } catch (const std::exception& e) {
            warn_skipped(key, e.what());
        }
    }
    return outdated;
}

std::string fetch_changelog() {
    try {
        return platform::utf8::decode_lossy(get(CHANGELOG_URL).body);
    } catch (const std::exception& e) {
        return std::string("Error memuat changelog: ") + e.what();
    }
}

void run_update_check() {
    try {
        update_check();
    } catch (const ExitRequest&) {
        // Every manifest failure has shown its box already.
    } catch (const std::exception& e) {
        std::cerr << "Unexpected failure (" << typeid(e).name() << "): " << e.what() << std::endl;
        message_box(std::string("Terjadi kesalahan kritis pada updater: ") + e.what(), "Updater Error",
                    wxOK | wxICON_ERROR);
    }
}

}  // namespace updater
