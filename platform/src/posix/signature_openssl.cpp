/*
 * Checks Ed25519 signatures through OpenSSL's EVP interface. Both entry points go through
 * load_key, which takes the key as PEM or as hex and throws when neither gives an Ed25519 key, so
 * a bad setting is reported before the signature is looked at. The deleters let unique_ptr free
 * OpenSSL's objects when a throw or an early return leaves a function.
 */
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

#include "platform/digest.h"
#include "platform/signature.h"

namespace platform::signature {
namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Pkey key_from_hex(const std::string& hex) {
    const auto raw = platform::digest::from_hex(hex);
    // An Ed25519 public key is 32 raw bytes; null here becomes the error in load_key.
    if (!raw || raw->size() != 32) return nullptr;
    return Pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                            reinterpret_cast<const unsigned char*>(raw->data()), raw->size()));
}

Pkey key_from_pem(const std::string& pem) {
    // The BIO reads straight from the string's memory, so `pem` must outlive it.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    Pkey key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // PEM can hold other kinds of key, such as RSA, which would load without complaint.
    if (key && EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}

Pkey load_key(const std::string& public_key) {
    if (public_key.empty()) throw Error("no public key is set to verify the download");
    // rfind with position 0 matches at the very start alone: PEM text after a leading blank is
    // read as hex.
    Pkey key = public_key.rfind("-----BEGIN", 0) == 0 ? key_from_pem(public_key) : key_from_hex(public_key);
    if (!key) throw Error("the public key setting is not an Ed25519 key");
    return key;
}

}  // namespace

void check_public_key(const std::string& public_key) { load_key(public_key); }

void verify_ed25519(const std::string& message, const std::string& signature, const std::string& public_key) {
    Pkey key = load_key(public_key);
    if (signature.size() != 64) throw Error("the signature is not 64 bytes long");
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // Ed25519 does its own hashing, so no digest is named and the message goes in whole, in one
    // call.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        throw Error("cannot start the signature check");
    int ok = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                              reinterpret_cast<const unsigned char*>(message.data()), message.size());
    // A mismatch gives 0 and other failures may give a negative number, so anything but 1 is
    // refused.
    if (ok != 1) throw Error("the signature of the download does not match");
}

}  // namespace platform::signature
