#pragma once
// Message digests as lower-case hexadecimal text. The digests come from the system's own
// facility (src/posix: OpenSSL); the hexadecimal texts are shared.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::digest {

std::string sha256_hex(const std::string& bytes);
std::string sha1_hex(const std::string& bytes);

// `size` bytes as lower-case hexadecimal text, two digits each.
std::string to_hex(const unsigned char* bytes, std::size_t size);

// The bytes that hexadecimal text (either case) stands for; nullopt for an odd length or a
// character that is no hexadecimal digit.
std::optional<std::string> from_hex(const std::string& hex);

// Digest of a whole file, read in pieces; nullopt when it cannot be read or is no regular file.
std::optional<std::string> sha256_file_hex(const std::filesystem::path& path);

// SHA-1 of a whole file, read in pieces of `chunk` bytes, so memory does not grow with the
// file. Throws std::system_error (the system's reason) when it cannot be opened or read, or is
// no regular file (a FIFO or a device is never opened for reading).
std::string sha1_file_hex(const std::filesystem::path& path, std::size_t chunk = 8192);

}  // namespace platform::digest
