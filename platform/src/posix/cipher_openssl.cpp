/*
 * Random bytes and AES-256-GCM sealing and opening through OpenSSL's EVP interface. A sealed text
 * is the ciphertext followed by its tag, and opening splits it the same way. Both directions share
 * one set-up routine and use a fresh context for each call. Sealing throws on failure, while
 * opening answers nullopt, whether the input was altered or the set-up failed.
 */
#include "platform/cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace platform::cipher {
namespace {

// Longer nonces are hashed by GCM; no file of ours has one, so a long one is refused unread.
constexpr std::size_t MAX_NONCE_BYTES = 128;

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherCtx new_context() {
    // The deleter is a function pointer, so it must be passed along with the context.
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) throw std::runtime_error("cannot create a cipher context");
    return ctx;
}

unsigned char* bytes_of(std::string& b) { return reinterpret_cast<unsigned char*>(b.data()); }
const unsigned char* bytes_of(const std::string& b) { return reinterpret_cast<const unsigned char*>(b.data()); }

// Sets cipher, nonce length, key and nonce for one direction.
bool start_gcm(EVP_CIPHER_CTX* ctx, bool encrypt, const std::string& key, const std::string& nonce) {
    // The order matters: the cipher is chosen first, then the nonce length is set, and only then
    // are key and nonce given, since OpenSSL reads as many nonce bytes as the length set by then.
    auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
    return key.size() == AES256_KEY_BYTES && !nonce.empty() && nonce.size() <= MAX_NONCE_BYTES &&
           init(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
           EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) == 1 &&
           init(ctx, nullptr, nullptr, bytes_of(key), bytes_of(nonce)) == 1;
}

}  // namespace

std::string random_bytes(std::size_t size) {
    std::string out(size, '\0');
    if (RAND_bytes(bytes_of(out), static_cast<int>(size)) != 1) throw std::runtime_error("random source failed");
    return out;
}

std::string aes256_gcm_seal(const std::string& key, const std::string& nonce, const std::string& plaintext) {
    auto ctx = new_context();
    if (!start_gcm(ctx.get(), true, key, nonce)) throw std::runtime_error("cipher set-up failed");
    // GCM does not pad, so the ciphertext is as long as the plaintext and the tag fits right
    // behind it; an empty plaintext gives the tag alone.
    std::string out(plaintext.size() + GCM_TAG_BYTES, '\0');
    int len = 0, tail = 0;
    if (EVP_EncryptUpdate(ctx.get(), bytes_of(out), &len, bytes_of(plaintext), static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), bytes_of(out) + len, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(GCM_TAG_BYTES),
                            bytes_of(out) + len + tail) != 1) {
        throw std::runtime_error("encryption failed");
    }
    return out;
}

std::optional<std::string> aes256_gcm_open(const std::string& key, const std::string& nonce,
                                           const std::string& sealed) {
    // Keeps the subtraction below from wrapping; a text of exactly the tag's size is an empty body
    // and goes on.
    if (sealed.size() < GCM_TAG_BYTES) return std::nullopt;
    try {
        auto ctx = new_context();
        if (!start_gcm(ctx.get(), false, key, nonce)) return std::nullopt;
        const int body = static_cast<int>(sealed.size() - GCM_TAG_BYTES);
        std::string out(static_cast<std::size_t>(body), '\0');
        std::string tag = sealed.substr(static_cast<std::size_t>(body));
        int len = 0, tail = 0;
        // The tag must be set before the final step, which checks it. Until that step succeeds the
        // decrypted bytes are unverified, so on failure out is dropped and never returned.
        if (EVP_DecryptUpdate(ctx.get(), bytes_of(out), &len, bytes_of(sealed), body) != 1 ||
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(GCM_TAG_BYTES), bytes_of(tag)) != 1 ||
            EVP_DecryptFinal_ex(ctx.get(), bytes_of(out) + len, &tail) != 1) {
            return std::nullopt;
        }
        out.resize(static_cast<std::size_t>(len + tail));
        return out;
    } catch (const std::exception&) {
        // A context that cannot be made ends here too, so callers have one failure result to
        // handle.
        return std::nullopt;
    }
}

}  // namespace platform::cipher
