// Linked into the calendar built for the process tests: the addresses of the servers it fetches
// from before its window, and the maker's key, may come from the environment, so that a test can
// point a started calendar at its fakes. The shipped calendar has them fixed by its build.
#include <optional>
#include <string>

#include "filedater.h"
#include "nvda.h"
#include "platform/env.h"

namespace {

void take(const char* name, std::string& setting) {
    if (std::optional<std::string> value = platform::env::get(name)) setting = *value;
}

const bool taken = [] {
    take("VELKARO_TEST_LIBRARY_URL", nvda::settings().url);
    take("VELKARO_TEST_UPDATE_BASE_URL", filedater::settings().update_base_url);
    take("VELKARO_TEST_MAKER_PUBLIC_KEY", filedater::settings().public_key);
    return true;
}();

}  // namespace
