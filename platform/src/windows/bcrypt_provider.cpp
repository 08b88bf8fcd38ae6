/*
 * Opens CNG algorithm providers on demand and keeps them in a map for the life of the process. A
 * lookup and any opening it leads to run under one lock, so threads asking for the same provider
 * at once share one handle.
 */
#include "bcrypt_provider.h"

#include <map>
#include <mutex>
#include <string>

namespace platform::windows {
namespace {

BCRYPT_ALG_HANDLE open_provider(const wchar_t* algorithm, const wchar_t* chaining_mode) {
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (!nt_success(BCryptOpenAlgorithmProvider(&handle, algorithm, nullptr, 0))) return nullptr;
    if (chaining_mode) {
        auto* mode = reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(chaining_mode));
        // CNG wants bytes, the closing zero included: 15 characters of 2 bytes make 32.
        const ULONG size = static_cast<ULONG>((std::wstring(chaining_mode).size() + 1) * sizeof(wchar_t));
        if (!nt_success(BCryptSetProperty(handle, BCRYPT_CHAINING_MODE, mode, size, 0))) {
            BCryptCloseAlgorithmProvider(handle, 0);
            return nullptr;
        }
    }
    return handle;
}

}  // namespace

BCRYPT_ALG_HANDLE bcrypt_provider(const wchar_t* algorithm, const wchar_t* chaining_mode) {
    static std::mutex lock;
    static auto* providers = new std::map<std::wstring, BCRYPT_ALG_HANDLE>;
    // The mode is set on the handle itself, so each mode needs an entry of its own.
    const std::wstring name = std::wstring(algorithm) + L"/" + (chaining_mode ? chaining_mode : L"");
    std::lock_guard<std::mutex> hold(lock);
    auto found = providers->find(name);
    if (found != providers->end()) return found->second;
    BCRYPT_ALG_HANDLE handle = open_provider(algorithm, chaining_mode);
    // A failure is not remembered; the next call tries again.
    if (handle) providers->emplace(name, handle);
    return handle;
}

}  // namespace platform::windows
