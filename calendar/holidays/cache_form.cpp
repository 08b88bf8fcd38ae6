// The plaintext of the cache file: both caches as one JSON object, and back.
#include <stdexcept>

#include "holidays/cache_file.h"
#include "holidays/json_read.h"
#include "jsonw.h"

namespace holidays {
namespace {

// A server's value sits up to three levels deeper in the plaintext than in the body it came in
// (a custom event's field, kept in a collided event of a stored list), so whatever a server sent
// and we accepted must load again after a restart.
constexpr std::size_t MAX_PLAINTEXT_DEPTH = MAX_JSON_DEPTH + 3;

Json collided_to_json(const CollidedEvent& event) {
    Json out = Json::object();
    out["name"] = event.name;
    out["type"] = event.type;
    out["is_free_contribution"] = event.is_free_contribution;
    return out;
}

CollidedEvent collided_from_json(const Json& value) {
    if (!value.is_object()) throw std::runtime_error("collided event is not an object");
    return CollidedEvent{member_or(value, "name", nullptr), member_or(value, "type", ""),
                         member_or(value, "is_free_contribution", false)};
}

YearEventList list_from_json(const Json& value) {
    if (!value.is_array()) throw std::runtime_error("year event list is not an array");
    YearEvents list;
    list.reserve(value.size());
    for (const auto& record : value) list.push_back(record_from_json(record));
    return std::make_shared<const YearEvents>(std::move(list));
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

Json record_to_json(const EventRecord& record) {
    Json out = Json::object();
    out["date"] = record.date;
    out["primary_name"] = record.primary_name;
    out["primary_type"] = record.primary_type;
    out["is_red_letter_day"] = record.is_red_letter_day;
    out["primary_source"] = record.primary_source;
    out["history"] = record.history;
    Json collided = Json::array();
    for (const auto& event : record.collided_events) collided.push_back(collided_to_json(event));
    out["collided_events"] = std::move(collided);
    return out;
}

EventRecord record_from_json(const Json& value) {
    if (!value.is_object()) throw std::runtime_error("event record is not an object");
    EventRecord record;
    record.date = required_text(value, "date");
    record.primary_name = member_or(value, "primary_name", nullptr);
    record.primary_type = member_or(value, "primary_type", "");
    record.is_red_letter_day = member_or(value, "is_red_letter_day", false);
    record.primary_source = required_text(value, "primary_source");
    record.history = member_or(value, "history", "");
    const Json collided = member_or(value, "collided_events", Json::array());
    if (!collided.is_array()) throw std::runtime_error("collided_events is not an array");
    for (const auto& event : collided) record.collided_events.push_back(collided_from_json(event));
    return record;
}

Json _serialize_merged_cache(const MergedHolidayCache& cache_dict) {
    Json out = Json::object();
    for (const auto& [key, list] : cache_dict) {
        Json records = Json::array();
        for (const auto& record : *list) records.push_back(record_to_json(record));
        out[key_text(key)] = std::move(records);
    }
    return out;
}

MergedHolidayCache _deserialize_merged_cache(const Json& serialized_dict) {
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
    Json custom = Json::object();
    for (const auto& [lang, document] : raw) custom[lang] = *document;
    Json plaintext = Json::object();
    plaintext["merged_cache"] = _serialize_merged_cache(merged);
    plaintext["custom_raw_cache"] = std::move(custom);
    return jsonw::dumps(plaintext);
}

std::string seal_cache_file(const std::string& plaintext, const Bytes& key) {
    const auto [nonce, ciphertext] = encrypt_data(plaintext, key);
    Json outer = Json::object();
    outer["nonce"] = base64_encode(nonce);
    outer["ciphertext"] = base64_encode(ciphertext);
    return jsonw::dumps(outer);
}

void restore_caches(const std::string& plaintext, MergedHolidayCache& merged, RawCustomDataCache& raw) {
    const Json doc = parse_json_body(plaintext, MAX_PLAINTEXT_DEPTH);
    if (!doc.is_object()) throw std::runtime_error("cache plaintext is not an object");
    const Json merged_part = member_or(doc, "merged_cache", Json::object());
    const Json custom_part = member_or(doc, "custom_raw_cache", Json::object());
    if (!merged_part.is_object()) throw std::runtime_error("'merged_cache' is not an object");
    if (!custom_part.is_object()) throw std::runtime_error("'custom_raw_cache' is not an object");
    merged = _deserialize_merged_cache(merged_part);
    for (auto it = custom_part.begin(); it != custom_part.end(); ++it) {
        raw.store(it.key(), std::make_shared<const Json>(it.value()));
    }
}

}  // namespace holidays
