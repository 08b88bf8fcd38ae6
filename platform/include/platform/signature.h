#pragma once
// Ed25519 signatures: how downloaded code proves that its maker published it.
#include <stdexcept>
#include <string>

namespace platform::signature {

// A key that cannot be used or a signature that does not check out, with the reason.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws Error unless `public_key` is an Ed25519 public key: PEM ("-----BEGIN PUBLIC KEY-----"),
// or the raw 32 bytes as 64 hexadecimal characters.
void check_public_key(const std::string& public_key);

// Throws Error unless `signature` (64 raw bytes) is a valid Ed25519 signature of `message` under
// `public_key` (as check_public_key takes it).
void verify_ed25519(const std::string& message, const std::string& signature, const std::string& public_key);

}  // namespace platform::signature
