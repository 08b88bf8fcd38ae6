#pragma once
// One running digest, from the system's own facility (src/posix: OpenSSL, src/windows: BCrypt);
// the digests of texts and files above it are shared (digest.cpp).
#include <cstddef>
#include <memory>
#include <string>

namespace platform::fs {
class InputFile;
}

namespace platform::digest {

enum class Algorithm { sha1, sha256 };

class Hasher {
public:
    // Throws std::runtime_error when the system cannot make the digest.
    explicit Hasher(Algorithm algorithm);
    ~Hasher();
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    void update(const char* data, std::size_t size);
    // The digest of everything given so far, as lower-case hexadecimal text; call once.
    std::string hex();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The digest of everything in an open file, read in pieces of `chunk` bytes. Throws
// std::system_error when it cannot be read.
std::string file_hex(Algorithm algorithm, platform::fs::InputFile& in, std::size_t chunk);

}  // namespace platform::digest
