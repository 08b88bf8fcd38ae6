/*
 * Makes a fresh Ed25519 key pair through OpenSSL, gives out its public half as hex or PEM and
 * signs byte strings with the private half. The object owns the key from constructor to
 * destructor, so copying is disabled in the header.
 */
#include "signing.h"

#include <openssl/pem.h>

#include <stdexcept>

TestSigner::TestSigner() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {
    if (!key_) throw std::runtime_error("cannot make a test key");
}

TestSigner::~TestSigner() { EVP_PKEY_free(key_); }

std::string TestSigner::public_key_hex() const {
    // An Ed25519 public key is 32 raw bytes, hence 64 hex digits.
    unsigned char raw[32];
    size_t len = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_, raw, &len);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < len; ++i) {
        hex += digits[raw[i] >> 4];
        hex += digits[raw[i] & 15];
    }
    return hex;
}

std::string TestSigner::public_key_pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key_);
    char* data = nullptr;
    long len = BIO_get_mem_data(bio, &data);
    // The data pointer refers to the BIO's own memory, so it is copied before BIO_free.
    std::string pem(data, static_cast<size_t>(len));
    BIO_free(bio);
    return pem;
}

std::string TestSigner::sign(const std::string& data) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char sig[64];
    size_t len = sizeof sig;
    // Ed25519 takes no separate digest, so that argument is null.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
    EVP_DigestSign(ctx, sig, &len, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    EVP_MD_CTX_free(ctx);
    return std::string(reinterpret_cast<char*>(sig), len);
}
