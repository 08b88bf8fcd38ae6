/*
 * Describes the Windows machine the program runs on, gathered afresh from the kernel, the registry
 * and system calls at each describe(). The helpers do not throw on a failed query: they give an
 * empty text or a major version of 0, and describe() leaves out or replaces what is missing.
 */
#include <windows.h>

#include "platform/sysinfo.h"
#include "wide.h"

namespace platform::sysinfo {
namespace {

// GetVersionEx answers what the program's manifest claims; the kernel's own call tells the truth.
OSVERSIONINFOW kernel_version() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    using RtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto get = ntdll ? reinterpret_cast<RtlGetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion"))) : nullptr;
    // Major version 0 marks the failure for describe(), which then leaves release and version
    // unset.
    if (!get || get(&info) != 0) info.dwMajorVersion = 0;
    return info;
}

std::string machine_type() {
    SYSTEM_INFO info{};
    // A 32-bit program on x64 Windows gets AMD64 here, where GetSystemInfo would answer x86.
    GetNativeSystemInfo(&info);
    switch (info.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64: return "AMD64";
    case PROCESSOR_ARCHITECTURE_ARM64: return "ARM64";
    case PROCESSOR_ARCHITECTURE_INTEL: return "x86";
    default: return {};
    }
}

std::string processor_name() {
    wchar_t name[256] = {};
    // Counted in bytes, one character short of the buffer: 512 - 2 = 510.
    DWORD size = sizeof name - sizeof name[0];
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                     L"ProcessorNameString", RRF_RT_REG_SZ, nullptr, name, &size) != ERROR_SUCCESS)
        return {};
    std::string text = windows::narrow(name);
    auto end = text.find_last_not_of(' ');
    // Trailing blanks are cut; a name of nothing but blanks becomes empty, so describe() falls
    // back to the machine type.
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string host_name() {
    wchar_t name[256] = {};
    // Counted in characters here, not in bytes as for the registry.
    DWORD size = sizeof name / sizeof name[0];
    if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return {};
    return windows::narrow(name);
}

}  // namespace

Description describe() {
    Description d;
    d.system = "Windows";
    OSVERSIONINFOW v = kernel_version();
    if (v.dwMajorVersion != 0) {
        // Numbers 1, 2 and 3 give release "1", version "1.2.3" and platform "Windows-1-1.2.3".
        d.release = std::to_string(v.dwMajorVersion);
        d.version = std::to_string(v.dwMajorVersion) + "." + std::to_string(v.dwMinorVersion) + "." +
                    std::to_string(v.dwBuildNumber);
    }
    d.platform = d.system + "-" + d.release + "-" + d.version;
    d.machine = machine_type();
    d.processor = processor_name();
    if (d.processor.empty()) d.processor = d.machine;
    d.node = host_name();
    return d;
}

}  // namespace platform::sysinfo
