// Any decrypted cache-file plaintext: restored into caches, or refused; what is restored writes
// out again in a form that restores to the same text.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz_common.h"
#include "holidays/cache_file.h"
#include "jsonw.h"

namespace {

std::string rewrite(const std::string& plaintext) {
    holidays::MergedHolidayCache merged;
    holidays::RawCustomDataCache raw;
    holidays::restore_caches(plaintext, merged, raw);
    return holidays::plaintext_of_caches(merged, raw);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    silence_logs();
    const std::string plaintext(reinterpret_cast<const char*>(data), size);
    std::string once;
    try {
        once = rewrite(plaintext);
    } catch (const std::runtime_error&) {  // refused input, or a value without a written form
        return 0;
    }
    for (unsigned char c : once) {
        if (c >= 0x80) __builtin_trap();  // the written plaintext is pure ASCII
    }
    if (rewrite(once) != once) __builtin_trap();
    return 0;
}
