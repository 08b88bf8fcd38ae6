// AES-256-GCM and random bytes through CNG (BCrypt).
#include <algorithm>
#include <stdexcept>

#include "bcrypt_provider.h"
#include "platform/cipher.h"

namespace platform::cipher {
namespace {

// CNG's GCM takes only 12-byte nonces, the length of every file of ours; others are refused.
constexpr std::size_t GCM_NONCE_BYTES = 12;

// CNG's parameters are not const even for input. The result is also used to write, but then on
// strings that are not const.
PUCHAR bytes_of(const std::string& b) { return reinterpret_cast<PUCHAR>(const_cast<char*>(b.data())); }

// A key object made from the key bytes, destroyed with it.
class Key {
public:
    // Does not throw: with no provider, a key of the wrong length or a failed call the handle
    // stays null, which usable() catches.
    explicit Key(const std::string& key) {
        BCRYPT_ALG_HANDLE aes = windows::bcrypt_provider(BCRYPT_AES_ALGORITHM, BCRYPT_CHAIN_MODE_GCM);
        if (aes && key.size() == AES256_KEY_BYTES)
            BCryptGenerateSymmetricKey(aes, &key_, nullptr, 0, bytes_of(key), static_cast<ULONG>(key.size()), 0);
    }
    ~Key() {
        if (key_) BCryptDestroyKey(key_);
    }
    // A copy would destroy the same handle twice.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    BCRYPT_KEY_HANDLE get() const { return key_; }

private:
    BCRYPT_KEY_HANDLE key_ = nullptr;
};

// The result points into `nonce` and `tag` without owning them, so both must outlive the cipher
// call.
BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO gcm_info(const std::string& nonce, unsigned char* tag) {
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
    // The macro clears the structure and sets its size and version, so it must come before the
    // fields.
    BCRYPT_INIT_AUTH_MODE_INFO(info);
    info.pbNonce = bytes_of(nonce);
    info.cbNonce = static_cast<ULONG>(nonce.size());
    info.pbTag = tag;
    info.cbTag = static_cast<ULONG>(GCM_TAG_BYTES);
    return info;
}

bool usable(const Key& key, const std::string& nonce, std::size_t size) {
    // The bound keeps sizes within the 32-bit ULONG they are later cast to; a larger one would be
    // cut silently.
    return key.get() && nonce.size() == GCM_NONCE_BYTES && size <= 0xFFFFFFF0u;
}

}  // namespace

std::string random_bytes(std::size_t size) {
    std::string out(size, '\0');
    constexpr std::size_t piece = 1u << 30;
    // CNG counts in 32 bits: 2.5 GiB goes as 1, 1 and 0.5 GiB, and size 0 makes no call.
    for (std::size_t done = 0; done < size; done += piece) {
        const ULONG n = static_cast<ULONG>(std::min(piece, size - done));
        // A null provider is allowed only together with this flag.
        if (!windows::nt_success(BCryptGenRandom(nullptr, bytes_of(out) + done, n, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
            throw std::runtime_error("random source failed");
    }
    return out;
}

// The result is the ciphertext with the tag right after it, the layout aes256_gcm_open expects.
// The nonce is not part of it, so the caller must keep it, and must not use one twice with the
// same key.
std::string aes256_gcm_seal(const std::string& key, const std::string& nonce, const std::string& plaintext) {
    Key k(key);
    if (!usable(k, nonce, plaintext.size())) throw std::runtime_error("cipher set-up failed");
    std::string out(plaintext.size() + GCM_TAG_BYTES, '\0');
    // The tag is written straight into the end of `out`: for 5 bytes of plaintext it starts at
    // offset 5.
    auto info = gcm_info(nonce, bytes_of(out) + plaintext.size());
    ULONG written = 0;
    const ULONG size = static_cast<ULONG>(plaintext.size());
    // GCM adds no padding, so the ciphertext is as long as the plaintext and any other count is a
    // failure.
    if (!windows::nt_success(BCryptEncrypt(k.get(), bytes_of(plaintext), size, &info, nullptr, 0, bytes_of(out), size,
                                           &written, 0)) ||
        written != size) {
        throw std::runtime_error("encryption failed");
    }
    return out;
}

// Nothing tells the caller which step failed: short input, an unusable key or nonce and a wrong
// tag all give nullopt, where sealing throws.
std::optional<std::string> aes256_gcm_open(const std::string& key, const std::string& nonce,
                                           const std::string& sealed) {
    // Must come before the subtraction below, which would wrap round to a huge size.
    if (sealed.size() < GCM_TAG_BYTES) return std::nullopt;
    Key k(key);
    const std::size_t body = sealed.size() - GCM_TAG_BYTES;
    if (!usable(k, nonce, body)) return std::nullopt;
    std::string tag = sealed.substr(body);
    std::string out(body, '\0');
    auto info = gcm_info(nonce, bytes_of(tag));
    ULONG written = 0;
    const ULONG size = static_cast<ULONG>(body);
    // CNG compares the tag itself and fails on a mismatch, so `out` is returned only when the data
    // is genuine for this key and nonce.
    if (!windows::nt_success(BCryptDecrypt(k.get(), bytes_of(sealed), size, &info, nullptr, 0, bytes_of(out), size,
                                           &written, 0)) ||
        written != size) {
        return std::nullopt;
    }
    return out;
}

}  // namespace platform::cipher
