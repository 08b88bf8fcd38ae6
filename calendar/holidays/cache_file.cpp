// Saving both caches to the encrypted cache file and loading them back at start-up.
#include <fmt/format.h>

#include <string_view>

#include "holidays/cache_file.h"
#include "holidays/json_read.h"
#include "holidays/support.h"
#include "platform/base64.h"
#include "platform/fs.h"

namespace holidays {
namespace {

// The cache file is small (some twenty lists, five documents); a bigger one is not ours.
constexpr std::size_t MAX_CACHE_FILE_BYTES = 64u * 1024u * 1024u;

struct SealedCaches {
    Bytes nonce;
    Bytes ciphertext;
};

// The file as the save writes it, read without a tree: base64 holds no character that JSON
// escapes, so the two texts stand in the file as they are. Nothing for any other form.
std::optional<SealedCaches> as_written(std::string_view file) {
    constexpr std::string_view head = R"({"nonce": ")", middle = R"(", "ciphertext": ")", tail = R"("})";
    if (file.size() < head.size() + middle.size() + tail.size() || file.substr(0, head.size()) != head ||
        file.substr(file.size() - tail.size()) != tail) {
        return std::nullopt;
    }
    const std::size_t mid = file.find(middle, head.size());
    const std::size_t end = file.size() - tail.size();
    if (mid == std::string_view::npos || mid + middle.size() > end) return std::nullopt;
    auto nonce = platform::base64::decode(file.substr(head.size(), mid - head.size()));
    auto ciphertext = platform::base64::decode(file.substr(mid + middle.size(), end - mid - middle.size()));
    if (!nonce || !ciphertext) return std::nullopt;
    return SealedCaches{std::move(*nonce), std::move(*ciphertext)};
}

Bytes decoded_member(const Json& outer, const char* name) {
    auto bytes = platform::base64::decode(required_text(outer, name));
    if (!bytes) throw std::runtime_error(std::string("'") + name + "' is not base64");
    return std::move(*bytes);
}

// Any other JSON text that holds the two members, as a reader of JSON would take it.
SealedCaches as_any_json(const std::string& file) {
    const Json outer = parse_json_body(file);
    if (!outer.is_object()) throw std::runtime_error("the file holds no JSON object");
    Bytes nonce = decoded_member(outer, "nonce");
    return SealedCaches{std::move(nonce), decoded_member(outer, "ciphertext")};
}

void clear_caches() {
    merged_holiday_cache().clear();
    raw_custom_data_cache().clear();
}

// Steps after "the file exists"; answers false when the decryption failed.
bool load_existing(const std::filesystem::path& path) {
    auto bytes = platform::fs::read_file(path, MAX_CACHE_FILE_BYTES);
    if (!bytes) throw std::runtime_error("cannot read the file");
    std::optional<SealedCaches> sealed = as_written(*bytes);
    if (!sealed) sealed = as_any_json(*bytes);
    auto plaintext = decrypt_data(sealed->nonce, sealed->ciphertext, ENCRYPTION_KEY());
    if (!plaintext || plaintext->empty()) return false;
    restore_caches(*plaintext, merged_holiday_cache(), raw_custom_data_cache());
    return true;
}

}  // namespace

void save_global_cache_to_disk() {
    std::lock_guard<std::recursive_mutex> lock(cache_lock());
    const auto path = ENCRYPTED_CACHE_FILEPATH();
    std::string file;
    try {
        file = seal_cache_file(plaintext_of_caches(merged_holiday_cache(), raw_custom_data_cache()),
                               ENCRYPTION_KEY());
    } catch (const std::exception& e) {
        logger().error(fmt::format("Unexpected error saving encrypted cache: {}", e.what()));
        return;
    }
    try {
        // Through a file beside it, renamed over it: a save cut short leaves the last one whole.
        platform::fs::write_file_atomic(path, file);
    } catch (const std::exception& e) {
        logger().error(
            fmt::format("Error saving encrypted cache to {}: {}", platform::fs::path_to_utf8(path), e.what()));
    }
}

void load_global_cache_from_disk() {
    std::lock_guard<std::recursive_mutex> lock(cache_lock());
    clear_caches();
    const auto path = ENCRYPTED_CACHE_FILEPATH();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    try {
        if (!load_existing(path)) {
            logger().error(fmt::format("Failed to decrypt cache from {}. Starting with empty caches.",
                                       platform::fs::path_to_utf8(path)));
        }
    } catch (const std::exception& e) {
        logger().error(fmt::format("Error loading or decrypting cache from {}: {}. Starting with empty caches.",
                                   platform::fs::path_to_utf8(path), vlog::outside(e.what())));
        clear_caches();
    }
}

}  // namespace holidays
