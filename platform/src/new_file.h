#pragma once
// A new, empty file opened for binary writing (replacing one of that name), or nullptr. It can be
// removed while it is open, on Windows too: a program that ends mid-write removes what it had
// not finished (remove_unfinished_temp_files). Made by the implementation folder of this platform.
#include <cstdio>
#include <filesystem>

namespace platform::fs {
std::FILE* open_new_file(const std::filesystem::path& path);
}
