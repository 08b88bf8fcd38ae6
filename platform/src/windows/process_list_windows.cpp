/*
 * Lists the running processes, ends one or waits for one, keeping no state between calls. Ending
 * and waiting both turn the pid into a handle through open_process, asking just for the rights
 * they need. A pid with no process behind it becomes NoSuchProcess, a wait that runs out
 * TimeoutExpired, and other system failures Error with the system's text.
 */
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <limits>

#include "platform/process.h"
#include "wide.h"

namespace platform::process {
namespace {

std::string pid_text(long pid) { return std::to_string(pid); }

// A process that has ended or never existed gives no handle, with "invalid parameter".
windows::Handle open_process(long pid, DWORD access, const char* doing) {
    // Checked before the cast to DWORD, where -1 would turn into 4294967295; 0 counts as no
    // process too.
    if (pid <= 0 || static_cast<unsigned long>(pid) > std::numeric_limits<DWORD>::max())
        throw NoSuchProcess("no such process: " + pid_text(pid));
    HANDLE h = OpenProcess(access, FALSE, static_cast<DWORD>(pid));
    if (h) return windows::Handle(h);
    DWORD err = GetLastError();
    if (err == ERROR_INVALID_PARAMETER) throw NoSuchProcess("no such process: " + pid_text(pid));
    throw Error(std::string("cannot ") + doing + " process " + pid_text(pid) + ": " + windows::error_text(err));
}

// A zero timeout asks without blocking; a failed wait counts as not ended.
bool has_ended(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

}  // namespace

// The snapshot holds each process once, with its executable's file name; a process that ends
// meanwhile is simply not in it.
std::vector<Entry> list_processes() {
    windows::Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid()) throw Error("cannot read the process list: " + windows::last_error_text());
    std::vector<Entry> entries;
    PROCESSENTRY32W e{};
    e.dwSize = sizeof e;
    for (BOOL more = Process32FirstW(snapshot.get(), &e); more; more = Process32NextW(snapshot.get(), &e)) {
        std::optional<std::string> name;
        if (e.szExeFile[0] != L'\0') name = windows::narrow(e.szExeFile);
        entries.push_back({static_cast<long>(e.th32ProcessID), name});
    }
    // The loop stops on FALSE both at the end of the list and on a failure; the error code tells
    // them apart, so a partial list is not returned.
    DWORD err = GetLastError();
    if (err != ERROR_NO_MORE_FILES) throw Error("cannot read the process list: " + windows::error_text(err));
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.pid < b.pid; });
    return entries;
}

void terminate(long pid) {
    // SYNCHRONIZE is for has_ended below: without that right its wait would fail, and an ended
    // process would be reported as one that cannot be terminated.
    windows::Handle process = open_process(pid, PROCESS_TERMINATE | SYNCHRONIZE, "terminate");
    if (TerminateProcess(process.get(), 1)) return;
    DWORD err = GetLastError();
    // An ended process whose handle others still hold refuses with "access denied".
    if (has_ended(process.get())) throw NoSuchProcess("no such process: " + pid_text(pid));
    throw Error("cannot terminate process " + pid_text(pid) + ": " + windows::error_text(err));
}

void wait_for_exit(long pid, std::chrono::milliseconds timeout) {
    windows::Handle process = open_process(pid, SYNCHRONIZE, "wait for");
    // INFINITE itself would wait for ever, so the cap is one below it; a negative timeout becomes
    // 0 and just polls.
    auto ms = std::clamp<long long>(timeout.count(), 0, INFINITE - 1);
    switch (WaitForSingleObject(process.get(), static_cast<DWORD>(ms))) {
    case WAIT_OBJECT_0:
        return;
    case WAIT_TIMEOUT:
        throw TimeoutExpired("process " + pid_text(pid) + " still running after " +
                             std::to_string(timeout.count()) + " ms");
    default:
        throw Error("cannot wait for process " + pid_text(pid) + ": " + windows::last_error_text());
    }
}

}  // namespace platform::process
