/*
 * Starts programs, finds their windows, types into them and reads their state through Win32 calls.
 * The pid of a Process can be given to wait_window, whose HWND then serves type, title and
 * controls. SendInput delivers keys to the foreground window, so type brings its window forward
 * before the first key. Console replaces the calling process's console for as long as it lives, so
 * a program meant to share it has to be started from_prompt during that time. Text is UTF-8 on the
 * callers' side and is converted to and from UTF-16 here.
 */
#include "platform/fs.h"
#include "win_driver.h"

#include <tlhelp32.h>

#include "process_command_line.h"

#include <cctype>
#include <chrono>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace win_driver {

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    // The first call measures and the second fills. The length is passed explicitly, so no
    // terminator is counted: a lone "é" gives n = 2 and a two-byte string. Empty text returns
    // earlier because a length of 0 is an error to this function.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string title(HWND window) {
    wchar_t buf[512] = {};
    // Longer titles are cut to 511 characters and a terminator. The zeroed buffer makes a window
    // without a title give an empty string.
    GetWindowTextW(window, buf, 512);
    return utf8(buf);
}

namespace {

// Travels through EnumWindows as the LPARAM. `found` stays null until a window matches, which is
// how wait_window tells a miss.
struct Search {
    DWORD pid;
    std::regex pattern;
    HWND found = nullptr;
};

BOOL CALLBACK match_window(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // TRUE goes on to the next window and FALSE stops the enumeration, so the first match is the
    // one kept.
    if (pid != search->pid || !IsWindowVisible(window)) return TRUE;
    // regex_search accepts a match anywhere in the title; a pattern for the whole title needs ^
    // and $.
    if (!std::regex_search(title(window), search->pattern)) return TRUE;
    search->found = window;
    return FALSE;
}

// Virtual-key codes of the xdotool names the tests use; single letters and digits map themselves.
std::optional<WORD> virtual_key(const std::string& name) {
    static const std::map<std::string, WORD> names = {
        {"Return", VK_RETURN}, {"Escape", VK_ESCAPE}, {"space", VK_SPACE},  {"Tab", VK_TAB},
        {"Left", VK_LEFT},     {"Right", VK_RIGHT},   {"Up", VK_UP},        {"Down", VK_DOWN},
        {"Prior", VK_PRIOR},   {"Next", VK_NEXT},     {"Home", VK_HOME},    {"End", VK_END},
        {"F1", VK_F1},         {"F5", VK_F5},         {"alt", VK_MENU},     {"ctrl", VK_CONTROL},
        {"shift", VK_SHIFT},   {"Delete", VK_DELETE}, {"BackSpace", VK_BACK},
    };
    if (auto it = names.find(name); it != names.end()) return it->second;
    // Letter and digit key codes equal their upper-case ASCII codes, so "q" and "Q" both give 0x51
    // and neither adds Shift. The casts matter because isalnum and toupper are undefined for
    // negative char values.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return static_cast<WORD>(std::toupper(static_cast<unsigned char>(name[0])));
    return std::nullopt;
}

INPUT key_input(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    // The arrows and the keys above them are extended keys: without the flag their scan codes
    // are the keypad's, and the program sees keypad keys.
    const bool extended = (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE;
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return in;
}

// One chord such as "alt+u": modifiers down in order, the key, then all up in reverse.
bool press_chord(const std::string& chord) {
    // All names are resolved before anything is sent, so an unknown one cannot leave a modifier
    // held down. "alt+u" becomes Alt down, U down, U up, Alt up.
    std::vector<WORD> keys;
    std::istringstream parts(chord);
    for (std::string part; std::getline(parts, part, '+');) {
        auto vk = virtual_key(part);
        if (!vk) return false;
        keys.push_back(*vk);
    }
    std::vector<INPUT> inputs;
    for (WORD vk : keys) inputs.push_back(key_input(vk, false));
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) inputs.push_back(key_input(*it, true));
    // One call for the whole chord keeps other input from slipping in between its keys. A smaller
    // count than asked for means that input was blocked.
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

bool bring_to_front(HWND window) {
    // Windows may refuse the request or carry it out later, so the test is the actual foreground
    // window, not the call's result. 100 rounds of 20 ms give it about two seconds.
    for (int i = 0; i < 100; ++i) {
        if (GetForegroundWindow() == window) return true;
        SetForegroundWindow(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

BOOL CALLBACK collect_child(HWND child, LPARAM data) {
    auto* out = reinterpret_cast<std::pair<HWND, std::vector<Control>*>*>(data);
    wchar_t cls[128] = {};
    GetClassNameW(child, cls, 128);
    Control c{utf8(cls), title(child), {}, IsWindowVisible(child) != FALSE};
    GetWindowRect(child, &c.rect);
    // GetWindowRect answers in screen co-ordinates. The count of 2 converts the RECT as two
    // points, its top left and bottom right corners.
    MapWindowPoints(HWND_DESKTOP, out->first, reinterpret_cast<POINT*>(&c.rect), 2);
    out->second->push_back(c);
    return TRUE;
}

// A file handle the child inherits: the given file created afresh, or the null device.
HANDLE inheritable(const std::filesystem::path& path, bool write) {
    // The TRUE makes the handle inheritable; without it the child could not use the handle value
    // it is given.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // Sharing lets the test read, or even delete, an output file while the child still has it
    // open.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // `write` matters just for the null device. A named file is emptied and opened for writing
    // either way, and the constructor names files for output alone.
    HANDLE h = path.empty() ? CreateFileW(L"NUL", write ? GENERIC_WRITE : GENERIC_READ, share, &inherit, OPEN_EXISTING, 0, nullptr)
                            : CreateFileW(path.wstring().c_str(), GENERIC_WRITE, share, &inherit, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + platform::fs::path_to_utf8(path) + " for the child");
    return h;
}

// Starts `exe` with `args` in `folder`, handing over the handles `startup` names when `inherit`.
PROCESS_INFORMATION create_process(const std::filesystem::path& exe, const std::vector<std::string>& args,
                                   const std::filesystem::path& folder, STARTUPINFOW& startup, BOOL inherit) {
    std::vector<std::string> argv = {platform::fs::path_to_utf8(exe)};
    argv.insert(argv.end(), args.begin(), args.end());
    // CreateProcessW may modify its command line, so it needs this writable buffer and not a
    // constant string.
    std::wstring line = wide(platform::process::quoting::command_line(argv));
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.wstring().c_str(), line.data(), nullptr, nullptr, inherit, 0, nullptr,
                        folder.wstring().c_str(), &startup, &info))
        throw std::runtime_error("cannot start " + platform::fs::path_to_utf8(exe) + ": error " + std::to_string(GetLastError()));
    // The thread handle is not needed. The process handle passes to the caller, who has to close
    // it.
    CloseHandle(info.hThread);
    return info;
}

}  // namespace

Process::Process(const std::filesystem::path& exe, const std::vector<std::string>& args,
                 const std::filesystem::path& folder, const std::filesystem::path& out,
                 const std::filesystem::path& err) {
    // Closes the test's own copies when the constructor ends, also when create_process throws. The
    // child keeps the copies it inherited.
    struct Handed {
        HANDLE in, out, err;
        ~Handed() {
            for (HANDLE h : {in, out, err}) CloseHandle(h);
        }
    } handed{inheritable({}, false), inheritable(out, true), inheritable(err, true)};
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = handed.in;
    startup.hStdOutput = handed.out;
    startup.hStdError = handed.err;
    PROCESS_INFORMATION info = create_process(exe, args, folder, startup, TRUE);
    handle_ = info.hProcess;
    pid_ = info.dwProcessId;
}

std::unique_ptr<Process> Process::from_prompt(const std::filesystem::path& exe, const std::vector<std::string>& args,
                                              const std::filesystem::path& folder) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = create_process(exe, args, folder, startup, FALSE);
    // The default constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Process> process(new Process);
    process->handle_ = info.hProcess;
    process->pid_ = info.dwProcessId;
    return process;
}

Process::~Process() {
    // wait(0) just polls, so a program that has already exited is not terminated. The handle is
    // closed last because both calls use it.
    if (!wait(0)) end();
    CloseHandle(handle_);
}

std::optional<DWORD> Process::wait(DWORD ms) {
    if (WaitForSingleObject(handle_, ms) != WAIT_OBJECT_0) return std::nullopt;
    // The value returned if the exit code cannot be read.
    DWORD status = 1;
    GetExitCodeProcess(handle_, &status);
    return status;
}

void Process::end() {
    // 255 becomes the exit status. Termination is asynchronous, hence the wait of up to five
    // seconds for the process to be gone.
    TerminateProcess(handle_, 255);
    WaitForSingleObject(handle_, 5000);
}

constexpr DWORD STD_STREAMS[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

Console::Console() {
    // Saved first, because AllocConsole replaces the standard handles. FreeConsole must precede
    // AllocConsole, since a process can have just one console.
    for (int i = 0; i < 3; ++i) streams_[i] = GetStdHandle(STD_STREAMS[i]);
    FreeConsole();
    ready_ = AllocConsole() != FALSE;
    // Rows wide enough that no line a test looks for wraps onto the next.
    if (ready_) SetConsoleScreenBufferSize(GetStdHandle(STD_OUTPUT_HANDLE), COORD{1000, 200});
}

// The test program's streams lead where they led before (its output to CTest).
Console::~Console() {
    FreeConsole();
    for (int i = 0; i < 3; ++i) SetStdHandle(STD_STREAMS[i], streams_[i]);
}

std::vector<DWORD> Console::processes() const {
    std::vector<DWORD> ids(64);
    DWORD n = GetConsoleProcessList(ids.data(), static_cast<DWORD>(ids.size()));
    // With more than 64 processes the call returns the number needed and stores no ids, so the
    // list comes back empty, as it does on failure.
    ids.resize(n <= ids.size() ? n : 0);
    return ids;
}

std::vector<std::string> Console::lines() const {
    std::vector<std::string> rows;
    // CONOUT$ opens the active screen buffer of the attached console, wherever standard output
    // leads.
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (screen == INVALID_HANDLE_VALUE) return rows;
    if (GetConsoleScreenBufferInfo(screen, &info)) {
        std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
        // Reads down to the cursor's row, inclusive; anything drawn below the cursor is left out.
        for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
            DWORD got = 0;
            ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &got);
            std::wstring text = row.substr(0, got);
            // For "ab  " the last non-blank is at 1, so erasing starts at 2. In a blank row npos +
            // 1 wraps to 0 and the whole row goes.
            text.erase(text.find_last_not_of(L' ') + 1);
            rows.push_back(utf8(text));
        }
    }
    CloseHandle(screen);
    return rows;
}

std::vector<DWORD> processes_named(const std::string& name) {
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (CompareStringOrdinal(entry.szExeFile, -1, wide(name).c_str(), -1, TRUE) == CSTR_EQUAL)
            ids.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return ids;
}

std::optional<HWND> wait_window(DWORD pid, const std::string& pattern, int seconds) {
    Search search{pid, std::regex(pattern)};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // Searching before looking at the clock gives at least one attempt, even with `seconds` at 0.
    do {
        EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

bool type(HWND window, const std::string& keys, int delay_ms) {
    if (!bring_to_front(window)) return false;
    std::istringstream chords(keys);
    for (std::string chord; chords >> chord;) {
        // Chords before an unknown name have already been typed by the time this returns false.
        if (!press_chord(chord)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    }
    return true;
}

std::vector<Control> controls(HWND window) {
    std::vector<Control> out;
    // EnumChildWindows returns after its last callback, so pointers to these locals stay valid
    // throughout. It also visits children of children.
    std::pair<HWND, std::vector<Control>*> data{window, &out};
    EnumChildWindows(window, collect_child, reinterpret_cast<LPARAM>(&data));
    return out;
}

}  // namespace win_driver
