#pragma once
// What the fetches and the assembly share: the module's logger, spoken texts, requests, the
// custom fetch's own result and the comparison that spares a save when nothing changed.
#include <functional>
#include <set>
#include <string>

#include "holidays.h"
#include "log.h"

namespace holidays {

const vlog::Logger& logger();

// Speaks the current translation of `text`, with "{lang_val}" filled when given.
void speak_translated(const std::string& text, const std::string& lang_val = "");

// How a fetch says a failure text: at once (speak_translated), or through a load's LoadFailures.
using SayFailure = std::function<void(const std::string& text, const std::string& lang_val)>;

// The failure texts of one year load, said only when they are news (see FailureTextScope). The
// texts said or passed over become what the load's year, country and language last ended in.
class LoadFailures {
public:
    // A forced refresh forgets what earlier loads of `key` said, so all is said again.
    LoadFailures(MergedCacheKey key, bool force_refresh);
    void say(const std::string& text, const std::string& lang_val = "");
    // The load has ended: what it did not say again is news the next time.
    void finish();
    SayFailure sayer() {
        return [this](const std::string& text, const std::string& lang_val) { say(text, lang_val); };
    }

private:
    MergedCacheKey key_;
    std::set<std::string> texts_;
};

// Forgets every failure text said so far (the module's set-up).
void forget_failure_texts();

// GET with the module's time-outs and size cap; a status from 400 to 599 is a failure. Throws
// platform::http::Error.
std::string fetch_body(const std::string& url);

// A text as one path segment of a URL: anything but unreserved characters percent-encoded.
std::string path_segment(const std::string& text);

// What the custom fetch gave: the document (the cached copy after a network error; null when
// there is none), whether it arrived from the server now, whether storing it changed the raw
// cache (the caller then owes a save), and whether its request failed.
struct CustomFetch {
    CustomDocument document;
    bool arrived = false;
    bool cache_changed = false;
    bool request_failed = false;
};
// fetch_custom_holiday_data without its save. With `renew` (a forced refresh) a document that
// arrived goes last in the cache, as one stored anew would.
CustomFetch fetch_custom_document(const std::string& langcode, bool renew, const SayFailure& say);

// Equal values of equal JSON types, which write the same text (1 and 1.0 differ).
bool same_value(const Json& a, const Json& b);
bool same_records(const YearEvents& a, const YearEvents& b);

}  // namespace holidays
