/*
 * Makes an Ed25519 key pair from a random 32-byte seed and signs strings with it, through
 * libsodium on Windows and OpenSSL elsewhere. Both branches define the same three helpers, so the
 * TestSigner methods at the end hold no platform code. The seed is the private state: the
 * constructor derives the public key from it once, and each signature rebuilds the signing key
 * from it. A library call that fails ends in an exception, so a caller gets no half-made key or
 * signature.
 */
#include "signing.h"

#include <stdexcept>

#include "platform/base64.h"

#ifdef _WIN32
#include <sodium.h>
#else
#include <openssl/evp.h>
#include <openssl/rand.h>
#endif

namespace {

void need(bool ok) {
    if (!ok) throw std::runtime_error("cannot make or use a test key");
}

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

#ifdef _WIN32
std::string new_seed() {
    // sodium_init returns 1 when the library is already set up, so a second signer passes this
    // check too.
    need(sodium_init() >= 0);
    std::string seed(crypto_sign_SEEDBYTES, '\0');
    randombytes_buf(seed.data(), seed.size());
    return seed;
}

std::string public_of(const std::string& seed) {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    need(crypto_sign_seed_keypair(pk, sk, bytes(seed)) == 0);
    return std::string(reinterpret_cast<char*>(pk), sizeof pk);
}

std::string signature_of(const std::string& seed, const std::string& data) {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES], sig[crypto_sign_BYTES];
    need(crypto_sign_seed_keypair(pk, sk, bytes(seed)) == 0);
    need(crypto_sign_detached(sig, nullptr, bytes(data), data.size(), sk) == 0);
    return std::string(reinterpret_cast<char*>(sig), sizeof sig);
}
#else
struct Key {
    explicit Key(const std::string& seed)
        : key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, bytes(seed), seed.size())) {
        need(key != nullptr);
    }
    ~Key() { EVP_PKEY_free(key); }
    EVP_PKEY* key;
};

std::string new_seed() {
    std::string seed(32, '\0');
    need(RAND_bytes(reinterpret_cast<unsigned char*>(seed.data()), 32) == 1);
    return seed;
}

std::string public_of(const std::string& seed) {
    Key k(seed);
    unsigned char raw[32];
    // In: the room in raw. Out: the bytes written.
    size_t len = sizeof raw;
    need(EVP_PKEY_get_raw_public_key(k.key, raw, &len) == 1);
    return std::string(reinterpret_cast<char*>(raw), len);
}

std::string signature_of(const std::string& seed, const std::string& data) {
    Key k(seed);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char sig[64];
    size_t len = sizeof sig;
    // The result is kept in ok so that the context is freed before need can throw.
    bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, k.key) == 1 &&
              EVP_DigestSign(ctx, sig, &len, bytes(data), data.size()) == 1;
    EVP_MD_CTX_free(ctx);
    need(ok);
    return std::string(reinterpret_cast<char*>(sig), len);
}
#endif

}  // namespace

// seed_ is declared before public_key_, so it is filled by the time public_of reads it.
TestSigner::TestSigner() : seed_(new_seed()), public_key_(public_of(seed_)) {}

std::string TestSigner::public_key_hex() const {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : public_key_) {
        // High half first: the byte 0xa7 becomes "a7".
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// SubjectPublicKeyInfo of an Ed25519 key: a fixed DER prefix, then the 32 raw bytes.
std::string TestSigner::public_key_pem() const {
    // The length is given because the prefix ends in a zero byte, where a plain C string would
    // stop.
    static const std::string prefix("\x30\x2a\x30\x05\x06\x03\x2b\x65\x70\x03\x21\x00", 12);
    std::string b64 = platform::base64::encode(prefix + public_key_);
    return "-----BEGIN PUBLIC KEY-----\n" + b64 + "\n-----END PUBLIC KEY-----\n";
}

std::string TestSigner::sign(const std::string& data) const { return signature_of(seed_, data); }
