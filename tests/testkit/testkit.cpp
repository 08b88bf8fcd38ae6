/*
 * Gives tests temporary folders, whole-file reading and writing, program files relabelled for
 * another machine, and a load on the processors. TempDir and BusyMachine tie what they start to a
 * scope: the constructor makes the folder or the threads, the destructor removes or joins them.
 * The free functions keep no state between calls.
 */
#include "testkit.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/env.h"
#include "platform/fs.h"

namespace testkit {

namespace {

// The runner may name a folder of its own for the test folders (scripts/wine-env.sh says why).
std::filesystem::path folder_for_test_folders() {
    // A variable that is set but empty counts as unset.
    if (auto own = platform::env::get("VELKARO_TEST_TEMP"); own && !own->empty())
        return platform::fs::path_from_utf8(*own);
    return std::filesystem::temp_directory_path();
}

}  // namespace

TempDir::TempDir(Name name) {
    std::random_device rd;
    auto base = folder_for_test_folders();
    for (int i = 0; i < 100; ++i) {
        auto p = base / platform::fs::path_from_utf8(std::to_string(rd()) + "-vk-test" +
                                                     (name == Name::plain ? "" : FOLDER_NAME_TAIL));
        // create_directory answers false when the name exists already, so a folder made by another
        // test is never taken over; the loop then draws a new number.
        if (std::filesystem::create_directory(p)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // A destructor must not throw, so both calls report to `ec`, and what cannot be removed stays.
    // The owner's rights are added first because a test may have taken them away, and removing
    // entries needs them.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::operator/(const std::string& name) const {
    return path_ / platform::fs::path_from_utf8(name);
}

std::string generic_utf8(const std::filesystem::path& p) {
    std::string text = platform::fs::path_to_utf8(p);
    // Where "/" is the system's own separator, a backslash is an ordinary character of a name and
    // stays.
    if (std::filesystem::path::preferred_separator != '/')
        for (char& c : text)
            if (c == '\\') c = '/';
    return text;
}

std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_all(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

namespace {
void put16(std::string& bytes, std::size_t at, std::uint16_t value) {
    // The last byte written is at + 1: with `at` 18, a text of 20 bytes is just long enough.
    if (at + 2 > bytes.size()) throw std::runtime_error("header cut short");
    bytes[at] = static_cast<char>(value & 0xff);  // both headers are little-endian here
    // 0x1234 is stored as 0x34, then 0x12.
    bytes[at + 1] = static_cast<char>(value >> 8);
}
}  // namespace

std::string with_machine(std::string file, std::uint16_t pe_machine, std::uint16_t elf_machine) {
    // The size check makes the bytes 0x3c to 0x3f readable. Bytes 80 00 00 00 there give the
    // offset 0x80, so the machine field is at 0x84. The casts to unsigned char keep 0x80 from
    // turning negative.
    if (file.compare(0, 2, "MZ") == 0 && file.size() >= 0x40) {
        // The PE header's offset is at 0x3c; its machine field follows the four-byte signature.
        std::size_t pe = static_cast<unsigned char>(file[0x3c]) | static_cast<unsigned char>(file[0x3d]) << 8 |
                         static_cast<unsigned char>(file[0x3e]) << 16 |
                         static_cast<std::size_t>(static_cast<unsigned char>(file[0x3f])) << 24;
        // The length 4 is given because the signature contains zeros, at which a plain literal
        // would end. An offset beyond the file's end makes compare itself throw.
        if (file.compare(pe, 4, std::string("PE\0\0", 4)) != 0) throw std::runtime_error("no PE signature");
        put16(file, pe + 4, pe_machine);
        return file;
    }
    if (file.compare(0, 4, "\x7f" "ELF") == 0) {
        put16(file, 18, elf_machine);  // e_machine
        return file;
    }
    throw std::runtime_error("neither a PE nor an ELF file");
}

BusyMachine::BusyMachine() {
    // hardware_concurrency may answer 0 when it does not know; two threads are then started.
    const unsigned n = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i) {
        spinners_.emplace_back([this] {
            // Yielding keeps every processor busy but lets the threads under test in soon.
            while (!stop_.load(std::memory_order_relaxed)) std::this_thread::yield();
        });
    }
}

BusyMachine::~BusyMachine() {
    // Must precede the joins, since the spinners end on this flag alone.
    stop_ = true;
    for (auto& t : spinners_) t.join();
}

}  // namespace testkit
