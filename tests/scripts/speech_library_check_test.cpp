// What a release may ship as its speech library: only a DLL for x64 that exports the speaking
// function by name, since the 64-bit calendar refuses any other architecture at its start and
// stays mute with a library that lacks the function.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "pe_image.h"
#include "platform/fs.h"
#include "testkit.h"

namespace {

struct LibraryCase {
    const char* name;
    std::string bytes;
    const char* refusal;  // nullptr: accepted
};

void PrintTo(const LibraryCase& c, std::ostream* os) { *os << c.name; }

std::string library(pe_image::Library l) { return pe_image::build(l); }

// What the check says of `file`: its exit status, and its standard error.
std::pair<int, std::string> check(const testkit::TempDir& dir, const std::string& file) {
    const std::string command = "python3 '" VK_SOURCE_DIR "/scripts/check-speech-library.py' '" + file + "' 2>'" +
                                platform::fs::path_to_utf8(dir / "err.txt") + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status)) << command;
    return {WEXITSTATUS(status), testkit::read_all(dir / "err.txt")};
}

class SpeechLibraryCheck : public testing::TestWithParam<LibraryCase> {};

TEST_P(SpeechLibraryCheck, AcceptsOnlyAnX64DllThatSpeaks) {
    const LibraryCase& c = GetParam();
    testkit::TempDir dir;
    const std::string file = platform::fs::path_to_utf8(dir / "nvdaControllerClient32.dll");
    testkit::write_all(dir / "nvdaControllerClient32.dll", c.bytes);
    const auto [status, said] = check(dir, file);
    if (!c.refusal) {
        EXPECT_EQ(status, 0) << said;
        EXPECT_EQ(said, "");
        return;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said, file + ": " + c.refusal + "\n");
}

const std::string SPEAKS = library({});

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeechLibraryCheck,
    testing::Values(
        LibraryCase{"X64Dll", SPEAKS, nullptr},
        LibraryCase{"AmongOtherExports",
                    library({0x8664, true, {"nvdaController_cancelSpeech", "nvdaController_speakText",
                                            "nvdaController_testIfRunning"}}),
                    nullptr},
        LibraryCase{"OnlyALikeName", library({0x8664, true, {"nvdaController_speakTextW", "nvdaController_speak"}}),
                    "it does not export nvdaController_speakText"},
        LibraryCase{"NoExportTable", library({0x8664, true, {}}), "it does not export nvdaController_speakText"},
        LibraryCase{"I386Dll", library({0x14c}),
                    "it is built for 32-bit x86, not for x64: a 64-bit calendar cannot load it"},
        LibraryCase{"Arm64Dll", library({0xaa64}),
                    "it is built for 64-bit ARM, not for x64: a 64-bit calendar cannot load it"},
        LibraryCase{"X64Program", library({0x8664, false}), "it is a program, not a library (DLL)"},
        LibraryCase{"Text", "nvdaController_speakText\n", "it is not a Windows library (no PE file)"},
        LibraryCase{"DosProgram", "MZ" + std::string(0x40, '\0'), "it is not a Windows library (no PE file)"},
        LibraryCase{"CutShort", SPEAKS.substr(0, 0x210), "its headers are cut short or damaged"},
        LibraryCase{"Empty", "", "it is not a Windows library (no PE file)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The Linux build's own library has the name and the function, but no Windows program loads it.
TEST(SpeechLibraryCheckOfTheLinuxLibrary, IsRefused) {
    testkit::TempDir dir;
    const auto [status, said] = check(dir, VK_BUILD_DIR "/nvdaControllerClient32.dll");
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find("it is not a Windows library (no PE file)"), std::string::npos) << said;
}

TEST(SpeechLibraryCheckOfNoFile, SaysWhy) {
    testkit::TempDir dir;
    const std::string missing = platform::fs::path_to_utf8(dir / "missing.dll");
    const auto [status, said] = check(dir, missing);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said, missing + ": No such file or directory\n");
}

}  // namespace
