// The plaintext of the cache file: both caches as one JSON object, and back.
#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "holidays/cache_file.h"
#include "holidays/json_read.h"
#include "jsonw.h"
#include "platform/base64.h"

namespace holidays {
namespace {

// A server's value sits up to three levels deeper in the plaintext than in the body it came in
// (a custom event's field, kept in a collided event of a stored list), so whatever a server sent
// and we accepted must load again after a restart.
constexpr std::size_t MAX_PLAINTEXT_DEPTH = MAX_JSON_DEPTH + 3;

CollidedEvent collided_from_json(Json& value) {
    if (!value.is_object()) throw std::runtime_error("collided event is not an object");
    return CollidedEvent{take_member(value, "name", nullptr), take_member(value, "type", ""),
                         take_member(value, "is_free_contribution", false)};
}

YearEventList list_from_json(Json& value) {
    if (!value.is_array()) throw std::runtime_error("year event list is not an array");
    YearEvents list;
    list.reserve(value.size());
    for (auto& record : value) list.push_back(record_from_json(record));
    return std::make_shared<const YearEvents>(std::move(list));
}

// Members after the first written as `, "name": value`, the names with their punctuation.
void append_members(std::string& out, std::initializer_list<std::pair<const char*, const Json*>> members) {
    for (const auto& [name, value] : members) {
        out += name;
        jsonw::append(out, *value);
    }
}

void append_collided(std::string& out, const CollidedEvent& event) {
    append_members(out, {{"{\"name\": ", &event.name},
                         {", \"type\": ", &event.type},
                         {", \"is_free_contribution\": ", &event.is_free_contribution}});
    out += '}';
}

void append_record(std::string& out, const EventRecord& record) {
    out += "{\"date\": ";
    jsonw::append_string(out, record.date);
    append_members(out, {{", \"primary_name\": ", &record.primary_name},
                         {", \"primary_type\": ", &record.primary_type},
                         {", \"is_red_letter_day\": ", &record.is_red_letter_day}});
    out += ", \"primary_source\": ";
    jsonw::append_string(out, record.primary_source);
    append_members(out, {{", \"history\": ", &record.history}});
    out += ", \"collided_events\": [";
    for (std::size_t i = 0; i < record.collided_events.size(); ++i) {
        if (i) out += ", ";
        append_collided(out, record.collided_events[i]);
    }
    out += "]}";
}

void append_list(std::string& out, const YearEvents& list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        append_record(out, list[i]);
    }
    out += ']';
}

// The year of a key text: blanks around, an optional sign, decimal digits, within int.
std::optional<int> parse_decimal(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string::npos) return std::nullopt;
    const auto last = text.find_last_not_of(" \t\n\r\f\v");
    std::size_t i = first;
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    if (i > last) return std::nullopt;
    long long value = 0;
    for (; i <= last; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL) return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

std::string key_text(const MergedCacheKey& key) {
    return std::to_string(key.year) + "," + key.country_code + "," + key.language;
}

std::optional<MergedCacheKey> parse_key_text(const std::string& text) {
    const auto c1 = text.find(',');
    if (c1 == std::string::npos) return std::nullopt;
    const auto c2 = text.find(',', c1 + 1);
    if (c2 == std::string::npos || text.find(',', c2 + 1) != std::string::npos) return std::nullopt;
    const auto year = parse_decimal(text.substr(0, c1));
    if (!year) return std::nullopt;
    return MergedCacheKey{*year, text.substr(c1 + 1, c2 - c1 - 1), text.substr(c2 + 1)};
}

EventRecord record_from_json(Json& value) {
    if (!value.is_object()) throw std::runtime_error("event record is not an object");
    EventRecord record;
    record.date = take_text(value, "date");
    record.primary_name = take_member(value, "primary_name", nullptr);
    record.primary_type = take_member(value, "primary_type", "");
    record.is_red_letter_day = take_member(value, "is_red_letter_day", false);
    record.primary_source = take_text(value, "primary_source");
    record.history = take_member(value, "history", "");
    Json collided = take_member(value, "collided_events", Json::array());
    if (!collided.is_array()) throw std::runtime_error("collided_events is not an array");
    record.collided_events.reserve(collided.size());
    for (auto& event : collided) record.collided_events.push_back(collided_from_json(event));
    return record;
}

SerializedMergedCache _serialize_merged_cache(const MergedHolidayCache& cache_dict) {
    // Two keys whose parts hold commas can share one text; as in any JSON object, the later list
    // then takes the earlier one's place.
    SerializedMergedCache members;
    for (const auto& [key, list] : cache_dict) {
        std::string text = key_text(key);
        auto same = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == text; });
        if (same != members.end()) same->second = list;
        else members.emplace_back(std::move(text), list);
    }
    return members;
}

MergedHolidayCache _deserialize_merged_cache(Json serialized_dict) {
    MergedHolidayCache out;
    for (auto it = serialized_dict.begin(); it != serialized_dict.end(); ++it) {
        const auto key = parse_key_text(it.key());
        if (!key) continue;
        try {
            out.store(*key, list_from_json(it.value()));
        } catch (const std::runtime_error&) {
            // The save writes only lists of records; anything else is not ours to restore.
        }
    }
    return out;
}

std::string plaintext_of_caches(const MergedHolidayCache& merged, const RawCustomDataCache& raw) {
    // Written straight from the records: the cache file is rewritten after every change, often on
    // the GUI thread, and a tree of it first would cost more than the writing.
    std::string out = "{\"merged_cache\": {";
    bool first = true;
    for (const auto& [name, list] : _serialize_merged_cache(merged)) {
        if (!first) out += ", ";
        first = false;
        jsonw::append_string(out, name);
        out += ": ";
        append_list(out, *list);
    }
    out += "}, \"custom_raw_cache\": {";
    first = true;
    for (const auto& [lang, document] : raw) {
        if (!first) out += ", ";
        first = false;
        jsonw::append_string(out, lang);
        out += ": ";
        jsonw::append(out, *document);
    }
    out += "}}";
    return out;
}

std::string seal_cache_file(const std::string& plaintext, const Bytes& key) {
    const auto [nonce, ciphertext] = encrypt_data(plaintext, key);
    const std::string nonce_text = platform::base64::encode(nonce);
    const std::string ciphertext_text = platform::base64::encode(ciphertext);
    // base64 needs no escaping: the outer object is put together as its writer would write it.
    std::string out;
    out.reserve(nonce_text.size() + ciphertext_text.size() + 32);
    out += "{\"nonce\": \"";
    out += nonce_text;
    out += "\", \"ciphertext\": \"";
    out += ciphertext_text;
    out += "\"}";
    return out;
}

void restore_caches(const std::string& plaintext, MergedHolidayCache& merged, RawCustomDataCache& raw) {
    Json doc = parse_json_body(plaintext, MAX_PLAINTEXT_DEPTH);
    if (!doc.is_object()) throw std::runtime_error("cache plaintext is not an object");
    Json merged_part = take_member(doc, "merged_cache", Json::object());
    Json custom_part = take_member(doc, "custom_raw_cache", Json::object());
    if (!merged_part.is_object()) throw std::runtime_error("'merged_cache' is not an object");
    if (!custom_part.is_object()) throw std::runtime_error("'custom_raw_cache' is not an object");
    merged = _deserialize_merged_cache(std::move(merged_part));
    for (auto it = custom_part.begin(); it != custom_part.end(); ++it) {
        raw.store(it.key(), std::make_shared<const Json>(std::move(it.value())));
    }
}

}  // namespace holidays
