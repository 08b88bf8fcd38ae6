// The cryptography behind the cache file, downloads and the Updater's refresh, against published
// answers: both systems must give the same bytes, or a file written on one is lost on the other.
#include <gtest/gtest.h>

#include <system_error>

#include "platform/base64.h"
#include "platform/cipher.h"
#include "platform/digest.h"
#include "platform/fs.h"
#include "platform/signature.h"
#include "testkit.h"

namespace {

using platform::digest::from_hex;
using std::filesystem::u8path;

// Hexadecimal to raw bytes. value() throws on text that is not hexadecimal, so a mistyped constant
// fails its case instead of passing as no bytes.
std::string bytes(const char* hex) { return from_hex(hex).value(); }

TEST(Digest, TextsGiveThePublishedDigests) {
    struct Case {
        std::string text;
        const char* sha1;
        const char* sha256;
    };
    // The lengths matter: nothing but padding, a text that shares one 64-byte block with its
    // padding, and 1000000 bytes, which fill exactly 15625 blocks and push the padding into a
    // block of its own.
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The trace shows the size, not the text, because one of the texts is a million letters long.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::digest::sha1_hex(c.text), c.sha1) << c.text.size();
        EXPECT_EQ(platform::digest::sha256_hex(c.text), c.sha256) << c.text.size();
    }
}

TEST(Digest, FilesAreReadWholeInPiecesUnderAnyName) {
    testkit::TempDir dir;
    const auto file = dir.path() / platform::fs::path_from_utf8("Pembaru \xC3\xA9 \xE6\x97\xA5.exe");
    // Read in pieces of 4096, this file gives 244 full pieces and a last one of 576 bytes; hashing
    // the whole buffer for that last piece would change the digest. Pieces of one byte must end at
    // the same answer.
    testkit::write_all(file, std::string(1000000, 'a'));
    EXPECT_EQ(platform::digest::sha1_file_hex(file, 4096), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    EXPECT_EQ(platform::digest::sha1_file_hex(file, 1), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    EXPECT_EQ(platform::digest::sha256_file_hex(file),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// The two functions fail differently, and callers depend on it: the SHA-256 one returns nullopt,
// the SHA-1 one throws system_error.
TEST(Digest, AMissingFileIsAFailureNotADigest) {
    testkit::TempDir dir;
    EXPECT_EQ(platform::digest::sha256_file_hex(dir / "missing.dll"), std::nullopt);
    EXPECT_THROW(platform::digest::sha1_file_hex(dir / "missing.exe"), std::system_error);
}

// Published AES-256-GCM answers (zero key and nonce), and a longer text whose answer both systems
// must share.
TEST(Cipher, SealGivesThePublishedCiphertextAndTagAndOpensAgain) {
    struct Case {
        std::string key, nonce, plaintext, sealed;
    };
    const std::string zero_key(32, '\0'), zero_nonce(12, '\0');
    // Sealed bytes are the ciphertext with the 16-byte tag behind it; the nonce is not part of
    // them. An empty plaintext therefore seals to 16 bytes, and 16 bytes of plaintext to 32.
    const Case cases[] = {
        {zero_key, zero_nonce, "", bytes("530f8afbc74536b9a963b4f1c4cb738b")},
        {zero_key, zero_nonce, std::string(16, '\0'),
         bytes("cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::cipher::aes256_gcm_seal(c.key, c.nonce, c.plaintext), c.sealed);
        EXPECT_EQ(platform::cipher::aes256_gcm_open(c.key, c.nonce, c.sealed), std::optional<std::string>(c.plaintext));
    }
}

// Starts from one sealed text that is in order and spoils a single thing per case, so a failure
// names the check that is missing. Opening answers nullopt for all of them and does not tell the
// caller which it was.
TEST(Cipher, OpenRefusesEveryAlteredOrUnfitInput) {
    const std::string key(32, 'k'), nonce(12, 'n'), plaintext = "{\"merged_cache\": {}, \"custom_raw_cache\": {}}";
    const std::string sealed = platform::cipher::aes256_gcm_seal(key, nonce, plaintext);
    // GCM does not pad, so the length grows by the tag alone. The cases below rely on this layout
    // when they cut or change the end.
    ASSERT_EQ(sealed.size(), plaintext.size() + platform::cipher::GCM_TAG_BYTES);
    std::string flipped_body = sealed, flipped_tag = sealed;
    // One bit is enough. Byte 3 lies in the ciphertext and the last byte lies in the tag, so both
    // parts are shown to be covered.
    flipped_body[3] ^= 1;
    flipped_tag.back() ^= 0x80;
    struct Case {
        const char* what;
        std::string key, nonce, sealed;
    };
    // Keys of 31 and 33 bytes sit on either side of the required 32. The 15-byte input is one
    // short of a tag: taking the tag size off its unsigned length before checking it would wrap
    // around to a huge number.
    const Case cases[] = {
        {"a changed byte of the text", key, nonce, flipped_body},
        {"a changed byte of the tag", key, nonce, flipped_tag},
        {"another key", std::string(32, 'K'), nonce, sealed},
        {"another nonce", key, std::string(12, 'N'), sealed},
        {"a short key", std::string(31, 'k'), nonce, sealed},
        {"a long key", std::string(33, 'k'), nonce, sealed},
        {"an empty nonce", key, "", sealed},
        {"shorter than the tag", key, nonce, sealed.substr(0, 15)},
        {"the tag cut off", key, nonce, sealed.substr(0, sealed.size() - 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::cipher::aes256_gcm_open(c.key, c.nonce, c.sealed), std::nullopt) << c.what;
    // Sealing throws where opening returns nullopt. Sixteen bytes would be a proper key for
    // AES-128, so this also shows that the key's length does not quietly choose a weaker cipher.
    EXPECT_THROW(platform::cipher::aes256_gcm_seal(std::string(16, 'k'), nonce, plaintext), std::runtime_error);
}

TEST(Cipher, RandomBytesHaveTheirSizeAndDiffer) {
    EXPECT_EQ(platform::cipher::random_bytes(0), "");
    // Twelve bytes is the nonce size used above, and GCM must not see the same nonce twice under
    // one key. Two honest draws agree once in 2^96, so this comparison does not fail by chance.
    const std::string a = platform::cipher::random_bytes(12), b = platform::cipher::random_bytes(12);
    EXPECT_EQ(a.size(), 12u);
    EXPECT_NE(a, b);
}

TEST(Base64, EncodesWithPaddingAndDecodesBack) {
    // One, two and three bytes cover two, one and no padding signs. The four-byte text needs its
    // explicit length because it begins with a zero byte, and its encoding holds both the slash
    // and the plus.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {std::string("\0\xff\xfe\x80", 4), "AP/+gA=="},
        {"Hari Merdeka", "SGFyaSBNZXJkZWth"}};
    for (const auto& [plain, text] : cases) {
        EXPECT_EQ(platform::base64::encode(plain), text);
        EXPECT_EQ(platform::base64::decode(text), std::optional<std::string>(plain)) << text;
    }
}

TEST(Base64, RefusesEveryTextOutsideTheExactForm) {
    // Missing, misplaced and surplus padding, blanks and line breaks at either end or inside, the
    // URL alphabet's dash and underscore, and bytes beyond ASCII. Several have a length divisible
    // by four, such as "YWJjYQ=" with a line break as its eighth character, so a length check
    // alone does not catch them.
    const char* const refused[] = {"YQ",       "YQ=",      "YWJ",       " YWJj",    "YWJj ",    "YWJj\n",
                                   "YW\nJj",   "YW-j",     "YW_j",      "Y===",     "====",     "=YWJ",
                                   "YQ==YWJj", "YW=j",     "YWJjYQ=\n", "YWJj====", "\xc3\xa9YWJ"};
    for (const char* text : refused) EXPECT_EQ(platform::base64::decode(text), std::nullopt) << text;
    // Zero bytes behind a complete text count as part of it. A decoder that stopped at the first
    // zero would see "YQ==" and accept it.
    EXPECT_EQ(platform::base64::decode(std::string_view("YQ==\0\0\0\0", 8)), std::nullopt);
}

// The first two signatures published with Ed25519 (an empty message, and the one byte 0x72).
const char* const KEY_1 = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
const char* const SIGNATURE_1 =
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b";
const char* const KEY_2 = "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c";
const char* const SIGNATURE_2 =
    "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00";
// The key of KEY_1 in its PEM form; SIGNATURE_1 must check out under either.
const char* const PEM_1 = "-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEA11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n-----END PUBLIC KEY-----\n";

TEST(Signature, PublishedSignaturesCheckOutUnderBothKeyForms) {
    EXPECT_NO_THROW(platform::signature::verify_ed25519("", bytes(SIGNATURE_1), KEY_1));
    EXPECT_NO_THROW(platform::signature::verify_ed25519("", bytes(SIGNATURE_1), PEM_1));
    EXPECT_NO_THROW(platform::signature::verify_ed25519("\x72", bytes(SIGNATURE_2), KEY_2));
    const std::string upper_hex = "D75A980182B10AB7D54BFED3C964073A0EE172F3DAA62325AF021A68F707511A";
    // The case of the hexadecimal digits makes no difference to the key.
    EXPECT_NO_THROW(platform::signature::verify_ed25519("", bytes(SIGNATURE_1), upper_hex));
    const std::string crlf_pem =
        "-----BEGIN PUBLIC KEY-----\r\nMCowBQYDK2VwAyEA11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\r\n-----END PUBLIC KEY-----\r\n";
    // Line ends of the Windows kind are accepted in a PEM text. Only the key's form is checked
    // here, without a signature.
    EXPECT_NO_THROW(platform::signature::check_public_key(crlf_pem));
}

TEST(Signature, AnythingElseIsRefused) {
    std::string bent = bytes(SIGNATURE_2);
    bent[10] ^= 1;
    struct Case {
        const char* what;
        std::string message, signature, key;
    };
    // Each case departs in one respect from message 0x72, SIGNATURE_2 and KEY_2, which the test
    // above accepts, so the refusal can be put down to that one change.
    const Case cases[] = {
        {"another message", "\x73", bytes(SIGNATURE_2), KEY_2},
        {"a changed signature", "\x72", bent, KEY_2},
        {"another key", "\x72", bytes(SIGNATURE_2), KEY_1},
        {"a short signature", "\x72", bytes(SIGNATURE_2).substr(0, 63), KEY_2},
        {"no key", "\x72", bytes(SIGNATURE_2), ""},
    };
    for (const auto& c : cases)
        EXPECT_THROW(platform::signature::verify_ed25519(c.message, c.signature, c.key), platform::signature::Error)
            << c.what;
}

TEST(Signature, KeysOfAnotherFormAreRefused) {
    // The last text is sound base64 between proper marker lines, but its 48 characters hold 36
    // bytes where the whole key takes 44. The structure inside has to be checked, not just the
    // wrapping.
    const char* const refused[] = {
        "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f70751",      // 31 bytes
        "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a00",  // 33 bytes
        "x75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a",    // not hexadecimal
        // An X25519 key: the right length, another algorithm.
        "-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VuAyEA11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n-----END PUBLIC KEY-----\n",
        "-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEA11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n",  // no end line
        "-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEA11qYAYKxCrfVS/7TyWQHOg7hcvPapiMl\n-----END PUBLIC KEY-----\n",
    };
    for (const char* key : refused) EXPECT_THROW(platform::signature::check_public_key(key), platform::signature::Error) << key;
}

}  // namespace
