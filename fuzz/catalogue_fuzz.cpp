// Any catalogue file: read into texts, or refused with a reason. Every text read is UTF-8, and no
// key is a plural entry or the header.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "config/catalogue.h"
#include "unitext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    config::catalogue::Ptr catalogue;
    try {
        catalogue = config::catalogue::parse_mo(bytes);
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (!catalogue || catalogue->null) __builtin_trap();
    for (const auto& [source, translation] : catalogue->messages) {
        if (source.empty() || source.find('\0') != std::string::npos) __builtin_trap();
        if (!unitext::is_valid_utf8(source) || !unitext::is_valid_utf8(translation)) __builtin_trap();
    }
    return 0;
}
