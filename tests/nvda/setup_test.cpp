// The speech library's set-up through the real loading path: the file in the working directory,
// the digest check, the loader, the export look-up, and the log lines of each outcome.
#include <fstream>
#include <functional>

#include "fixture.h"
#include "platform/fs.h"
#include "platform/os.h"

namespace nvda_test {
namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Matcher;
using testing::StartsWith;

TEST_F(NvdaSetup, TrustedLibraryInWorkingDirectoryLoads) {
    testkit::install_speech_recorder(work_.path());
    nvda::setup();
    EXPECT_TRUE(nvda::NVDA_LOADED());
    EXPECT_EQ(nvda::DLL_PATH(), platform::fs::path_to_utf8(dll()));
    EXPECT_THAT(lines(), ElementsAreArray({"INFO NVDA Controller DLL loaded successfully."}));
}

TEST_F(NvdaSetup, LibraryBuiltBesideTheProgramIsTrustedByDefault) {
    if (platform::os::is_windows)
        GTEST_SKIP() << "the Windows build makes no speech library of its own: it loads NVDA's";
    fs::copy_file(fs::path(VK_BUILD_DIR) / nvda::DLL_FILE, dll());
    nvda::setup();
    EXPECT_TRUE(nvda::NVDA_LOADED());
    EXPECT_THAT(lines(), ElementsAreArray({"INFO NVDA Controller DLL loaded successfully."}));
}

// Files that must be refused before or by the loader, each with the refusal's two lines. The
// check's own reason is ours; a loader's names the file, in the system's own words (dlopen's
// are checked too, the Windows loader's differ between Windows and wine).
struct RefusedCase {
    const char* name;
    std::function<std::string(const std::string& recorder)> bytes;
    bool trust;
    const char* reason;  // empty: refused by the loader
    const char* dlopen_wording = "";
};

// GoogleTest finds this function by its name and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedLibrary : public NvdaSetup, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLibrary, LeavesSpeechOff) {
    const auto& c = GetParam();
    testkit::write_all(dll(), c.bytes(recorder_bytes()));
    if (c.trust) nvda::add_trusted_digest(digest_of(dll()));
    nvda::setup();
    EXPECT_FALSE(nvda::NVDA_LOADED());
    std::string reason = *c.reason ? c.reason : platform::fs::path_to_utf8(dll());
    if (!platform::os::is_windows && !*c.reason) reason += std::string(": ") + c.dlopen_wording;
    std::vector<Matcher<std::string>> expected = {
        testing::AllOf(StartsWith("ERROR Failed to load " + DLL + ": "), HasSubstr(reason),
                       testing::EndsWith(". NVDA support will be disabled.")),
        "INFO Ensure NVDA is running or the DLL is correct and compatible (32-bit)."};
    EXPECT_THAT(lines(), ElementsAreArray(expected));
}

// Windows refuses a 32-bit library by its header, in plain words; dlopen says it in its own.
const char* const OTHER_ARCHITECTURE =
    platform::os::is_windows ? "not a 64-bit library (built for 32-bit x86)" : "";
const char* const UNTRUSTED_OTHER_ARCHITECTURE =
    platform::os::is_windows ? OTHER_ARCHITECTURE : "is not a trusted one";

// The recorder marked as built for 32-bit x86 (IMAGE_FILE_MACHINE_I386, EM_386).
std::string other_architecture(const std::string& lib) { return testkit::with_machine(lib, 0x14c, 3); }

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedLibrary,
    testing::Values(RefusedCase{"Untrusted", [](const std::string& r) { return r + "x"; }, false,
                                "is not a trusted one"},
                    RefusedCase{"NotALibrary", [](const std::string&) { return std::string(200, 'M'); },
                                true, "", "invalid ELF header"},
                    RefusedCase{"EmptyFile", [](const std::string&) { return std::string(); }, true, "",
                                "file too short"},
                    RefusedCase{"OtherArchitecture", other_architecture, true, OTHER_ARCHITECTURE,
                                "cannot open shared object file"},
                    // Windows reads the architecture before the digest: no trusted digest can be
                    // of a library that the program could not load.
                    RefusedCase{"UntrustedOtherArchitecture",
                                [](const std::string& r) { return other_architecture(r) + "x"; }, false,
                                UNTRUSTED_OTHER_ARCHITECTURE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NvdaSetup, LibraryWithoutTheSpeakingExportKeepsSpeechOff) {
    fs::copy_file(testkit::no_export_library(), dll());
    // With the digest trusted, the file gets past the check and the loader, so the missing export
    // is what keeps speech off. The single error line takes the place of the success line.
    nvda::add_trusted_digest(digest_of(dll()));
    nvda::setup();
    EXPECT_FALSE(nvda::NVDA_LOADED());
    EXPECT_THAT(lines(), ElementsAreArray({"ERROR " + DLL +
                                           " loaded but 'nvdaController_speakText' function not found. "
                                           "It might be the wrong DLL."}));
}

// The library is held from its check to its load, so a trusted library swapped for another right
// after the check (here for one without the speaking export, trusted too) is not the one loaded.
// Windows refuses the swap, and every write, while the file is held; a POSIX system lets the
// swap happen and loads the file it checked all the same.
TEST_F(NvdaSetup, LibrarySwappedRightAfterTheCheckIsNotTheOneLoaded) {
    testkit::install_speech_recorder(work_.path());
    const auto other = work_.path() / "other.dll";
    fs::copy_file(testkit::no_export_library(), other);
    nvda::add_trusted_digest(digest_of(other));
    bool swapped = false, hook_ran = false;
    nvda::set_between_check_and_load_for_tests([&] {
        hook_ran = true;
        std::error_code ec;
        fs::rename(other, dll(), ec);
        swapped = !ec;
        if (platform::os::is_windows) {
            std::ofstream write(dll(), std::ios::binary | std::ios::app);
            EXPECT_FALSE(write.is_open()) << "written while held";
        }
    });
    nvda::setup();
    nvda::set_between_check_and_load_for_tests(nullptr);
    EXPECT_TRUE(hook_ran);
    EXPECT_EQ(swapped, !platform::os::is_windows);
    EXPECT_TRUE(nvda::NVDA_LOADED());
    // The file put in its place has no speaking function: loading it would have said so.
    EXPECT_THAT(lines(), ElementsAreArray({"INFO NVDA Controller DLL loaded successfully."}));
}

}  // namespace
}  // namespace nvda_test
