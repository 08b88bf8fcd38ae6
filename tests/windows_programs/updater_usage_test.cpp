// Updater started without an argument, its output redirected as from "Updater.exe > out.txt": a
// program of the GUI subsystem still writes its usage line there and ends with status 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs.h"
#include "testkit.h"

namespace {

namespace fs = std::filesystem;

struct Redirection {
    const char* name;
    bool error_too;  // standard error redirected as well, or left without a handle
};

void PrintTo(const Redirection& r, std::ostream* os) { *os << r.name; }

HANDLE inheritable_file(const fs::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

class UpdaterWithoutArgument : public testing::TestWithParam<Redirection> {};

TEST_P(UpdaterWithoutArgument, PrintsTheUsageLineToRedirectedOutput) {
    testkit::TempDir dir;
    auto updater = (platform::fs::program_dir().parent_path() / "Updater.exe").wstring();
    HANDLE out = inheritable_file(dir / "out.txt");
    HANDLE err = GetParam().error_too ? inheritable_file(dir / "err.txt") : nullptr;
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    ASSERT_NE(err, INVALID_HANDLE_VALUE);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + updater + L"\"";
    BOOL started = CreateProcessW(updater.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  dir.path().wstring().c_str(), &startup, &process);
    CloseHandle(out);
    if (err) CloseHandle(err);
    ASSERT_TRUE(started) << "error " << GetLastError();
    DWORD waited = WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 1234;
    GetExitCodeProcess(process.hProcess, &status);
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "Updater did not end";

    EXPECT_EQ(status, 0u);
    std::string program(updater.begin(), updater.end());
    EXPECT_EQ(testkit::read_all(dir / "out.txt"), "Penggunaan: " + program + " <base_url_server>\r\n");
    if (GetParam().error_too) {
        EXPECT_EQ(testkit::read_all(dir / "err.txt"), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, UpdaterWithoutArgument,
                         testing::Values(Redirection{"OutputAndError", true}, Redirection{"OutputOnly", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
