#pragma once
// Small helpers shared by the test programs.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

// How long a wait for a worker's call may take: it returns as soon as the call arrives, and under
// wine, where every process of the suite goes through one server, starting a thread can take
// seconds on a busy machine.
inline constexpr std::chrono::seconds WAIT_LIMIT{20};

// What every test folder's name carries after its number: a blank and letters beyond ASCII, of
// more than one script, as the folders of the users do (their names under C:\Users\, say). Each
// program folder, working directory and file a test makes lies under such a name, so the whole
// suite sees a path that reaches the system in the ANSI code page, or as bytes taken for it.
inline constexpr const char* FOLDER_NAME_TAIL = " Kalender \xC3\x84 \xE6\x97\xA5\xE5\x8E\x86";

// A fresh empty folder under the system's temporary folder ("<number>-vk-test" and
// FOLDER_NAME_TAIL), removed by the destructor. The number comes first: wine's short names keep
// a name's first four letters and add a hash of 15 bits, so folders that all began alike shared
// one short name now and then, and a short name then named another test's folder.
class TempDir {
public:
    // `plain`: a name without FOLDER_NAME_TAIL, for the outside servers a test starts (a sound
    // server's address is a list split at blanks), never for anything of ours.
    enum class Name { of_a_user, plain };
    explicit TempDir(Name name = Name::of_a_user);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// A path as UTF-8 text with "/" between its parts on every system, for comparing listings.
std::string generic_utf8(const std::filesystem::path& p);

std::string read_all(const std::filesystem::path& p);
void write_all(const std::filesystem::path& p, const std::string& bytes);

// A copy of a library or program file whose header names another machine: `pe_machine` in a PE
// file's machine field, `elf_machine` in an ELF file's. Throws when the file is neither.
std::string with_machine(std::string file, std::uint16_t pe_machine, std::uint16_t elf_machine);

// While it lives, one spinning thread per processor keeps the machine busy, so threads the code
// under test starts run late and in any order.
class BusyMachine {
public:
    BusyMachine();
    ~BusyMachine();
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> spinners_;
};

}  // namespace testkit
