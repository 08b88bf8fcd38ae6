// The hexadecimal texts of digests and keys, and the digests of texts and files, the same on
// every system; the digest itself is the system's (hasher.h).
#include "platform/digest.h"

#include <cstdint>
#include <system_error>
#include <vector>

#include "hasher.h"
#include "input_file.h"

namespace platform::digest {
namespace {

// Gives 0 to 15 for a digit in either case and -1 for any other character, which from_hex takes as
// a refusal.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string bytes_hex(Algorithm algorithm, const std::string& bytes) {
    Hasher h(algorithm);
    h.update(bytes.data(), bytes.size());
    return h.hex();
}

// Read through the open file, which is never a FIFO or a device (input_file.h): a digest of one
// would wait for a writer or never end.
std::string file_hex(Algorithm algorithm, const std::filesystem::path& path, std::size_t chunk) {
    platform::fs::InputFile in(path);
    return file_hex(algorithm, in, chunk);
}

}  // namespace

std::string file_hex(Algorithm algorithm, platform::fs::InputFile& in, std::size_t chunk) {
    Hasher h(algorithm);
    std::vector<char> buf(chunk > 0 ? chunk : 1);
    std::uint64_t at = 0;
    while (std::size_t got = in.read_at(at, buf.data(), buf.size())) {
        h.update(buf.data(), got);
        at += got;
    }
    return h.hex();
}

std::string sha256_hex(const std::string& bytes) { return bytes_hex(Algorithm::sha256, bytes); }
std::string sha1_hex(const std::string& bytes) { return bytes_hex(Algorithm::sha1, bytes); }

std::optional<std::string> sha256_file_hex(const std::filesystem::path& path) {
    try {
        return file_hex(Algorithm::sha256, path, 65536);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

// Unlike sha256_file_hex, a file that cannot be opened or read is reported by a thrown
// std::system_error.
std::string sha1_file_hex(const std::filesystem::path& path, std::size_t chunk) {
    return file_hex(Algorithm::sha1, path, chunk);
}

std::optional<std::string> from_hex(const std::string& hex) {
    // Two digits make one byte; an empty text passes and gives an empty result, not nullopt.
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hex_value(hex[i]), lo = hex_value(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "4f" gives 4 * 16 + 15 = 79.
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

std::string to_hex(const unsigned char* bytes, std::size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
    }
    return out;
}

}  // namespace platform::digest
