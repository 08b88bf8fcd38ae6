#pragma once
// A throw-away Ed25519 key pair, standing in for the maker's key. OpenSSL makes it on Linux,
// libsodium (the one the Windows build has) on Windows.
#include <string>

class TestSigner {
public:
    TestSigner();
    TestSigner(const TestSigner&) = delete;
    TestSigner& operator=(const TestSigner&) = delete;
    std::string public_key_hex() const;
    std::string public_key_pem() const;
    std::string sign(const std::string& data) const;

private:
    std::string seed_;        // the 32-byte private key
    std::string public_key_;  // its 32 raw bytes
};
