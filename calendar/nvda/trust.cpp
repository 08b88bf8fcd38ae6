// A library is loaded only when its SHA-256 digest is trusted: the downloaded file is code that
// runs inside the calendar.
#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>
#include <sstream>

#include "build_settings.h"
#include "nvda.h"
#include "state.h"

namespace nvda {
namespace {

// Digests are stored and looked up in this one form, so " AB 12" and "ab12" match; a blank text
// becomes empty.
std::string normalized(std::string hex) {
    hex.erase(std::remove_if(hex.begin(), hex.end(), [](unsigned char c) { return std::isspace(c); }),
              hex.end());
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::tolower(c); });
    return hex;
}

struct Trusted {
    std::mutex mutex;
    std::set<std::string> digests;
};

// Filled on the first call, which the language runs once even when threads race, so the filling
// takes no lock; later access to the set must hold the mutex. Never freed, so it stays usable
// while the program ends.
Trusted& trusted() {
    static auto* t = [] {
        auto* tr = new Trusted;
        std::istringstream list(build_settings::TRUSTED_SPEECH_DIGESTS);
        // An empty item, as between the semicolons of "ab;;cd", is skipped: stored, it would make
        // a blank digest trusted.
        for (std::string item; std::getline(list, item, ';');)
            if (!normalized(item).empty()) tr->digests.insert(normalized(item));
        if (*detail::BUILT_SPEECH_DIGEST) tr->digests.insert(normalized(detail::BUILT_SPEECH_DIGEST));
        return tr;
    }();
    return *t;
}

}  // namespace

void add_trusted_digest(const std::string& hex) {
    auto& t = trusted();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (!normalized(hex).empty()) t.digests.insert(normalized(hex));
}

bool is_trusted_digest(const std::string& hex) {
    auto& t = trusted();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.digests.count(normalized(hex)) > 0;
}

namespace detail {
void verify_digest(const std::optional<std::string>& digest) {
    // With no digest there is nothing to look up, so this refusal comes first.
    if (!digest) throw VerificationError("the file cannot be read");
    if (!is_trusted_digest(*digest))
        throw VerificationError("its SHA-256 digest " + *digest + " is not a trusted one");
}
}  // namespace detail

}  // namespace nvda
