#pragma once
// A throw-away Ed25519 key pair, standing in for the maker's key.
#include <openssl/evp.h>

#include <string>

class TestSigner {
public:
    TestSigner();
    ~TestSigner();
    TestSigner(const TestSigner&) = delete;
    TestSigner& operator=(const TestSigner&) = delete;
    std::string public_key_hex() const;
    std::string public_key_pem() const;
    std::string sign(const std::string& data) const;

private:
    EVP_PKEY* key_;
};
