#pragma once
// Compiled gettext catalogues (.mo) made in memory, for tests that need a catalogue of their own.
#include <string>
#include <utility>
#include <vector>

namespace testkit {

// The bytes of a catalogue holding (source text, translation) pairs, with a header naming
// `charset`; big-endian when asked, as some tools write them.
std::string mo_bytes(const std::vector<std::pair<std::string, std::string>>& entries,
                     const std::string& charset = "UTF-8", bool big_endian = false);

}  // namespace testkit
