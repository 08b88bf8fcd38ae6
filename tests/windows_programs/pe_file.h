#pragma once
// What a test reads of a PE file's headers: the optional header's kind and subsystem, the
// machine field, and the names of the DLLs it imports.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pe_test {

struct PeFile {
    std::uint16_t machine = 0;
    std::uint16_t optional_magic = 0;  // 0x20b for PE32+
    std::uint16_t subsystem = 0;
    std::vector<std::string> imports;
};

// Throws std::runtime_error when the file is not a PE file that can be read through.
PeFile read_pe(const std::filesystem::path& path);

}  // namespace pe_test
