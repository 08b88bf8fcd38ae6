#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "manifest.h"
#include "platform/digest.h"

namespace updater {
namespace {

struct MdFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

std::ifstream open_for_hashing(const std::string& path) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status))
        throw OsError("File not found for hashing: " + path, std::errc::no_such_file_or_directory);
    // A folder opens like a file here but cannot be read; say so plainly.
    if (std::filesystem::is_directory(status))
        throw OsError("Is a directory: '" + path + "'", std::errc::is_a_directory);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw OsError(std::string(std::strerror(errno)) + ": '" + path + "'", std::errc::io_error);
    return in;
}

}  // namespace

std::string file_hash(const std::string& path) {
    std::unique_ptr<EVP_MD_CTX, MdFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1)
        throw std::runtime_error("cannot start a SHA-1 digest");
    std::ifstream in = open_for_hashing(path);
    char buf[HASH_CHUNK];
    for (;;) {
        in.read(buf, sizeof buf);
        auto got = in.gcount();
        if (got <= 0) break;
        EVP_DigestUpdate(ctx.get(), buf, static_cast<std::size_t>(got));
    }
    if (in.bad()) throw OsError(std::string(std::strerror(errno)) + ": '" + path + "'", std::errc::io_error);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_DigestFinal_ex(ctx.get(), md, &len);
    return platform::digest::to_hex(md, len);
}

}  // namespace updater
