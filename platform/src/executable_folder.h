#pragma once
// The folder of the running executable, as the system tells it (never the working directory);
// empty when the system cannot tell. Made by the implementation folder of this platform.
#include <filesystem>

namespace platform::fs {
std::filesystem::path executable_folder();
}
