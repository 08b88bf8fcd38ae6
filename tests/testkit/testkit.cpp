/*
 * Gives tests a temporary folder that cleans up after itself, and whole-file reading and writing
 * in binary mode.
 */
#include "testkit.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testkit {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int i = 0; i < 100; ++i) {
        auto p = base / ("vk-test-" + std::to_string(rd()));
        // Returns false when the name is already taken, so a folder left by another run is never
        // reused.
        if (std::filesystem::create_directory(p)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken write access away from the folder; without this the removal could
    // fail.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string read_all(const std::filesystem::path& p) {
    // A missing file reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_all(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace testkit
