// The hexadecimal texts of digests and keys, and the digests of texts and files, the same on
// every system; the digest itself is the system's (hasher.h).
#include "platform/digest.h"

#include <cerrno>
#include <fstream>
#include <system_error>
#include <vector>

#include "hasher.h"
#include "platform/fs.h"

namespace platform::digest {
namespace {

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

std::system_error read_failure(const std::filesystem::path& path) {
    return std::system_error(errno ? errno : EIO, std::generic_category(), platform::fs::path_to_utf8(path));
}

std::string file_hex(Algorithm algorithm, const std::filesystem::path& path, std::size_t chunk) {
    Hasher h(algorithm);
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw read_failure(path);
    std::vector<char> buf(chunk > 0 ? chunk : 1);
    for (;;) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        auto got = in.gcount();
        if (got <= 0) break;
        h.update(buf.data(), static_cast<std::size_t>(got));
    }
    if (in.bad()) throw read_failure(path);
    return h.hex();
}

}  // namespace

std::string sha256_hex(const std::string& bytes) { return bytes_hex(Algorithm::sha256, bytes); }
std::string sha1_hex(const std::string& bytes) { return bytes_hex(Algorithm::sha1, bytes); }

std::optional<std::string> sha256_file_hex(const std::filesystem::path& path) {
    // A FIFO would wait for a writer and a device never ends: only regular files are digested.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    try {
        return file_hex(Algorithm::sha256, path, 65536);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

std::string sha1_file_hex(const std::filesystem::path& path, std::size_t chunk) {
    return file_hex(Algorithm::sha1, path, chunk);
}

std::optional<std::string> from_hex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hex_value(hex[i]), lo = hex_value(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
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
