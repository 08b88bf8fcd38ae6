// Which failure texts the user has heard, per subject (a year's list, a country's custom
// document), and within the operation running on a thread.
#include <map>
#include <mutex>
#include <set>

#include "holidays/support.h"

namespace holidays {
namespace {

struct Heard {
    std::mutex mutex;
    // The failure texts the last load of each subject ended in, and those said since.
    std::map<FailureSubject, std::set<std::string>> by_subject;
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

LoadFailures::LoadFailures(MergedCacheKey key, bool force_refresh)
    : year_{key.year, std::move(key.country_code), std::move(key.language)}, force_refresh_(force_refresh) {
    begin(year_);
}

void LoadFailures::begin(const FailureSubject& subject) {
    if (!texts_.emplace(subject, std::set<std::string>{}).second || !force_refresh_) return;
    std::lock_guard<std::mutex> lock(heard().mutex);
    heard().by_subject.erase(subject);
}

void LoadFailures::say(const std::string& text, const std::string& lang_val) { say_about(year_, text, lang_val); }

SayFailure LoadFailures::document_sayer(const std::string& country_code) {
    const FailureSubject document{std::nullopt, country_code, year_.language};
    begin(document);
    return [this, document](const std::string& text, const std::string& lang_val) {
        say_about(document, text, lang_val);
    };
}

void LoadFailures::say_about(const FailureSubject& subject, const std::string& text, const std::string& lang_val) {
    const std::string form = spoken_form(text, lang_val);
    texts_[subject].insert(form);
    {
        // Taken at once: loads of other years running meanwhile fetch the same document.
        std::lock_guard<std::mutex> lock(heard().mutex);
        if (!heard().by_subject[subject].insert(form).second) return;
    }
    if (scope_texts && !scope_texts->insert(form).second) return;
    speak_translated(text, lang_val);
}

void LoadFailures::finish() {
    std::lock_guard<std::mutex> lock(heard().mutex);
    for (const auto& [subject, texts] : texts_) {
        if (texts.empty()) {
            heard().by_subject.erase(subject);
        } else {
            heard().by_subject[subject] = texts;
        }
    }
}

void forget_failure_texts() {
    std::lock_guard<std::mutex> lock(heard().mutex);
    heard().by_subject.clear();
}

}  // namespace holidays
