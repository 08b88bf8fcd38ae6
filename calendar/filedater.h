#pragma once
// Refresh of the Updater executable from the update folder at start-up.
#include <filesystem>

namespace filedater {

// Never fails toward the caller; its failures are WARNING lines on the root logger.
void check_and_update_updater(const std::filesystem::path& updater_path,
                              const std::filesystem::path& version_file_path);

}  // namespace filedater
