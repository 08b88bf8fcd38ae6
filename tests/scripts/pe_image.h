#pragma once
// Windows library files made in memory, so the checks of what a release may ship can be tried on
// every kind of file a maker might hand over, here where no 32-bit or ARM compiler is installed.
#include <cstdint>
#include <string>
#include <vector>

namespace pe_image {

struct Library {
    std::uint16_t machine = 0x8664;  // x64; 0x14c is 32-bit x86, 0xaa64 64-bit ARM
    bool dll = true;                 // false: a program
    std::vector<std::string> exports = {"nvdaController_speakText"};
};

// A PE file with the headers of its machine's kind (PE32+ for the 64-bit machines, PE32 for the
// others) and one section holding the export table of the names given (none: no export table).
std::string build(const Library& library);

}  // namespace pe_image
