// A 64-bit program can load only a 64-bit library: the header check that tells a library of
// another architecture apart before the loader (the speech module's refusal of one is tested
// with its own cases). Any PE file stands in for a library here (this test program itself), its
// machine field patched.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/library.h"
#include "testkit.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

std::string this_program() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return testkit::read_all(path);
}

// Only the PE field matters to a Windows program; the ELF one is never written.
std::string with_machine(const std::string& pe, std::uint16_t machine) { return testkit::with_machine(pe, machine, 0); }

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

}  // namespace
