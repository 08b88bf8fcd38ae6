// The cache file's cipher and key setting.
#include <stdexcept>

#include "holidays/cache_file.h"
#include "platform/cipher.h"
#include "platform/digest.h"

namespace holidays {
namespace {

constexpr std::size_t NONCE_BYTES = 12;
// The built-in cache key, used when the key setting is empty. Changing it makes every user's
// cache file unreadable once (they start with empty caches).
constexpr const char* BUILT_IN_KEY = "469c2cea78d5ab22b8f6f69b0506f9e43773db261022385f02dcb419e3b9927b";

}  // namespace

std::pair<Bytes, Bytes> encrypt_data(const Bytes& plaintext_bytes, const Bytes& key) {
    Bytes nonce = platform::cipher::random_bytes(NONCE_BYTES);
    Bytes sealed = platform::cipher::aes256_gcm_seal(key, nonce, plaintext_bytes);
    return {std::move(nonce), std::move(sealed)};
}

std::optional<Bytes> decrypt_data(const Bytes& nonce, const Bytes& ciphertext, const Bytes& key) {
    return platform::cipher::aes256_gcm_open(key, nonce, ciphertext);
}

Bytes decode_key_setting(const std::string& setting) {
    const std::string hex = setting.empty() ? BUILT_IN_KEY : setting;
    const auto key = platform::digest::from_hex(hex);
    if (!key || key->size() != platform::cipher::AES256_KEY_BYTES) {
        throw std::runtime_error("ENCRYPTION_KEY must be 32 bytes long for AES-256.");
    }
    return *key;
}

}  // namespace holidays
