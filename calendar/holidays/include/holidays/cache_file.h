#pragma once
// The pieces of the encrypted cache file "data.dat": the cipher, the key setting and the
// plaintext's forms of the two caches.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "holidays.h"

namespace holidays {

using Bytes = std::string;

// AES-256-GCM under a fresh 12-byte nonce from the random source; the 16-byte tag follows the
// ciphertext. Throws std::runtime_error when the cipher fails.
std::pair<Bytes, Bytes> encrypt_data(const Bytes& plaintext_bytes, const Bytes& key);
// The plaintext, or nothing for any failure (tag, length, nonce, key).
std::optional<Bytes> decrypt_data(const Bytes& nonce, const Bytes& ciphertext, const Bytes& key);

// The key setting (64 hexadecimal characters, empty for the built-in value) as 32 bytes; throws
// std::runtime_error("ENCRYPTION_KEY must be 32 bytes long for AES-256.") otherwise.
Bytes decode_key_setting(const std::string& setting);

// Key texts "2025,ID,en" of the merged cache.
std::string key_text(const MergedCacheKey& key);
std::optional<MergedCacheKey> parse_key_text(const std::string& text);

// A record from the cache file's form, its fields moved out of `value`; throws
// std::runtime_error when the value is not shaped as a record.
EventRecord record_from_json(Json& value);

// The members of "merged_cache": key text and list, in cache order.
using SerializedMergedCache = std::vector<std::pair<std::string, YearEventList>>;
SerializedMergedCache _serialize_merged_cache(const MergedHolidayCache& cache_dict);
// Back from that member, its values moved out; members whose names are not key texts (or whose
// values are not lists of records) are left out, the rest keep their order.
MergedHolidayCache _deserialize_merged_cache(Json serialized_dict);

// The plaintext of both caches, and the whole file for a plaintext under `key`.
std::string plaintext_of_caches(const MergedHolidayCache& merged, const RawCustomDataCache& raw);
std::string seal_cache_file(const std::string& plaintext, const Bytes& key);

// Fills both caches from a plaintext (they must be empty); throws std::runtime_error.
void restore_caches(const std::string& plaintext, MergedHolidayCache& merged,
                    RawCustomDataCache& raw);

// The key decoded by setup().
const Bytes& ENCRYPTION_KEY();

}  // namespace holidays
