// The Windows side writes through the wide calls: the C runtime's copy and the system's own block
// (what a started program inherits) both hold the text in UTF-16, not in a code page.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/env.h"
#include "wide.h"

namespace {

TEST(WindowsEnvironment, ValueReachesTheRuntimeAndTheSystemInUtf16) {
    const std::string value = "Zoë — ✓ 𝄞";
    platform::env::set("VELKARO_ENV_WIDE_TEST", value);
    const wchar_t* runtime = _wgetenv(L"VELKARO_ENV_WIDE_TEST");
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(std::wstring(runtime), platform::windows::widen(value));
    wchar_t system[64] = {};
    DWORD n = GetEnvironmentVariableW(L"VELKARO_ENV_WIDE_TEST", system, 64);
    EXPECT_EQ(std::wstring(system, n), platform::windows::widen(value));
    platform::env::unset("VELKARO_ENV_WIDE_TEST");
    EXPECT_EQ(_wgetenv(L"VELKARO_ENV_WIDE_TEST"), nullptr);
    EXPECT_EQ(GetEnvironmentVariableW(L"VELKARO_ENV_WIDE_TEST", system, 64), 0u);
}

}  // namespace
