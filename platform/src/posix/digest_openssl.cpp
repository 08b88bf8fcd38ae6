// Digests through OpenSSL's EVP interface.
#include <openssl/evp.h>

#include <stdexcept>

#include "../hasher.h"
#include "platform/digest.h"

namespace platform::digest {

// Holds the OpenSSL context, so that the shared header needs no OpenSSL types.
struct Hasher::State {
    struct CtxDeleter {
        void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
    };
    std::unique_ptr<EVP_MD_CTX, CtxDeleter> ctx{EVP_MD_CTX_new()};
};

Hasher::Hasher(Algorithm algorithm) : state_(std::make_unique<State>()) {
    const EVP_MD* md = algorithm == Algorithm::sha1 ? EVP_sha1() : EVP_sha256();
    if (!state_->ctx || EVP_DigestInit_ex(state_->ctx.get(), md, nullptr) != 1)
        throw std::runtime_error(std::string(EVP_MD_get0_name(md)) + " is not available");
}

// Defined here because destroying the unique_ptr needs the complete State.
Hasher::~Hasher() = default;

void Hasher::update(const char* data, std::size_t size) { EVP_DigestUpdate(state_->ctx.get(), data, size); }

std::string Hasher::hex() {
    // Room for the longest digest OpenSSL makes; len then tells the real size, 20 bytes for SHA-1
    // and 32 for SHA-256.
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // Finishing ends the context's run, hence the single call.
    EVP_DigestFinal_ex(state_->ctx.get(), md, &len);
    return to_hex(md, len);
}

}  // namespace platform::digest
