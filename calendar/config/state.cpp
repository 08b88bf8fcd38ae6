#include "config/state.h"

#include <mutex>

namespace config::state {
namespace {

struct State {
    std::mutex mutex;
    std::string language = "en";
    std::string country_code = "ID";
    std::string country_name;
    catalogue::Ptr translation;
    TranslationFunc _ = catalogue::translator(catalogue::null_catalogue());
    bool file_kept = false;
};

// Never destroyed: detached workers may read it while the process ends.
State& st() {
    static auto* s = new State;
    return *s;
}

template <class T>
T get(T State::*member) {
    std::lock_guard<std::mutex> lock(st().mutex);
    // The return value is copied before the lock is released.
    return st().*member;
}

template <class T>
void put(T State::*member, T value) {
    std::lock_guard<std::mutex> lock(st().mutex);
    st().*member = std::move(value);
}

}  // namespace

void reset() {
    std::lock_guard<std::mutex> lock(st().mutex);
    st().language = "en";
    st().country_code = "ID";
    st().country_name.clear();
    st().translation = nullptr;
    st()._ = catalogue::translator(catalogue::null_catalogue());
    st().file_kept = false;
}

void set_language_code(const std::string& code) { put(&State::language, code); }
void set_country_code(const std::string& code) { put(&State::country_code, code); }
void set_country_name(const std::string& name) { put(&State::country_name, name); }

void set_catalogue(catalogue::Ptr catalogue) {
    // Built before the lock to keep it short, and before the move below empties the pointer.
    auto fn = catalogue::translator(catalogue);
    std::lock_guard<std::mutex> lock(st().mutex);
    st().translation = std::move(catalogue);
    st()._ = std::move(fn);
}

catalogue::Ptr active_catalogue() { return get(&State::translation); }

void set_file_kept(bool kept) { put(&State::file_kept, kept); }
bool file_kept() { return get(&State::file_kept); }

}  // namespace config::state

namespace config {

TranslationFunc get_translation_func() { return state::get(&state::State::_); }
std::string current_language() { return state::get(&state::State::language); }
std::string current_country_code() { return state::get(&state::State::country_code); }
std::string current_country_name() { return state::get(&state::State::country_name); }

}  // namespace config
