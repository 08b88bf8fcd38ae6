// Which failure texts the user has heard, per year, country and language, and within the
// operation running on a thread.
#include <map>
#include <mutex>
#include <set>

#include "holidays/support.h"

namespace holidays {
namespace {

struct Heard {
    std::mutex mutex;
    // The failure texts the last load of each year, country and language ended in.
    std::map<MergedCacheKey, std::set<std::string>> by_key;
};
Heard& heard() {
    static auto* h = new Heard;  // detached loaders may still use it while the process ends
    return *h;
}

// The texts said within the operation open on this thread, when one is.
thread_local std::set<std::string>* scope_texts = nullptr;

std::string spoken_form(const std::string& text, const std::string& lang_val) {
    return lang_val.empty() ? text : text + '\n' + lang_val;
}

}  // namespace

FailureTextScope::FailureTextScope() : outermost_(scope_texts == nullptr) {
    if (outermost_) scope_texts = new std::set<std::string>;
}

FailureTextScope::~FailureTextScope() {
    if (!outermost_) return;
    delete scope_texts;
    scope_texts = nullptr;
}

LoadFailures::LoadFailures(MergedCacheKey key, bool force_refresh) : key_(std::move(key)) {
    if (!force_refresh) return;
    std::lock_guard<std::mutex> lock(heard().mutex);
    heard().by_key.erase(key_);
}

void LoadFailures::say(const std::string& text, const std::string& lang_val) {
    const std::string form = spoken_form(text, lang_val);
    texts_.insert(form);
    {
        std::lock_guard<std::mutex> lock(heard().mutex);
        const auto it = heard().by_key.find(key_);
        if (it != heard().by_key.end() && it->second.count(form)) return;
    }
    if (scope_texts && !scope_texts->insert(form).second) return;
    speak_translated(text, lang_val);
}

void LoadFailures::finish() {
    std::lock_guard<std::mutex> lock(heard().mutex);
    if (texts_.empty()) {
        heard().by_key.erase(key_);
    } else {
        heard().by_key[key_] = texts_;
    }
}

void forget_failure_texts() {
    std::lock_guard<std::mutex> lock(heard().mutex);
    heard().by_key.clear();
}

}  // namespace holidays
