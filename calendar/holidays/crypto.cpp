// AES-256-GCM, base64 and the key setting of the cache file.
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "holidays/cache_file.h"
#include "platform/digest.h"

namespace holidays {
namespace {

constexpr int NONCE_BYTES = 12;
constexpr int TAG_BYTES = 16;
constexpr std::size_t KEY_BYTES = 32;
// The built-in cache key, used when the key setting is empty. Changing it makes every user's
// cache file unreadable once (they start with empty caches).
constexpr const char* BUILT_IN_KEY = "469c2cea78d5ab22b8f6f69b0506f9e43773db261022385f02dcb419e3b9927b";

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherCtx new_context() {
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) throw std::runtime_error("cannot create a cipher context");
    return ctx;
}

unsigned char* bytes_of(Bytes& b) { return reinterpret_cast<unsigned char*>(b.data()); }
const unsigned char* bytes_of(const Bytes& b) { return reinterpret_cast<const unsigned char*>(b.data()); }

// Sets cipher, nonce length, key and nonce for one direction.
bool start_gcm(EVP_CIPHER_CTX* ctx, bool encrypt, const Bytes& key, const Bytes& nonce) {
    auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
    return key.size() == KEY_BYTES && !nonce.empty() &&
           init(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
           EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) == 1 &&
           init(ctx, nullptr, nullptr, bytes_of(key), bytes_of(nonce)) == 1;
}

int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::pair<Bytes, Bytes> encrypt_data(const Bytes& plaintext_bytes, const Bytes& key) {
    Bytes nonce(NONCE_BYTES, '\0');
    if (RAND_bytes(bytes_of(nonce), NONCE_BYTES) != 1) throw std::runtime_error("random source failed");
    auto ctx = new_context();
    if (!start_gcm(ctx.get(), true, key, nonce)) throw std::runtime_error("cipher set-up failed");
    Bytes out(plaintext_bytes.size() + TAG_BYTES, '\0');
    int len = 0, tail = 0;
    if (EVP_EncryptUpdate(ctx.get(), bytes_of(out), &len, bytes_of(plaintext_bytes),
                          static_cast<int>(plaintext_bytes.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), bytes_of(out) + len, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TAG_BYTES, bytes_of(out) + len + tail) != 1) {
        throw std::runtime_error("encryption failed");
    }
    return {nonce, out};
}

std::optional<Bytes> decrypt_data(const Bytes& nonce, const Bytes& ciphertext, const Bytes& key) {
    if (ciphertext.size() < static_cast<std::size_t>(TAG_BYTES) || nonce.size() > 128) return std::nullopt;
    try {
        auto ctx = new_context();
        if (!start_gcm(ctx.get(), false, key, nonce)) return std::nullopt;
        const int body = static_cast<int>(ciphertext.size()) - TAG_BYTES;
        Bytes out(static_cast<std::size_t>(body), '\0');
        Bytes tag = ciphertext.substr(static_cast<std::size_t>(body));
        int len = 0, tail = 0;
        if (EVP_DecryptUpdate(ctx.get(), bytes_of(out), &len, bytes_of(ciphertext), body) != 1 ||
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TAG_BYTES, bytes_of(tag)) != 1 ||
            EVP_DecryptFinal_ex(ctx.get(), bytes_of(out) + len, &tail) != 1) {
            return std::nullopt;
        }
        out.resize(static_cast<std::size_t>(len + tail));
        return out;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string base64_encode(const Bytes& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes_of(bytes),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<Bytes> base64_decode(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        std::uint32_t group = 0;
        for (int k = 0; k < 4; ++k) {
            const int v = k >= 4 - pad ? 0 : base64_value(text[i + k]);
            if (v < 0) return std::nullopt;
            group = (group << 6) | static_cast<std::uint32_t>(v);
        }
        out += static_cast<char>(group >> 16);
        if (pad < 2) out += static_cast<char>((group >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(group & 0xFF);
    }
    return out;
}

Bytes decode_key_setting(const std::string& setting) {
    const std::string hex = setting.empty() ? BUILT_IN_KEY : setting;
    const auto key = platform::digest::from_hex(hex);
    if (!key || key->size() != KEY_BYTES) throw std::runtime_error("ENCRYPTION_KEY must be 32 bytes long for AES-256.");
    return *key;
}

}  // namespace holidays
