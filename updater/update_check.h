#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "Updater.h"

namespace updater {

// The outdated entries of the manifest, in its order, each with its announced size. Unsafe keys,
// and files whose size cannot be taken, are reported in a warning box and left out.
std::vector<OutdatedEntry> find_outdated_files(nlohmann::ordered_json manifest_data);

// The changelog as text, or the reason it could not be fetched.
std::string fetch_changelog();

// The whole update check, guarded: an exit request ends it quietly, any other failure in the
// critical-failure box. Needs the toolkit's application object.
void run_update_check();

}  // namespace updater
