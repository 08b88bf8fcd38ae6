#include "pe_file.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>

#include "testkit.h"

namespace pe_test {
namespace {

template <typename T>
T at(const std::string& bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) throw std::runtime_error("truncated PE file");
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

std::size_t nt_offset(const std::string& bytes) {
    auto dos = at<IMAGE_DOS_HEADER>(bytes, 0);
    if (dos.e_magic != IMAGE_DOS_SIGNATURE) throw std::runtime_error("no MZ header");
    auto offset = static_cast<std::size_t>(dos.e_lfanew);
    if (at<DWORD>(bytes, offset) != IMAGE_NT_SIGNATURE) throw std::runtime_error("no PE signature");
    return offset;
}

// The file offset of a relative virtual address, through the section table.
std::size_t file_offset(const std::string& bytes, const IMAGE_NT_HEADERS64& nt, std::size_t sections, DWORD rva) {
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
        auto s = at<IMAGE_SECTION_HEADER>(bytes, sections + i * sizeof(IMAGE_SECTION_HEADER));
        if (rva >= s.VirtualAddress && rva < s.VirtualAddress + std::max(s.Misc.VirtualSize, s.SizeOfRawData))
            return rva - s.VirtualAddress + s.PointerToRawData;
    }
    throw std::runtime_error("address outside every section");
}

}  // namespace

PeFile read_pe(const std::filesystem::path& path) {
    std::string bytes = testkit::read_all(path);
    std::size_t nt_at = nt_offset(bytes);
    PeFile pe;
    pe.machine = at<IMAGE_FILE_HEADER>(bytes, nt_at + sizeof(DWORD)).Machine;
    pe.optional_magic = at<WORD>(bytes, nt_at + sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER));
    if (pe.optional_magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) return pe;
    auto nt = at<IMAGE_NT_HEADERS64>(bytes, nt_at);
    pe.subsystem = nt.OptionalHeader.Subsystem;
    std::size_t sections = nt_at + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
    const auto& dir = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0) return pe;
    for (std::size_t d = file_offset(bytes, nt, sections, dir.VirtualAddress);; d += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        auto desc = at<IMAGE_IMPORT_DESCRIPTOR>(bytes, d);
        if (desc.Name == 0) break;
        std::size_t name = file_offset(bytes, nt, sections, desc.Name);
        std::size_t end = bytes.find('\0', name);
        if (end == std::string::npos) throw std::runtime_error("unterminated import name");
        pe.imports.push_back(bytes.substr(name, end - name));
    }
    return pe;
}

}  // namespace pe_test
