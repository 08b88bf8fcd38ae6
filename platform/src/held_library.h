#pragma once
// What a HeldFile holds, shared by the two systems' loaders (library_posix.cpp,
// library_windows.cpp) and the parts alike on both (held_library.cpp).
#include <filesystem>
#include <optional>

#include "input_file.h"
#include "platform/library.h"

namespace platform::library {

struct HeldFile::Impl {
    std::filesystem::path path;               // absolute
    std::optional<platform::fs::InputFile> file;  // nothing when it could not be opened
};

}  // namespace platform::library
