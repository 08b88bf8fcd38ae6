/*
 * Writes a JSON tree as one line of ASCII text by appending to a single output string. Values and
 * containers call each other down the tree, passing the depth along, and texts and member names
 * both go through the same string writer. That writer copies plain runs whole and decodes the rest
 * from UTF-8 one character at a time to escape it. Whatever cannot be written throws, and an
 * output string passed in by the caller then keeps the part already appended.
 */
#include "jsonw.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace jsonw {
namespace {

using Json = nlohmann::ordered_json;

// Decodes the UTF-8 sequence at text[i], advancing i; throws on a malformed or overlong
// sequence, a surrogate or a value past U+10FFFF.
std::uint32_t next_code_point(const std::string& text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // A stray continuation byte (0x80 to 0xBF) has no extra bytes and is refused here. The length
    // test refuses a sequence cut off by the end of the text before any byte past it is read.
    if (extra == 0 || lead > 0xF4 || i + extra >= text.size()) throw Error("text is not valid UTF-8");
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three extra
    // bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    std::uint32_t cp = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) throw Error("text is not valid UTF-8");
        cp = (cp << 6) | (c & 0x3F);
    }
    static const std::uint32_t min_for_length[] = {0, 0x80, 0x800, 0x10000};
    // A value below the minimum for its length is overlong: C0 AF decodes to 0x2F, which needs
    // only one byte.
    if (cp < min_for_length[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        throw Error("text is not valid UTF-8");
    }
    i += extra + 1;
    return cp;
}

void append_u_escape(std::string& out, std::uint32_t unit) {
    static const char* hex = "0123456789abcdef";
    const char escape[6] = {'\\', 'u', hex[(unit >> 12) & 0xF], hex[(unit >> 8) & 0xF], hex[(unit >> 4) & 0xF],
                            hex[unit & 0xF]};
    out.append(escape, sizeof escape);
}

// A byte written as itself: printable ASCII but the quote and the backslash.
bool is_plain(char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

void append_code_point(std::string& out, std::uint32_t cp) {
    switch (cp) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        default: break;
    }
    if (cp >= 0x20 && cp < 0x7F) {
        out += static_cast<char>(cp);
    } else if (cp < 0x10000) {
        append_u_escape(out, cp);
    } else {
        // The 20 bits left after the subtraction are split in two halves of ten. U+1F600 leaves
        // 0xF600, which gives 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        cp -= 0x10000;
        append_u_escape(out, 0xD800 + (cp >> 10));
        append_u_escape(out, 0xDC00 + (cp & 0x3FF));
    }
}

void append_value(std::string& out, const Json& value, int depth);

void append_container(std::string& out, const Json& value, int depth) {
    // The outermost container has depth 0, so 512 nested containers are written and the 513th
    // throws. This bounds the recursion and with it the stack.
    if (depth >= MAX_DEPTH) throw Error("value nested too deeply to write");
    const bool is_object = value.is_object();
    out += is_object ? '{' : '[';
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        if (is_object) {
            append_string(out, it.key());
            out += ": ";
        }
        append_value(out, it.value(), depth + 1);
    }
    out += is_object ? '}' : ']';
}

void append_value(std::string& out, const Json& value, int depth) {
    switch (value.type()) {
        case Json::value_t::object:
        case Json::value_t::array: append_container(out, value, depth); return;
        case Json::value_t::string: append_string(out, value.get_ref<const std::string&>()); return;
        case Json::value_t::number_float:
            // The library's dump would write infinity or NaN as null, silently changing the value,
            // so they are refused first.
            if (!std::isfinite(value.get<double>())) throw Error("number is not finite");
            out += value.dump();
            return;
        case Json::value_t::binary: throw Error("binary values have no JSON form");
        case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
        case Json::value_t::number_integer: out += std::to_string(value.get<std::int64_t>()); return;
        case Json::value_t::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); return;
        case Json::value_t::null: out += "null"; return;
        default: throw Error("a discarded value has no JSON form");
    }
}

}  // namespace

void append_string(std::string& out, const std::string& text) {
    out += '"';
    // Runs of bytes written as themselves go in one piece: most texts are nothing else.
    std::size_t i = 0;
    // Each round copies a possibly empty plain run, then escapes one character. The decoder moves
    // i past the whole sequence, so the next run starts on a character boundary.
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && is_plain(text[end])) ++end;
        out.append(text, i, end - i);
        i = end;
        if (i < text.size()) append_code_point(out, next_code_point(text, i));
    }
    out += '"';
}

void append(std::string& out, const nlohmann::ordered_json& value) { append_value(out, value, 0); }

// The text is built in a local string, so a failure gives the caller no partial result.
std::string dumps(const nlohmann::ordered_json& value) {
    std::string out;
    append(out, value);
    return out;
}

}  // namespace jsonw
