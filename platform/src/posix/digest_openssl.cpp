// Digests through OpenSSL's EVP interface.
#include <openssl/evp.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/digest.h"

namespace platform::digest {
namespace {

struct CtxDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

class Hasher {
public:
    explicit Hasher(const EVP_MD* md) : ctx_(EVP_MD_CTX_new()) {
        if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), md, nullptr) != 1)
            throw std::runtime_error(std::string(EVP_MD_get0_name(md)) + " is not available");
    }
    void update(const char* data, std::size_t n) { EVP_DigestUpdate(ctx_.get(), data, n); }
    std::string hex() {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        EVP_DigestFinal_ex(ctx_.get(), md, &len);
        return to_hex(md, len);
    }

private:
    std::unique_ptr<EVP_MD_CTX, CtxDeleter> ctx_;
};

std::string bytes_hex(const EVP_MD* md, const std::string& bytes) {
    Hasher h(md);
    h.update(bytes.data(), bytes.size());
    return h.hex();
}

std::system_error read_failure(const std::filesystem::path& path) {
    return std::system_error(errno ? errno : EIO, std::generic_category(), path.string());
}

std::string file_hex(const EVP_MD* md, const std::filesystem::path& path, std::size_t chunk) {
    Hasher h(md);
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

std::string sha256_hex(const std::string& bytes) { return bytes_hex(EVP_sha256(), bytes); }
std::string sha1_hex(const std::string& bytes) { return bytes_hex(EVP_sha1(), bytes); }

std::optional<std::string> sha256_file_hex(const std::filesystem::path& path) {
    // A FIFO would wait for a writer and a device never ends: only regular files are digested.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    try {
        return file_hex(EVP_sha256(), path, 65536);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

std::string sha1_file_hex(const std::filesystem::path& path, std::size_t chunk) {
    return file_hex(EVP_sha1(), path, chunk);
}

}  // namespace platform::digest
