// What the scripts say when they cannot do their job: the release refuses a build that could
// never speak (or one it cannot read, or a speech library the calendar could not use) before it
// builds anything, and the wine set-up
// of the test command fails with wine's own words instead of passing by a skip.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pe_image.h"
#include "platform/fs.h"
#include "testkit.h"

namespace {

namespace fs = std::filesystem;

struct ScriptCase {
    const char* name;
    std::string command;  // bash, from the source folder; RUN stands for the case's own folder
    int status;
    std::vector<std::string> said;  // each part of standard error (RUN as in the command)
    std::vector<std::pair<std::string, std::string>> files = {};  // made in RUN first: name, bytes
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// RUN becomes `folder`, which holds blanks like every test folder: quoted where it goes to the shell.
std::string with_folder(std::string command, const std::string& folder) {
    for (std::size_t at; (at = command.find("RUN")) != std::string::npos;) command.replace(at, 3, folder);
    return command;
}
std::string quoted(const std::string& text) { return "'" + text + "'"; }

class Script : public testing::TestWithParam<ScriptCase> {};

TEST_P(Script, RefusesWithItsReason) {
    const ScriptCase& c = GetParam();
    testkit::TempDir run;
    const std::string folder = platform::fs::path_to_utf8(run.path());
    // A wine that cannot start: its loader's complaint, after a prefix that seemed to be made.
    fs::create_directories(run / "bin");
    testkit::write_all(run / "bin" / "wine", "#!/bin/sh\necho 'wine: could not load kernel32.dll, status c0000135' >&2\nexit 1\n");
    testkit::write_all(run / "bin" / "wineboot", "#!/bin/sh\nmkdir -p \"$WINEPREFIX\" && touch \"$WINEPREFIX/system.reg\"\n");
    testkit::write_all(run / "bin" / "wineserver", "#!/bin/sh\nexit 0\n");
    for (const char* tool : {"wine", "wineboot", "wineserver"})
        fs::permissions(run / "bin" / platform::fs::path_from_utf8(tool), fs::perms::owner_all);
    for (const auto& [name, bytes] : c.files) testkit::write_all(run / name, bytes);

    const std::string command = "cd '" VK_SOURCE_DIR "' && " + with_folder(c.command, quoted(folder)) + " >'" + folder +
                                "/out.txt' 2>'" + folder + "/err.txt'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    const std::string said = testkit::read_all(run / "err.txt");
    for (const std::string& part : c.said) {
        EXPECT_NE(said.find(with_folder(part, folder)), std::string::npos) << part << " not in:\n" << said;
    }
    EXPECT_FALSE(fs::exists(run / "build")) << "it went on to build";
}

const std::string RELEASE = "VELKARO_RELEASE_BUILD_DIR=RUN/build bash scripts/release-windows.sh ";
const std::string HOW_TO_DIGEST = "-DVELKARO_TRUSTED_SPEECH_DIGESTS=$(sha256sum nvdaControllerClient32.dll | cut -c1-64)";

INSTANTIATE_TEST_SUITE_P(
    Cases, Script,
    testing::Values(
        ScriptCase{"ReleaseWithoutDigest", RELEASE + "-DVELKARO_MAKER_SERVER=https://maker.example", 2,
                   {"no trusted digest of the speech library", "--speech-library nvdaControllerClient32.dll",
                    HOW_TO_DIGEST, "--silent-release"}},
        ScriptCase{"ReleaseWithBlanksForDigests", RELEASE + "'-DVELKARO_TRUSTED_SPEECH_DIGESTS= ; '", 2,
                   {"no trusted digest of the speech library"}},
        ScriptCase{"ReleaseWithAMistypedDigest",
                   RELEASE + "'-DVELKARO_TRUSTED_SPEECH_DIGESTS=" + std::string(64, 'a') + ";abc'", 2,
                   {"VELKARO_TRUSTED_SPEECH_DIGESTS: 'abc' is not a SHA-256 digest"}},
        ScriptCase{"ReleaseWithAnArgumentThatIsNoSetting", RELEASE + "--silent-release VELKARO_MAKER_SERVER=x", 2,
                   {"not a build setting (-DNAME=value), --speech-library FILE nor --silent-release: "
                    "VELKARO_MAKER_SERVER=x"}},
        // The speech library it is to carry is one the calendar can load and speak through, or
        // none is built.
        ScriptCase{"ReleaseWithA32BitSpeechLibrary", RELEASE + "--speech-library RUN/client.dll", 2,
                   {"release-windows: --speech-library: RUN/client.dll: it is built for 32-bit x86, not for x64"},
                   {{"client.dll", pe_image::build({0x14c})}}},
        ScriptCase{"ReleaseWithAProgramForSpeechLibrary", RELEASE + "--speech-library RUN/client.dll", 2,
                   {"RUN/client.dll: it is a program, not a library (DLL)"},
                   {{"client.dll", pe_image::build({0x8664, false})}}},
        ScriptCase{"ReleaseWithATextForSpeechLibrary",
                   RELEASE + "-DVELKARO_MAKER_SERVER=https://maker.example --speech-library RUN/client.dll", 2,
                   {"RUN/client.dll: it is not a Windows library (no PE file)"},
                   {{"client.dll", "nvdaController_speakText"}}},
        ScriptCase{"ReleaseWithAMissingSpeechLibrary", RELEASE + "--speech-library RUN/gone.dll", 2,
                   {"--speech-library: no file to read at RUN/gone.dll"}},
        ScriptCase{"ReleaseWithSpeechLibraryNamedLast", RELEASE + "--speech-library", 2,
                   {"--speech-library needs a FILE"}},
        ScriptCase{"SilentReleaseWithASpeechLibrary", RELEASE + "--silent-release --speech-library RUN/client.dll", 2,
                   {"cannot carry a --speech-library"}, {{"client.dll", pe_image::build({})}}},
        ScriptCase{"WineThatCannotStart", "PATH=RUN/bin:$PATH VELKARO_WINEPREFIX=RUN/prefix bash scripts/wine-prefix.sh", 1,
                   {"wine cannot start: a program of the prefix RUN/prefix did not run",
                    "wine: could not load kernel32.dll, status c0000135"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
