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

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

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
