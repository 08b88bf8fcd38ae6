#pragma once
// What the fetches and the assembly share: the module's logger, spoken texts, requests, the
// custom fetch's own result and the comparison that spares a save when nothing changed.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "holidays.h"
#include "log.h"

namespace holidays {

const vlog::Logger& logger();

// Speaks the current translation of `text`, with "{lang_val}" filled when given.
void speak_translated(const std::string& text, const std::string& lang_val = "");

// How a fetch says a failure text: at once (speak_translated), or through a load's LoadFailures.
using SayFailure = std::function<void(const std::string& text, const std::string& lang_val)>;

// What a failure text is about: a year's list (year set) or a country's custom document (no
// year), in one language.
struct FailureSubject {
    std::optional<int> year;
    std::string country_code;
    std::string language;
    bool operator<(const FailureSubject& o) const {
        return std::tie(year, country_code, language) < std::tie(o.year, o.country_code, o.language);
    }
};

// The failure texts of one year load, said only when they are news (see FailureTextScope). A
// text is about the year, country and language of the load, or about the custom document of one
// country in that language, which every year's load fetches again; what the load said or passed
// over about each becomes what that subject last ended in.
class LoadFailures {
public:
    // A forced refresh forgets what earlier loads said about `key` and, once it is fetched, about
    // the custom document, so all is said again.
    LoadFailures(MergedCacheKey key, bool force_refresh);
    // A text about the load's year.
    void say(const std::string& text, const std::string& lang_val = "");
    // How the custom fetch of the document of `country_code` says its texts.
    SayFailure document_sayer(const std::string& country_code);
    // The load has ended: what it did not say again is news the next time.
    void finish();

private:
    void say_about(const FailureSubject& subject, const std::string& text, const std::string& lang_val);
    // This load speaks about `subject`: with a forced refresh, nothing said about it before counts.
    void begin(const FailureSubject& subject);

    FailureSubject year_;
    bool force_refresh_;
    std::map<FailureSubject, std::set<std::string>> texts_;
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
// fetch_custom_holiday_data without its save, for the document of `country_code` (the selected
// country, read by the caller). With `renew` (a forced refresh) a document that arrived goes last
// in the cache, as one stored anew would.
CustomFetch fetch_custom_document(const std::string& langcode, const std::string& country_code, bool renew,
                                  const SayFailure& say);

// Equal values of equal JSON types, which write the same text (1 and 1.0 differ).
bool same_value(const Json& a, const Json& b);
bool same_records(const YearEvents& a, const YearEvents& b);

}  // namespace holidays
