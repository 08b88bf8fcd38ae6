#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "platform/fs.h"
#include "platform/library.h"
#include "wide.h"

namespace platform::library {
namespace {

// The machine field of a PE file's header, or 0 when the file has no such header.
std::uint16_t pe_machine(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    IMAGE_DOS_HEADER dos{};
    if (!in.read(reinterpret_cast<char*>(&dos), sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return 0;
    DWORD signature = 0;
    IMAGE_FILE_HEADER file{};
    in.seekg(dos.e_lfanew);
    if (!in.read(reinterpret_cast<char*>(&signature), sizeof signature) || signature != IMAGE_NT_SIGNATURE) return 0;
    if (!in.read(reinterpret_cast<char*>(&file), sizeof file)) return 0;
    return file.Machine;
}

std::string machine_name(std::uint16_t machine) {
    switch (machine) {
    case IMAGE_FILE_MACHINE_I386: return "32-bit x86";
    case IMAGE_FILE_MACHINE_ARMNT: return "32-bit ARM";
    case IMAGE_FILE_MACHINE_ARM64: return "64-bit ARM";
    default: {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", machine);
        return std::string("machine type ") + code;
    }
    }
}

}  // namespace

void check_architecture(const std::filesystem::path& path) {
    static_assert(sizeof(void*) == 8, "the Windows build is for x64");
    std::uint16_t machine = pe_machine(path);
    if (machine == 0 || machine == IMAGE_FILE_MACHINE_AMD64) return;
    bool is_32bit = machine == IMAGE_FILE_MACHINE_I386 || machine == IMAGE_FILE_MACHINE_ARMNT;
    throw LoadError(fs::path_to_utf8(path) + ": " + (is_32bit ? "not a 64-bit library" : "not an x64 library") +
                    " (built for " + machine_name(machine) + ")");
}

// With an absolute path and the altered search order, the libraries it needs in turn are looked
// for in its own folder first, not in the working directory.
Handle load(const std::filesystem::path& path) {
    check_architecture(path);
    std::wstring file = std::filesystem::absolute(path).wstring();
    HMODULE h = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!h) throw LoadError(windows::narrow(file) + ": " + windows::last_error_text());
    return reinterpret_cast<Handle>(h);
}

void* find_symbol(Handle library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace platform::library
