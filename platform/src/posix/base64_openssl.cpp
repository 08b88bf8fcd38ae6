/*
 * Base64 in both directions on OpenSSL's block functions, which work on whole groups of 3 bytes
 * and 4 characters. Encoding sizes the buffer and trims it to the length reported; decoding checks
 * the form first, decodes, then cuts the bytes that stand for padding.
 */
#include "platform/base64.h"

#include <openssl/evp.h>

#include <array>

namespace platform::base64 {
namespace {

constexpr std::array<bool, 256> alphabet_table() {
    std::array<bool, 256> in{};
    for (char c = 'A'; c <= 'Z'; ++c) in[static_cast<unsigned char>(c)] = true;
    for (char c = 'a'; c <= 'z'; ++c) in[static_cast<unsigned char>(c)] = true;
    for (char c = '0'; c <= '9'; ++c) in[static_cast<unsigned char>(c)] = true;
    in['+'] = in['/'] = true;
    return in;
}

// OpenSSL's block decoder skips blanks at either end and takes "=" anywhere: the form is checked
// here first, in one pass without branches on the data.
bool in_form(std::string_view text, std::size_t pad) {
    static constexpr auto in = alphabet_table();
    bool all = true;
    // Adding pad to i, not subtracting it from the size, keeps the unsigned arithmetic from
    // wrapping; "=" before the padding is not in the table and fails.
    for (std::size_t i = 0; i + pad < text.size(); ++i) all &= in[static_cast<unsigned char>(text[i])];
    return all;
}

}  // namespace

std::string encode(std::string_view bytes) {
    // 5 bytes need two groups, 8 characters; the one extra byte holds the NUL that EVP_EncodeBlock
    // writes, and the resize below drops it.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t pad = 0;
    // A non-empty text has at least 4 characters here, so the one before the last exists.
    if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
    if (!in_form(text, pad)) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    if (text.empty()) return out;
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0 || static_cast<std::size_t>(n) != out.size()) return std::nullopt;
    // OpenSSL counts padding as zero bytes: "QQ==" decodes to 3 bytes, and removing pad, 2, leaves
    // the single "A".
    out.resize(out.size() - pad);
    return out;
}

}  // namespace platform::base64
