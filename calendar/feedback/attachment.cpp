#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "feedback.h"
#include "platform/fs.h"
#include "platform/utf8.h"

namespace feedback {
namespace fs = std::filesystem;

namespace {

bool ends_with_log(const std::string& path) {
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".log") == 0;
}

std::string read_bytes(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec) throw ReadError(ec.message());
    // Checked before the buffer is allocated; a file of exactly the limit still passes.
    if (size > MAX_ATTACHMENT_BYTES)
        throw ReadError("the file is larger than " + std::to_string(MAX_ATTACHMENT_BYTES / (1024 * 1024)) +
                        " MB");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReadError(std::strerror(errno));
    std::string data(static_cast<std::size_t>(size), '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    if (in.bad()) throw ReadError("the file cannot be read");
    // A log can shrink between the size query and the read, so the buffer is cut to the bytes that
    // arrived; bytes appended meanwhile are left out.
    data.resize(static_cast<std::size_t>(in.gcount()));
    return data;
}

}  // namespace

std::optional<Attachment> read_attachment(const std::string& path) {
    if (path.empty() || !ends_with_log(path)) return std::nullopt;
    fs::path p = platform::fs::path_from_utf8(path);
    std::error_code ec;
    if (!fs::exists(p, ec)) return std::nullopt;
    return Attachment{platform::fs::path_to_utf8(p.filename()), platform::utf8::decode_lossy(read_bytes(p))};
}

}  // namespace feedback
