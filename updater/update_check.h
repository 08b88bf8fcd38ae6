#pragma once
// The update check: what the manifest offers against what is installed.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Updater.h"
#include "report.h"

namespace updater {

// The outdated entries of the manifest, in its order, each with its announced size. Unsafe keys,
// and files whose size cannot be taken, are reported as skipped and left out. Throws when the
// manifest is no JSON object.
std::vector<OutdatedEntry> find_outdated_files(nlohmann::ordered_json manifest_data, Report& report);

// The changelog as text, or the reason it could not be fetched.
std::string fetch_changelog();

// How the check ended: the manifest failed (reported) or was null, nothing is outdated, or these
// files are, with the changelog to show beside them.
struct CheckOutcome {
    enum class Kind { ended, no_update, update };
    Kind kind = Kind::ended;
    std::string changelog;
    std::vector<OutdatedEntry> files;
};

// Runs the check up to the choice of dialog. Any failure but the manifest's own passes to the
// caller, which reports it with critical_failure.
CheckOutcome check_for_updates(Report& report);

// The notice for a failure that ended the check unexpectedly.
Notice critical_failure(const std::string& what);

}  // namespace updater
