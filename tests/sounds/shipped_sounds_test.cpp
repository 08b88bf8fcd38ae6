// The eight sound files the build puts beside the program: playable PCM WAV, short, quiet, and
// each one different.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "fake_sound.h"
#include "platform/fs.h"
#include "testkit.h"

namespace {

struct WavInfo {
    bool pcm16 = false;
    double seconds = 0;
    double peak = 0;  // of full scale
};

// Builds the number from its last byte down, as WAV stores the lowest byte first: bytes 10 27
// (hex) give 0x2710. The cast keeps a byte above 0x7f from being sign-extended. The caller must
// know that the bytes exist.
std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Walks the RIFF chunks. Input it cannot use comes back with pcm16 false and zero length and peak,
// which the test's checks reject. Samples count only once a "fmt " chunk has given rate and
// channels.
WavInfo inspect(const std::string& b) {
    WavInfo w;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return w;
    std::uint32_t rate = 0, channels = 0, bits = 0, format = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        std::string id = b.substr(at, 4);
        std::uint32_t size = le(b, at + 4, 4);
        std::size_t body = at + 8;
        if (id == "fmt " && body + 16 <= b.size()) {
            format = le(b, body, 2), channels = le(b, body + 2, 2);
            rate = le(b, body + 4, 4), bits = le(b, body + 14, 2);
        } else if (id == "data" && rate && channels && bits == 16 && body + size <= b.size()) {
            w.pcm16 = format == 1;
            // Two bytes per sample: 4410 bytes of mono at 22050 Hz last 0.1 s.
            w.seconds = double(size) / (rate * channels * 2);
            for (std::size_t i = body; i + 1 < body + size; i += 2)
                w.peak = std::max(w.peak, std::abs(double(int16_t(le(b, i, 2)))) / 32768.0);
        }
        // An odd chunk is followed by a pad byte: a body of 5 bytes at 20 leads to 26.
        at = body + size + (size & 1);
    }
    return w;
}

TEST(ShippedSounds, EachIsAShortQuietDistinctPcmWave) {
    std::set<std::string> contents;
    for (const auto& name : testkit::sound_names()) {
        SCOPED_TRACE(name);
        auto path = std::filesystem::path(VK_BUILD_DIR) / "sounds" / platform::fs::path_from_utf8(name);
        ASSERT_TRUE(std::filesystem::exists(path));
        std::string bytes = testkit::read_all(path);
        WavInfo w = inspect(bytes);
        EXPECT_TRUE(w.pcm16);
        EXPECT_GT(w.seconds, 0.01);
        EXPECT_LT(w.seconds, 0.4);
        EXPECT_GT(w.peak, 0.05);  // audible
        EXPECT_LT(w.peak, 0.5);   // quiet beside speech
        EXPECT_LT(bytes.size(), 32u * 1024u);
        contents.insert(bytes);
    }
    // Identical files collapse into one entry, so a duplicate makes the set smaller.
    EXPECT_EQ(contents.size(), testkit::sound_names().size());
}

}  // namespace
