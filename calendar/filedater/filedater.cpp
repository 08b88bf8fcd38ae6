// Placeholder until the Updater refresh lands.
#include "filedater.h"

namespace filedater {
void check_and_update_updater(const std::filesystem::path&, const std::filesystem::path&) {}
}  // namespace filedater
