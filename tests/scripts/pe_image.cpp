/*
 * Builds a small PE file in a string: headers padded to 0x200 bytes, then one section with the
 * export table. The section is made first because the headers record its size. Addresses inside it
 * count from SECTION_RVA, while writing needs offsets from the section's start, hence the repeated
 * subtraction.
 */
#include "pe_image.h"

namespace pe_image {
namespace {

constexpr std::uint32_t SECTION_AT = 0x200;      // in the file
constexpr std::uint32_t SECTION_RVA = 0x1000;    // in memory
constexpr std::uint32_t EXPORT_DIRECTORY = 40;   // bytes

// Writes the low bytes of value in little-endian order and grows the string with zeros where
// needed; size may be at most 4.
void put(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
    if (bytes.size() < at + size) bytes.resize(at + size, '\0');
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
}

// The export directory, its three tables and the names, as they lie in the section.
std::string export_section(const std::vector<std::string>& names) {
    const auto n = static_cast<std::uint32_t>(names.size());
    // For one name: functions at 0x1028, name_table at 0x102c, ordinals at 0x1030, and the text
    // from offset 0x32.
    const std::uint32_t functions = SECTION_RVA + EXPORT_DIRECTORY, name_table = functions + 4 * n,
                        ordinals = name_table + 4 * n;
    std::string section;
    put(section, 20, n, 4);  // functions
    put(section, 24, n, 4);  // names
    put(section, 28, functions, 4);
    put(section, 32, name_table, 4);
    put(section, 36, ordinals, 4);
    std::uint32_t text = ordinals + 2 * n - SECTION_RVA;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Each export gets the section's start as its address: names can be read, but no function
        // lies behind them.
        put(section, functions - SECTION_RVA + 4 * i, SECTION_RVA, 4);
        put(section, name_table - SECTION_RVA + 4 * i, SECTION_RVA + text, 4);
        put(section, ordinals - SECTION_RVA + 2 * i, i, 2);
        // Matters on the first pass with several names: it reserves the ordinals still to come,
        // which the text would otherwise overlap.
        section.resize(text);
        section += names[i] + '\0';
        text = static_cast<std::uint32_t>(section.size());
    }
    // Rounds up to a multiple of 0x200: 75 bytes become 512.
    section.resize((section.size() + 0x1ff) / 0x200 * 0x200, '\0');
    return section;
}

}  // namespace

std::string build(const Library& library) {
    const bool wide = library.machine == 0x8664 || library.machine == 0xaa64;
    const std::uint32_t pe = 0x40, optional = pe + 24, directories = optional + (wide ? 112 : 96);
    const std::uint32_t optional_size = directories - optional + 16 * 8, section_header = optional + optional_size;
    const std::string section = export_section(library.exports);
    std::string file = "MZ";
    put(file, 0x3c, pe, 4);
    file.resize(pe);
    file += std::string("PE\0\0", 4);
    // The later header writes all land inside these 0x200 bytes, so the section appended at the
    // end starts exactly at SECTION_AT.
    file.resize(SECTION_AT, '\0');
    put(file, pe + 4, library.machine, 2);
    put(file, pe + 6, 1, 2);  // sections
    put(file, pe + 20, optional_size, 2);
    put(file, pe + 22, 0x0002 | (wide ? 0x0020 : 0x0100) | (library.dll ? 0x2000 : 0), 2);
    put(file, optional, wide ? 0x20b : 0x10b, 2);
    put(file, directories - 4, 16, 4);
    // Without exports the directory entry stays zero, though the section is still written.
    if (!library.exports.empty()) {
        put(file, directories, SECTION_RVA, 4);
        put(file, directories + 4, static_cast<std::uint32_t>(section.size()), 4);
    }
    file.replace(section_header, 6, ".edata");
    put(file, section_header + 8, static_cast<std::uint32_t>(section.size()), 4);
    put(file, section_header + 12, SECTION_RVA, 4);
    put(file, section_header + 16, static_cast<std::uint32_t>(section.size()), 4);
    put(file, section_header + 20, SECTION_AT, 4);
    return file + section;
}

}  // namespace pe_image
