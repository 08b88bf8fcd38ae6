// Reading a body as JSON without letting its shape exhaust the stack, and members of objects.
#include "holidays/json_read.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace holidays {
namespace {

// Builds the tree from the parser's events, each container made once at its end with its final
// size: members gather in plain vectors, which grow by moving. The library's own builder grows
// ordered objects member by member, and each regrowth copies every member parsed so far (a pair
// with a constant key cannot move), which made reading the cache file cost a multiple of parsing.
class TreeBuilder {
public:
    explicit TreeBuilder(std::size_t max_depth) : max_depth_(max_depth) {}

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return add(Json(value)); }
    bool string(std::string& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool key(std::string& name) {
        frames_.back().key = std::move(name);
        return true;
    }
    bool end_object() { return close(object_of(std::move(frames_.back().members))); }
    bool end_array() {
        Json out(Json::value_t::array);
        out.get_ref<Json::array_t&>() = std::move(frames_.back().elements);
        return close(std::move(out));
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error_ = e.what();
        return false;
    }

    Json& result() { return result_; }
    const std::string& error() const { return error_; }

private:
    using Members = std::vector<std::pair<std::string, Json>>;
    struct Frame {
        bool is_object;
        std::string key;
        Members members;
        Json::array_t elements;
    };

    bool add(Json value) {
        if (frames_.empty()) {
            result_ = std::move(value);
        } else if (frames_.back().is_object) {
            frames_.back().members.emplace_back(std::move(frames_.back().key), std::move(value));
        } else {
            frames_.back().elements.push_back(std::move(value));
        }
        return true;
    }

    bool open(bool is_object) {
        if (frames_.size() >= max_depth_) {
            error_ = "JSON nested deeper than " + std::to_string(max_depth_) + " levels";
            return false;
        }
        frames_.push_back(Frame{is_object, {}, {}, {}});
        return true;
    }

    bool close(Json container) {
        frames_.pop_back();
        return add(std::move(container));
    }

    // A name given twice keeps its first place and takes the later value, as the library's own
    // reading does.
    static Json object_of(Members members) {
        Json out(Json::value_t::object);
        auto& object = out.get_ref<Json::object_t&>();
        object.reserve(members.size());
        if (!has_repeated_name(members)) {
            for (auto& [name, value] : members) object.emplace_back(std::move(name), std::move(value));
            return out;
        }
        for (auto& [name, value] : members) object[name] = std::move(value);
        return out;
    }

    static bool has_repeated_name(const Members& members) {
        if (members.size() < 2) return false;
        std::vector<std::string_view> names;
        names.reserve(members.size());
        for (const auto& member : members) names.push_back(member.first);
        std::sort(names.begin(), names.end());
        return std::adjacent_find(names.begin(), names.end()) != names.end();
    }

    std::size_t max_depth_;
    std::vector<Frame> frames_;
    Json result_;
    std::string error_;
};

}  // namespace

Json parse_json_body(const std::string& body, std::size_t max_depth) {
    TreeBuilder builder(max_depth);
    if (!Json::sax_parse(body, &builder)) throw JsonParseError(builder.error());
    return std::move(builder.result());
}

Json member_or(const Json& object, const char* name, Json fallback) {
    auto it = object.find(name);
    return it == object.end() ? std::move(fallback) : *it;
}

namespace {

template <class J>
auto& text_member(J& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) throw std::runtime_error(std::string("'") + name + "' is missing");
    if (!it->is_string()) throw std::runtime_error(std::string("'") + name + "' is not text");
    return *it;
}

}  // namespace

std::string required_text(const Json& object, const char* name) {
    return text_member(object, name).template get<std::string>();
}

Json take_member(Json& object, const char* name, Json fallback) {
    auto it = object.find(name);
    return it == object.end() ? std::move(fallback) : std::move(*it);
}

std::string take_text(Json& object, const char* name) {
    return std::move(text_member(object, name).template get_ref<std::string&>());
}

}  // namespace holidays
