#pragma once
// Which manifest keys may be used as local paths. The key comes from the server: only a plain
// relative path that stays inside the working directory is ever written, requested or created.
#include <string>

namespace updater {

inline const std::string UNSAFE_PATH_REASON = "the path leaves the update folder or is not a plain relative path";

bool is_safe_manifest_path(const std::string& key);

}  // namespace updater
