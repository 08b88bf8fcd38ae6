#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "../held_library.h"
#include "platform/fs.h"
#include "platform/library.h"
#include "wide.h"

namespace platform::library {
namespace {

// `size` bytes at `offset`, or false when the file has fewer.
bool read_exactly(platform::fs::InputFile& in, std::uint64_t offset, void* out, std::size_t size) {
    try {
        return in.read_at(offset, static_cast<char*>(out), size) == size;
    } catch (const std::system_error&) {
        return false;
    }
}

// The machine field of a PE file's header, or 0 when the file has no such header.
std::uint16_t pe_machine(platform::fs::InputFile& in) {
    IMAGE_DOS_HEADER dos{};
    if (!read_exactly(in, 0, &dos, sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0) return 0;
    DWORD signature = 0;
    IMAGE_FILE_HEADER file{};
    const auto at = static_cast<std::uint64_t>(dos.e_lfanew);
    if (!read_exactly(in, at, &signature, sizeof signature) || signature != IMAGE_NT_SIGNATURE) return 0;
    if (!read_exactly(in, at + sizeof signature, &file, sizeof file)) return 0;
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

void refuse_other_architecture(const std::filesystem::path& path, platform::fs::InputFile& in) {
    static_assert(sizeof(void*) == 8, "the Windows build is for x64");
    std::uint16_t machine = pe_machine(in);
    if (machine == 0 || machine == IMAGE_FILE_MACHINE_AMD64) return;
    bool is_32bit = machine == IMAGE_FILE_MACHINE_I386 || machine == IMAGE_FILE_MACHINE_ARMNT;
    throw LoadError(platform::fs::path_to_utf8(path) + ": " + (is_32bit ? "not a 64-bit library" : "not an x64 library") +
                    " (built for " + machine_name(machine) + ")");
}

}  // namespace

void check_architecture(const std::filesystem::path& path) {
    try {
        platform::fs::InputFile in(path);
        refuse_other_architecture(path, in);
    } catch (const std::system_error&) {
        // No readable header: the loader judges the file.
    }
}

void HeldFile::check_architecture() {
    if (impl_->file) refuse_other_architecture(impl_->path, *impl_->file);
}

// The file cannot change while it is held (no writing or deletion shared), so the loader, which
// opens it by its path, opens the very file that was checked.
Handle HeldFile::load() {
    if (!impl_->file) throw LoadError(platform::fs::path_to_utf8(impl_->path) + ": the file cannot be read");
    return platform::library::load(impl_->path);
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
