#include "signing.h"

#include <sodium.h>

#include <stdexcept>

#include "platform/base64.h"

namespace {

void need(bool ok) {
    if (!ok) throw std::runtime_error("cannot make or use a test key");
}

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string new_seed() {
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

}  // namespace

TestSigner::TestSigner() : seed_(new_seed()), public_key_(public_of(seed_)) {}

std::string TestSigner::public_key_hex() const {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : public_key_) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// SubjectPublicKeyInfo of an Ed25519 key: a fixed DER prefix, then the 32 raw bytes.
std::string TestSigner::public_key_pem() const {
    static const std::string prefix("\x30\x2a\x30\x05\x06\x03\x2b\x65\x70\x03\x21\x00", 12);
    std::string b64 = platform::base64::encode(prefix + public_key_);
    return "-----BEGIN PUBLIC KEY-----\n" + b64 + "\n-----END PUBLIC KEY-----\n";
}

std::string TestSigner::sign(const std::string& data) const { return signature_of(seed_, data); }
