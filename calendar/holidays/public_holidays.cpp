// The public-holiday web service's answer: a list of holiday objects.
#include "holidays/sources.h"

namespace holidays {
namespace {

// The first character of a UTF-8 text (a lead byte and its continuation bytes).
std::string first_character(const std::string& text) {
    // The first byte is taken unchecked, then each byte of the form 10xxxxxx after it: a text
    // starting with C3 A9 gives both bytes. An empty text stays empty.
    std::size_t len = 1;
    while (len < text.size() && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80) ++len;
    return text.substr(0, len);
}

// The index is the zero-based position in the answer.
std::string holiday_label(std::size_t index) { return "holiday " + std::to_string(index); }

// A missing, null or empty 'types' gives the translated default, and so does 0 or false. A list
// gives its first element unchanged, whatever its JSON type; a text gives its first character, so
// "Public" becomes "P". Anything else, such as 5, throws.
Json public_type(const Json& holiday, std::size_t index, const Translate& _) {
    const Json types = member_or(holiday, "types", nullptr);
    if (!counts_as_true(types)) return _("Public Holiday");
    if (types.is_array()) return types.front();
    if (types.is_string()) return first_character(types.get<std::string>());
    throw MalformedAnswer(holiday_label(index) + " has 'types' of type " + types.type_name());
}

// One malformed holiday throws and so rejects the whole answer. The date must be text, but its
// format is not checked here.
SourceEvent public_event(const Json& holiday, std::size_t index, const Translate& _) {
    if (!holiday.is_object()) throw MalformedAnswer(holiday_label(index) + " is not an object");
    auto date = holiday.find("date");
    if (date == holiday.end()) throw MalformedAnswer(holiday_label(index) + " has no 'date'");
    if (!date->is_string()) throw MalformedAnswer(holiday_label(index) + " has a 'date' that is not text");
    SourceEvent event;
    event.date = date->get<std::string>();
    event.name = member_or(holiday, "localName", nullptr);
    // An empty or null local name counts as missing too. Without a usable 'name' the event's name
    // can stay null.
    if (!counts_as_true(event.name)) event.name = member_or(holiday, "name", nullptr);
    event.is_free_day_contribution = true;
    event.event_type_str = public_type(holiday, index, _);
    event.history = "";
    return event;
}

// An empty text or an empty object stands for no holidays; null does not, and is rejected as
// malformed by the caller.
bool counts_as_no_holidays(const Json& answer) {
    if (answer.is_string()) return answer.get_ref<const std::string&>().empty();
    return answer.is_object() && answer.empty();
}

}  // namespace

std::vector<SourceEvent> parse_public_holidays(const Json& answer, const Translate& _) {
    if (counts_as_no_holidays(answer)) return {};
    if (!answer.is_array()) {
        throw MalformedAnswer(std::string("expected a list of holidays, got ") + answer.type_name());
    }
    std::vector<SourceEvent> events;
    events.reserve(answer.size());
    for (std::size_t i = 0; i < answer.size(); ++i) events.push_back(public_event(answer[i], i, _));
    return events;
}

}  // namespace holidays
