// Digests through CNG (BCrypt).
#include <algorithm>
#include <stdexcept>

#include "../hasher.h"
#include "bcrypt_provider.h"
#include "platform/digest.h"

namespace platform::digest {

// The CNG handle and the digest's length in bytes, which the constructor sets and hex() needs.
struct Hasher::State {
    BCRYPT_HASH_HANDLE hash = nullptr;
    ULONG size = 0;
};

Hasher::Hasher(Algorithm algorithm) : state_(std::make_unique<State>()) {
    const bool sha1 = algorithm == Algorithm::sha1;
    BCRYPT_ALG_HANDLE provider = windows::bcrypt_provider(sha1 ? BCRYPT_SHA1_ALGORITHM : BCRYPT_SHA256_ALGORITHM);
    // SHA-1 gives 20 bytes, SHA-256 gives 32; BCryptFinishHash wants exactly that length.
    state_->size = sha1 ? 20 : 32;
    // With no buffer given, CNG allocates the memory of the hash object itself.
    if (!provider || !windows::nt_success(BCryptCreateHash(provider, &state_->hash, nullptr, 0, nullptr, 0, 0)))
        throw std::runtime_error(std::string(sha1 ? "SHA1" : "SHA256") + " is not available");
}

Hasher::~Hasher() {
    if (state_->hash) BCryptDestroyHash(state_->hash);
}

void Hasher::update(const char* data, std::size_t size) {
    // BCrypt counts in 32 bits: larger inputs go in pieces.
    constexpr std::size_t piece = 1u << 30;
    // The pieces do not change the digest: 3 GiB goes in as three calls that continue one another,
    // as do separate calls of update.
    for (std::size_t done = 0; done < size; done += piece) {
        const ULONG n = static_cast<ULONG>(std::min(piece, size - done));
        BCryptHashData(state_->hash, reinterpret_cast<PUCHAR>(const_cast<char*>(data + done)), n, 0);
    }
}

// Finishing uses up the hash: call this once, after the last update.
std::string Hasher::hex() {
    // Room for the longer digest; SHA-1 fills the first 20 bytes.
    unsigned char md[32];
    if (!windows::nt_success(BCryptFinishHash(state_->hash, md, state_->size, 0)))
        throw std::runtime_error("the digest could not be finished");
    return to_hex(md, state_->size);
}

}  // namespace platform::digest
