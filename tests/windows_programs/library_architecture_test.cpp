// A 64-bit calendar can load only a 64-bit speech library. Any PE file stands in for a library
// here (this test program itself); its machine field is patched to the other architectures.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "log.h"
#include "nvda.h"
#include "pe_file.h"
#include "platform/digest.h"
#include "platform/fs.h"
#include "platform/library.h"
#include "testkit.h"

namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

std::string this_program() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return testkit::read_all(path);
}

std::string with_machine(std::string pe, std::uint16_t machine) {
    auto at = pe_test::machine_offset(pe);
    pe[at] = static_cast<char>(machine & 0xff);
    pe[at + 1] = static_cast<char>(machine >> 8);
    return pe;
}

struct MachineCase {
    const char* name;
    std::uint16_t machine;
    const char* refusal;  // nullptr: the header lets the file through to the loader
};

void PrintTo(const MachineCase& c, std::ostream* os) { *os << c.name; }

class HeaderCheck : public testing::TestWithParam<MachineCase> {};

TEST_P(HeaderCheck, RefusesOnlyAnotherArchitecture) {
    testkit::TempDir dir;
    auto file = dir / "library.dll";
    testkit::write_all(file, with_machine(this_program(), GetParam().machine));
    if (!GetParam().refusal) {
        EXPECT_NO_THROW(platform::library::check_architecture(file));
        return;
    }
    try {
        platform::library::check_architecture(file);
        ADD_FAILURE() << "not refused";
    } catch (const platform::library::LoadError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().refusal));
    }
    // load() refuses it the same way, before the system's loader.
    try {
        platform::library::load(file);
        ADD_FAILURE() << "loaded";
    } catch (const platform::library::LoadError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().refusal));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Machines, HeaderCheck,
    testing::Values(MachineCase{"X64", IMAGE_FILE_MACHINE_AMD64, nullptr},
                    MachineCase{"I386", IMAGE_FILE_MACHINE_I386, "not a 64-bit library (built for 32-bit x86)"},
                    MachineCase{"Arm32", IMAGE_FILE_MACHINE_ARMNT, "not a 64-bit library (built for 32-bit ARM)"},
                    MachineCase{"Arm64", IMAGE_FILE_MACHINE_ARM64, "not an x64 library (built for 64-bit ARM)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderCheckOfOtherFiles, LeavesFilesWithoutAPeHeaderToTheLoader) {
    testkit::TempDir dir;
    const std::string bodies[] = {"", "MZ", std::string(300, 'M'), "not a library at all"};
    for (const auto& body : bodies) {
        testkit::write_all(dir / "file.dll", body);
        EXPECT_NO_THROW(platform::library::check_architecture(dir / "file.dll")) << body.size();
    }
}

// The calendar's set-up with a 32-bit library in its working directory.
class SpeechLibraryOfAnotherArchitecture : public testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = fs::current_path();
        fs::current_path(work_.path());
        nvda::reset_for_tests();
        nvda::settings().url = "http://127.0.0.1:9/updator/nvdaControllerClient32.dll";
        vlog::set_sink([this](const std::string& line) {
            auto a = line.find(" - ");
            auto b = line.find(" - ", a + 3);
            auto c = line.find(" - ", b + 3);
            if (line.substr(b + 3, c - b - 3) != "nvda") return;
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line.substr(a + 3, b - a - 3) + " " + line.substr(c + 3));
        });
    }
    void TearDown() override {
        vlog::set_sink(nullptr);
        fs::current_path(old_cwd_);
        nvda::reset_for_tests();
        nvda::settings() = saved_;
    }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    void clear_lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }
    fs::path dll() const { return work_.path() / nvda::DLL_FILE; }

    testkit::TempDir work_;

private:
    nvda::Settings saved_ = nvda::settings();
    fs::path old_cwd_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Trusted or not, the refusal names the architecture: no digest of a library this program
// cannot load belongs in the trusted list.
TEST_F(SpeechLibraryOfAnotherArchitecture, IsRefusedAndSpeechStaysOff) {
    for (bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "trusted digest" : "untrusted digest");
        testkit::write_all(dll(), with_machine(this_program(), IMAGE_FILE_MACHINE_I386) + (trusted ? "" : "x"));
        if (trusted) nvda::add_trusted_digest(*platform::digest::sha256_file_hex(dll()));
        nvda::setup();
        EXPECT_FALSE(nvda::NVDA_LOADED());
        EXPECT_THAT(lines(), ElementsAre(AllOf(StartsWith("ERROR Failed to load nvdaControllerClient32.dll: "),
                                               HasSubstr("not a 64-bit library"),
                                               EndsWith(". NVDA support will be disabled.")),
                                         "INFO Ensure NVDA is running or the DLL is correct and compatible (32-bit)."));
        clear_lines();
        nvda::speak("Hello");
        EXPECT_THAT(lines(), ElementsAre("WARNING NVDA not available. Speak request ignored for: Hello"));
        clear_lines();
    }
}

}  // namespace
