// Velkaro.exe and Updater.exe as the Windows build made them, read back from the files.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Updater.h"
#include "pe_file.h"
#include "platform/fs.h"
#include "vars.h"

namespace {

namespace fs = std::filesystem;

struct Program {
    const char* file;
    std::string product;
    std::string version;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.file; }

// Updater names itself in its requests: "MyUpdater/1.0".
std::string updater_identity(bool version) {
    auto slash = updater::USER_AGENT.find('/');
    return version ? updater::USER_AGENT.substr(slash + 1) : updater::USER_AGENT.substr(0, slash);
}

std::vector<Program> programs() {
    return {{"Velkaro.exe", vars::APP_NAME, vars::APP_VERSION},
            {"Updater.exe", updater_identity(false), updater_identity(true)}};
}

// The test programs lie in tests/ of the build folder, the programs in the build folder.
fs::path program_file(const char* name) {
    return platform::fs::program_dir().parent_path() / platform::fs::path_from_utf8(name);
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Resources read as data, without running anything of the file.
class Resources {
public:
    explicit Resources(const fs::path& file)
        : module_(LoadLibraryExW(file.wstring().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~Resources() {
        if (module_) FreeLibrary(module_);
    }
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;
    HMODULE get() const { return module_; }

    // The names of every resource of a type: numeric ids as "#<id>".
    std::vector<std::string> names(LPCWSTR type) const {
        std::vector<std::string> out;
        EnumResourceNamesW(module_, type, collect, reinterpret_cast<LONG_PTR>(&out));
        return out;
    }

    std::string text(LPCWSTR type, WORD id) const {
        HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), type);
        if (!found) return {};
        HGLOBAL loaded = LoadResource(module_, found);
        const void* data = loaded ? LockResource(loaded) : nullptr;
        return data ? std::string(static_cast<const char*>(data), SizeofResource(module_, found)) : std::string();
    }

private:
    static BOOL CALLBACK collect(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
        auto* out = reinterpret_cast<std::vector<std::string>*>(param);
        if (IS_INTRESOURCE(name)) {
            out->push_back("#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)));
        } else {
            std::wstring w(name);
            out->push_back(std::string(w.begin(), w.end()));
        }
        return TRUE;
    }
    HMODULE module_;
};

std::string version_string(const std::vector<char>& info, const std::string& key) {
    std::wstring query = L"\\StringFileInfo\\040904B0\\" + std::wstring(key.begin(), key.end());
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return "<missing>";
    std::wstring w(value, length && value[length - 1] == 0 ? length - 1 : length);
    return std::string(w.begin(), w.end());
}

class WindowsProgram : public testing::TestWithParam<Program> {
protected:
    fs::path file() const { return program_file(GetParam().file); }
};

TEST_P(WindowsProgram, IsAnX64ProgramOfTheGuiSubsystem) {
    auto pe = pe_test::read_pe(file());
    EXPECT_EQ(pe.machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(pe.optional_magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC) << "not PE32+";
    EXPECT_EQ(pe.subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// Nothing of MinGW's runtime or of wx beside the program: every DLL it needs is one of the
// system's own, found in the system folder.
TEST_P(WindowsProgram, ImportsOnlySystemLibraries) {
    auto pe = pe_test::read_pe(file());
    ASSERT_NE(std::find(pe.imports.begin(), pe.imports.end(), "KERNEL32.dll"), pe.imports.end())
        << "the import table was not read";
    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    for (const auto& name : pe.imports) {
        EXPECT_TRUE(fs::exists(fs::path(system) / platform::fs::path_from_utf8(name)))
            << name << " is not a library of the system";
        EXPECT_NE(lower(name).rfind("lib", 0), 0u) << name;
        EXPECT_EQ(lower(name).find("wx"), std::string::npos) << name;
    }
}

TEST_P(WindowsProgram, CarriesOneManifestThatWindowsAccepts) {
    Resources res(file());
    ASSERT_TRUE(res.get()) << "cannot read the resources of " << platform::fs::path_to_utf8(file());
    // Ours alone, under the id the loader reads for a program: wx's own stays out.
    EXPECT_EQ(res.names(RT_MANIFEST), std::vector<std::string>{"#1"});
    std::string manifest = res.text(RT_MANIFEST, 1);
    const char* required[] = {
        R"(<requestedExecutionLevel\s+level="asInvoker")",
        R"(<longPathAware[^>]*>\s*true\s*</longPathAware>)",
        R"(name="Microsoft\.Windows\.Common-Controls"\s+version="6\.0\.0\.0")",
        // The fixed pixel layouts stay readable: Windows scales the whole window.
        R"(<dpiAware[^>]*>\s*false\s*</dpiAware>)",
    };
    for (const char* pattern : required)
        EXPECT_TRUE(std::regex_search(manifest, std::regex(pattern))) << pattern << "\n" << manifest;
    EXPECT_EQ(manifest.find("dpiAwareness"), std::string::npos) << "a second DPI setting would win";

    ACTCTXW context{};
    context.cbSize = sizeof context;
    std::wstring source = file().wstring();
    context.lpSource = source.c_str();
    context.lpResourceName = MAKEINTRESOURCEW(1);
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    HANDLE made = CreateActCtxW(&context);
    EXPECT_NE(made, INVALID_HANDLE_VALUE) << "the system refuses the manifest: error " << GetLastError();
    if (made != INVALID_HANDLE_VALUE) ReleaseActCtx(made);
}

TEST_P(WindowsProgram, VersionInformationNamesTheProgram) {
    const auto& p = GetParam();
    std::wstring path = file().wstring();
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 0u) << "no version information";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
    EXPECT_EQ(version_string(info, "ProductName"), p.product);
    EXPECT_EQ(version_string(info, "ProductVersion"), p.version);
    EXPECT_EQ(version_string(info, "FileVersion"), p.version);
    EXPECT_EQ(version_string(info, "OriginalFilename"), p.file);

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed);
    // The leading numbers; a version with a suffix ("-Beta.3") is marked as a pre-release.
    int major = std::stoi(p.version), minor = std::stoi(p.version.substr(p.version.find('.') + 1));
    EXPECT_EQ(fixed->dwProductVersionMS, static_cast<DWORD>(major << 16 | minor));
    bool prerelease = p.version.find('-') != std::string::npos;
    EXPECT_EQ((fixed->dwFileFlags & VS_FF_PRERELEASE) != 0, prerelease);
}

INSTANTIATE_TEST_SUITE_P(Built, WindowsProgram, testing::ValuesIn(programs()), [](const auto& info) {
    return platform::fs::path_to_utf8(platform::fs::path_from_utf8(info.param.file).stem());
});

}  // namespace
