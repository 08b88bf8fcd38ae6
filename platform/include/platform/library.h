#pragma once
// Loading a shared library at run time and finding a function in it by name (dlopen here,
// LoadLibrary on Windows). A loaded library is never unloaded: callers keep its functions for
// the whole run, also from detached threads.
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform::library {

using Handle = void*;

// The system's refusal of a file, with the system's own error text.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws LoadError when the file at `path` is a library built for another processor than this
// program's, as its header says, without loading it: a 64-bit program cannot load a 32-bit
// library, and the refusal then says so plainly rather than with the loader's bare code. A file
// without a readable header of the system's format passes: the loader judges it. On POSIX
// systems the loader names a wrong class itself, and this checks nothing.
void check_architecture(const std::filesystem::path& path);

// Loads the library at `path` (an absolute path: no search of system folders), after
// check_architecture. Throws LoadError.
Handle load(const std::filesystem::path& path);

// A library file held from its check to its load, so that the file checked is the file loaded:
// on Windows no program may write, rename or delete it while it is held; on POSIX systems it is
// read and then loaded through one open descriptor (/proc/self/fd/N), so that a file put in its
// place meanwhile is not the one loaded. Only a regular file is ever opened.
class HeldFile {
public:
    // Opens the file; one that cannot be opened, or is no regular file, is held as unreadable
    // (its digest is nothing, its load a LoadError).
    explicit HeldFile(const std::filesystem::path& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // check_architecture, from the held file's header.
    void check_architecture();
    // The SHA-256 digest of the held file as lower-case hexadecimal text; nullopt when it
    // cannot be read.
    std::optional<std::string> sha256_hex();
    // Loads the held file. Throws LoadError, its text naming the file by its path.
    Handle load();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The address of the exported symbol `name`, or nullptr when the library does not export it.
void* find_symbol(Handle library, const char* name);

}  // namespace platform::library
