/*
 * Builds a catalogue as header, table of originals, table of translations, then the texts. Both
 * tables hold length and offset pairs, and all numbers go through put_u32() in one byte order.
 */
#include "catalogue_file.h"

#include <cstdint>
#include <map>

namespace testkit {
namespace {

void put_u32(std::string& out, std::uint32_t v, bool big_endian) {
    for (int k = 0; k < 4; ++k) {
        // For 0x01020304 the big-endian shifts 24, 16, 8, 0 give 01 02 03 04; the little-endian
        // ones give 04 03 02 01.
        int shift = big_endian ? 24 - 8 * k : 8 * k;
        out.push_back(static_cast<char>((v >> shift) & 0xff));
    }
}

}  // namespace

std::string mo_bytes(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& charset,
                     bool big_endian) {
    // The map sorts the source texts, as gettext's binary search needs, and keeps the first of
    // duplicates.
    std::map<std::string, std::string> all(entries.begin(), entries.end());
    all[""] = "Content-Type: text/plain; charset=" + charset + "\n";
    auto n = static_cast<std::uint32_t>(all.size());
    // With n = 2 the tables start at 28 and 44 and the texts at 60.
    std::uint32_t originals = 28, translations = originals + 8 * n, text_at = translations + 8 * n;
    std::string head, table_o, table_t, texts;
    for (const auto& [msgid, msgstr] : all) {
        put_u32(table_o, static_cast<std::uint32_t>(msgid.size()), big_endian);
        put_u32(table_o, text_at + static_cast<std::uint32_t>(texts.size()), big_endian);
        texts += msgid + '\0';
    }
    for (const auto& [msgid, msgstr] : all) {
        put_u32(table_t, static_cast<std::uint32_t>(msgstr.size()), big_endian);
        put_u32(table_t, text_at + static_cast<std::uint32_t>(texts.size()), big_endian);
        texts += msgstr + '\0';
    }
    for (std::uint32_t v : {0x950412deu, 0u, n, originals, translations, 0u, text_at}) put_u32(head, v, big_endian);
    return head + table_o + table_t + texts;
}

}  // namespace testkit
