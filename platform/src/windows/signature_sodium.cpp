// Ed25519 through libsodium, as CNG has none. The PEM form of a public key is read here: its
// SubjectPublicKeyInfo is a fixed 12-byte prefix and the 32 key bytes.
#include <sodium.h>

#include <optional>

#include "platform/base64.h"
#include "platform/digest.h"
#include "platform/signature.h"

namespace platform::signature {
namespace {

constexpr std::size_t KEY_BYTES = 32;
// The length is given because the last byte is zero: measured as a C string, the prefix would come
// out as 11 bytes.
constexpr std::string_view SPKI_PREFIX("\x30\x2a\x30\x05\x06\x03\x2b\x65\x70\x03\x21\x00", 12);
constexpr std::string_view PEM_BEGIN = "-----BEGIN PUBLIC KEY-----";
constexpr std::string_view PEM_END = "-----END PUBLIC KEY-----";

// The base64 lines between the armour lines, joined; nothing when the armour is missing.
std::optional<std::string> pem_body(const std::string& pem) {
    // Matches at position 0 only, so even a blank before the armour makes the text no PEM key.
    if (pem.rfind(PEM_BEGIN, 0) != 0) return std::nullopt;
    const auto end = pem.find(PEM_END, PEM_BEGIN.size());
    if (end == std::string::npos) return std::nullopt;
    std::string body;
    for (std::size_t i = PEM_BEGIN.size(); i < end; ++i)
        if (pem[i] != '\n' && pem[i] != '\r') body += pem[i];
    return body;
}

std::optional<std::string> key_from_pem(const std::string& pem) {
    const auto body = pem_body(pem);
    const auto der = body ? base64::decode(*body) : std::nullopt;
    // 12 prefix bytes and 32 key bytes make exactly 44; data of another length or with another
    // prefix is no key.
    if (!der || der->size() != SPKI_PREFIX.size() + KEY_BYTES || der->compare(0, SPKI_PREFIX.size(), SPKI_PREFIX) != 0)
        return std::nullopt;
    return der->substr(SPKI_PREFIX.size());
}

// Takes the key as PEM or as hex, told apart by how the text begins, and gives its raw bytes. Both
// forms meet the same length check, so hex for 31 bytes is refused.
std::string load_key(const std::string& public_key) {
    if (public_key.empty()) throw Error("no public key is set to verify the download");
    const auto key = public_key.rfind("-----BEGIN", 0) == 0 ? key_from_pem(public_key) : digest::from_hex(public_key);
    if (!key || key->size() != KEY_BYTES) throw Error("the public key setting is not an Ed25519 key");
    return *key;
}

const unsigned char* bytes_of(const std::string& b) { return reinterpret_cast<const unsigned char*>(b.data()); }

}  // namespace

// Drops the key and keeps the exceptions: a setting is accepted here by the same rules as in
// verify_ed25519.
void check_public_key(const std::string& public_key) { load_key(public_key); }

void verify_ed25519(const std::string& message, const std::string& signature, const std::string& public_key) {
    const std::string key = load_key(public_key);
    // The verify call below is given no length for signature or key and reads 64 and 32 bytes, so
    // both sizes must be settled first.
    if (signature.size() != crypto_sign_BYTES) throw Error("the signature is not 64 bytes long");
    // sodium_init gives 1 when it was already done, hence >= 0. It runs once, and a failure is
    // kept for later calls.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw Error("cannot start the signature check");
    if (crypto_sign_verify_detached(bytes_of(signature), bytes_of(message), message.size(), bytes_of(key)) != 0)
        throw Error("the signature of the download does not match");
}

}  // namespace platform::signature
