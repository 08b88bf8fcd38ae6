#pragma once
// Authenticated encryption (AES-256-GCM) and the system's cryptographic random source, for files
// that must keep one format on every platform.
#include <cstddef>
#include <optional>
#include <string>

namespace platform::cipher {

inline constexpr std::size_t AES256_KEY_BYTES = 32;
inline constexpr std::size_t GCM_TAG_BYTES = 16;

// `size` bytes from the cryptographic random source; throws std::runtime_error when it fails.
std::string random_bytes(std::size_t size);

// AES-256-GCM of `plaintext` under `key` (32 bytes) and `nonce`, without associated data: the
// ciphertext with its 16-byte tag appended. Throws std::runtime_error when the cipher refuses.
std::string aes256_gcm_seal(const std::string& key, const std::string& nonce, const std::string& plaintext);

// The plaintext of what aes256_gcm_seal made, or nothing whatever fails: a key of another
// length, a nonce the cipher refuses, data shorter than the tag, a tag that does not verify.
std::optional<std::string> aes256_gcm_open(const std::string& key, const std::string& nonce,
                                           const std::string& sealed);

}  // namespace platform::cipher
