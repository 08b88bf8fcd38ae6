#pragma once
// Sizes of update files: how they are shown and added up.
#include <cstdint>
#include <string>

namespace updater {

// No update file comes near this (1 TiB): a server announcing more is taken to announce nothing.
inline constexpr std::int64_t MAX_KNOWN_SIZE = std::int64_t{1} << 40;

// Bytes as text with one decimal and a binary unit ("4.5 KB").
std::string format_size(double size_bytes);

// a + b for sizes of 0 or more, held at the largest number instead of wrapping.
std::int64_t add_sizes(std::int64_t a, std::int64_t b);

}  // namespace updater
