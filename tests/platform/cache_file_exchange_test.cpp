// A cache file made on Linux opens on Windows and back: both made files (tests/data) must give
// the plaintext they were made from, through this system's cipher and base64.
#include <gtest/gtest.h>

#include <regex>

#include "platform/base64.h"
#include "platform/cipher.h"
#include "platform/digest.h"
#include "platform/fs.h"
#include "testkit.h"

namespace {

std::string data_file(const std::string& name) {
    return testkit::read_all(std::filesystem::path(VK_SOURCE_DIR) / "tests" / "data" /
                             platform::fs::path_from_utf8(name));
}

TEST(CacheFileExchange, FilesMadeOnEitherSystemOpenHere) {
    const auto key = platform::digest::from_hex(data_file("cache-file-key.txt"));
    ASSERT_TRUE(key);
    const std::string plaintext = data_file("cache-file-plaintext.json");
    const std::regex form(R"re(\{"nonce": "([A-Za-z0-9+/]{16})", "ciphertext": "([A-Za-z0-9+/]+=*)"\})re");
    for (const char* name : {"cache-file-made-on-linux.dat", "cache-file-made-on-windows.dat"}) {
        const std::string file = data_file(name);
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(file, parts, form)) << name;
        const auto nonce = platform::base64::decode(parts.str(1));
        const auto sealed = platform::base64::decode(parts.str(2));
        ASSERT_TRUE(nonce && sealed) << name;
        EXPECT_EQ(nonce->size(), 12u) << name;
        EXPECT_EQ(platform::cipher::aes256_gcm_open(*key, *nonce, *sealed), std::optional<std::string>(plaintext)) << name;
        // Re-encoding gives the file's own texts: no system reads a form the other would not write.
        EXPECT_EQ(platform::base64::encode(*sealed), parts.str(2)) << name;
    }
}

}  // namespace
