#pragma once
// The CNG algorithm providers, opened once per process and shared by every thread (a provider
// handle is safe to share; the hashes and keys made from it are not).
#include <windows.h>
#include <bcrypt.h>

namespace platform::windows {

inline bool nt_success(NTSTATUS status) { return status >= 0; }

// The provider of `algorithm` (a BCRYPT_..._ALGORITHM name), with `chaining_mode` set when given;
// nullptr when the system has none. Never closed: workers may use it until the process ends.
BCRYPT_ALG_HANDLE bcrypt_provider(const wchar_t* algorithm, const wchar_t* chaining_mode = nullptr);

}  // namespace platform::windows
