#include "config/catalogue.h"

#include <cstdint>
#include <stdexcept>
#include <system_error>

#include "config/text.h"
#include "unitext.h"
#include "platform/fs.h"

namespace config::catalogue {
namespace {

constexpr std::uint32_t MO_MAGIC = 0x950412de;
// 64 * 1048576 = 67108864 bytes, the limit open passes to read_file.
constexpr std::size_t MAX_CATALOGUE_BYTES = 64u << 20;

// Keeps a reference to the bytes, which must outlive the reader. Offsets and lengths come from the
// file, so each read is checked against its size.
class MoReader {
public:
    explicit MoReader(const std::string& bytes) : bytes_(bytes) {
        // 28 bytes hold seven 32-bit words, enough for the header fields read at offsets 0 to 16.
        if (bytes_.size() < 28) throw std::runtime_error("too short for a catalogue");
        if (raw_u32(0) == MO_MAGIC) {
            swap_ = false;
        } else if (swap(raw_u32(0)) == MO_MAGIC) {
            swap_ = true;
        } else {
            throw std::runtime_error("not a compiled message catalogue");
        }
        // The major revision is in the upper 16 bits: 0x00010000 gives 1 and passes, 0x00020000
        // gives 2 and is refused. The minor half is ignored.
        if ((u32(4) >> 16) > 1) throw std::runtime_error("unknown catalogue revision");
    }
    std::uint32_t count() const { return u32(8); }
    std::string original(std::uint32_t i) const { return entry(u32(12), i); }
    std::string translation(std::uint32_t i) const { return entry(u32(16), i); }

private:
    static std::uint32_t swap(std::uint32_t v) {
        return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
    }
    std::uint32_t raw_u32(std::size_t at) const {
        if (at + 4 > bytes_.size()) throw std::runtime_error("table outside the file");
        std::uint32_t v = 0;
        // Builds the value from the highest byte down, so the result is little-endian on any host.
        // The unsigned cast keeps bytes above 0x7f from sign-extending.
        for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes_[at + k]);
        return v;
    }
    std::uint32_t u32(std::size_t at) const { return swap_ ? swap(raw_u32(at)) : raw_u32(at); }
    std::string entry(std::uint32_t table, std::uint32_t i) const {
        // A table row is 8 bytes, length then offset: with the table at 28, row 2 has its length
        // at 44 and its offset at 48.
        std::size_t at = static_cast<std::size_t>(table) + static_cast<std::size_t>(i) * 8;
        std::size_t len = u32(at), off = u32(at + 4);
        // Testing off first keeps the subtraction from wrapping below zero; adding off and len
        // instead could overflow where size_t is 32 bits.
        if (off > bytes_.size() || len > bytes_.size() - off) throw std::runtime_error("text outside the file");
        return bytes_.substr(off, len);
    }

    const std::string& bytes_;
    bool swap_ = false;
};

// The charset named by the header entry's Content-Type line; ASCII when none is named.
std::string charset_of(const std::string& header) {
    // Lower-casing keeps the length, so the position found also fits the original header.
    // "charset=UTF-8\n" yields "utf-8".
    auto at = text::lower(header).find("charset=");
    if (at == std::string::npos) return "ascii";
    auto value = header.substr(at + 8);
    auto end = value.find_first_of(" \t\r\n;");
    return text::lower(value.substr(0, end));
}

using Decoder = std::string (*)(const std::string&);

std::string as_utf8(const std::string& s) {
    if (!unitext::is_valid_utf8(s)) throw std::runtime_error("a text is not valid in the catalogue's character set");
    return s;
}
std::string from_latin1(const std::string& s) { return text::latin1_to_utf8(s); }

Decoder decoder_for(const std::string& charset) {
    if (charset == "utf-8" || charset == "utf8" || charset == "ascii" || charset == "us-ascii") return as_utf8;
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "latin-1") return from_latin1;
    throw std::runtime_error("unsupported character set " + charset);
}

std::string header_of(const MoReader& mo) {
    for (std::uint32_t i = 0; i < mo.count(); ++i) {
        if (mo.original(i).empty()) return mo.translation(i);
    }
    return "";
}

}  // namespace

Ptr null_catalogue() {
    static const Ptr null = std::make_shared<const Catalogue>();
    return null;
}

Ptr parse_mo(const std::string& bytes) {
    MoReader mo(bytes);
    Decoder decode = decoder_for(charset_of(header_of(mo)));
    auto cat = std::make_shared<Catalogue>();
    // Cleared even when no message follows: set_language reopens a catalogue that is still marked
    // null.
    cat->null = false;
    for (std::uint32_t i = 0; i < mo.count(); ++i) {
        auto key = mo.original(i);
        // The header and plural entries are never looked up as plain texts.
        if (key.empty() || key.find('\0') != std::string::npos) continue;
        // One text that fails to decode rejects the whole catalogue. For a repeated key the later
        // entry wins.
        cat->messages[decode(key)] = decode(mo.translation(i));
    }
    return cat;
}

std::filesystem::path path_for(const std::filesystem::path& locale_dir, const std::string& lang) {
    return locale_dir / platform::fs::path_from_utf8(lang) / "LC_MESSAGES" /
           platform::fs::path_from_utf8(std::string(APP_NAME) + ".mo");
}

Opened open(const std::filesystem::path& locale_dir, const std::string& lang) {
    auto path = path_for(locale_dir, lang);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {null_catalogue(), Outcome::NoFile, ""};
    auto bytes = platform::fs::read_file(path, MAX_CATALOGUE_BYTES);
    if (!bytes) {
        // Looking again separates a file removed since the first check from one that exists but
        // cannot be read.
        if (!std::filesystem::exists(path, ec)) return {null_catalogue(), Outcome::Vanished, ""};
        return {null_catalogue(), Outcome::Unreadable, "cannot be read"};
    }
    try {
        return {parse_mo(*bytes), Outcome::Loaded, ""};
    } catch (const std::runtime_error& e) {
        return {null_catalogue(), Outcome::Unreadable, e.what()};
    }
}

TranslationFunc translator(Ptr catalogue) {
    return [catalogue = std::move(catalogue)](const std::string& text) -> std::string {
        auto it = catalogue->messages.find(text);
        return it == catalogue->messages.end() ? text : it->second;
    };
}

}  // namespace config::catalogue
