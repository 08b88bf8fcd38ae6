// The parts of a held library file alike on every system: opening it, and its digest, read
// through the held file itself.
#include <system_error>

#include "hasher.h"
#include "held_library.h"

namespace platform::library {

HeldFile::HeldFile(const std::filesystem::path& path) : impl_(std::make_unique<Impl>()) {
    std::error_code ec;
    impl_->path = std::filesystem::absolute(path, ec);
    if (ec) impl_->path = path;
    try {
        impl_->file.emplace(impl_->path, platform::fs::InputFile::Sharing::read_only);
    } catch (const std::system_error&) {
        // Unreadable: the digest says so, and the load refuses it.
    }
}

HeldFile::~HeldFile() = default;

std::optional<std::string> HeldFile::sha256_hex() {
    if (!impl_->file) return std::nullopt;
    try {
        return platform::digest::file_hex(platform::digest::Algorithm::sha256, *impl_->file, 65536);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

}  // namespace platform::library
